#include "support/NumberMask.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

// A number as decimal digits.  Formatting works on digit strings so that whole
// numbers up to 64 bits print exactly and doubles round as the user reads them
// (2.675 to two places is 2.68), not as their binary value would.
struct Decimal {
    bool negative = false;
    bool finite = true;
    std::string whole;     // integer digits without leading zeros; empty for 0
    std::string fraction;  // decimal digits without trailing zeros

    bool isZero() const {
        return whole.empty() && fraction.find_first_not_of('0') == std::string::npos;
    }
};

void stripLeadingZeros(std::string& digits) {
    const auto first = digits.find_first_not_of('0');
    digits.erase(0, first == std::string::npos ? digits.size() : first);
}

void stripTrailingZeros(std::string& digits) {
    const auto last = digits.find_last_not_of('0');
    digits.resize(last == std::string::npos ? 0 : last + 1);
}

Decimal toDecimal(const Value& value) {
    Decimal d;
    if (value.isInteger()) {
        const std::int64_t n = value.toInt();
        d.negative = n < 0;
        // Unsigned magnitude: the most negative int64 has no positive twin.
        const std::uint64_t magnitude = n < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(n)
                                              : static_cast<std::uint64_t>(n);
        if (magnitude != 0) {
            d.whole = std::to_string(magnitude);
        }
        return d;
    }
    if (value.isNumber()) {
        const double x = value.toDouble();
        if (!std::isfinite(x)) {
            d.finite = false;
            return d;
        }
        // Fixed notation without a precision gives the shortest text that
        // reads back to the same double; the smallest subnormal needs ~330
        // characters.
        std::array<char, 512> buffer{};
        const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                          std::fabs(x), std::chars_format::fixed);
        const std::string text(buffer.data(), result.ptr);
        const auto point = text.find('.');
        d.whole = text.substr(0, point);
        if (point != std::string::npos) {
            d.fraction = text.substr(point + 1);
        }
        stripLeadingZeros(d.whole);
        stripTrailingZeros(d.fraction);
        d.negative = x < 0 && !d.isZero();
    }
    return d;  // non-numbers read as 0
}

// Rounds half away from zero to `places` decimals; the fraction then has
// exactly that many digits.
void roundTo(Decimal& d, int places) {
    const auto keep = static_cast<std::size_t>(places);
    if (d.fraction.size() <= keep) {
        d.fraction.append(keep - d.fraction.size(), '0');
        return;
    }
    const bool up = d.fraction[keep] >= '5';
    d.fraction.resize(keep);
    if (up) {
        std::string digits = d.whole + d.fraction;
        int i = static_cast<int>(digits.size()) - 1;
        for (; i >= 0 && digits[static_cast<std::size_t>(i)] == '9'; --i) {
            digits[static_cast<std::size_t>(i)] = '0';
        }
        if (i < 0) {
            digits.insert(digits.begin(), '1');
        } else {
            ++digits[static_cast<std::size_t>(i)];
        }
        d.whole = digits.substr(0, digits.size() - keep);
        d.fraction = digits.substr(digits.size() - keep);
        stripLeadingZeros(d.whole);
    }
    if (d.isZero()) {
        d.negative = false;  // -0.001 at two places reads 0.00, not -0.00
    }
}

int integerSize(const Decimal& d) {
    return d.whole.empty() ? 1 : static_cast<int>(d.whole.size());
}

// d digit positions, optionally grouped by three from the right, then the
// decimals.
QString buildTemplate(int digits, int decimals, bool grouped) {
    QString text;
    for (int i = 0; i < digits; ++i) {
        if (grouped && i > 0 && (digits - i) % 3 == 0) {
            text += QLatin1Char(',');
        }
        text += QLatin1Char('9');
    }
    if (decimals > 0) {
        text += QLatin1Char('.') + QString(decimals, QLatin1Char('9'));
    }
    return text;
}

// The template of a mask fitted to the value; a negative value gets one more
// digit position, which its sign takes.
QString fittedTemplate(const Decimal& d, bool grouped) {
    return buildTemplate(integerSize(d) + (d.negative ? 1 : 0), static_cast<int>(d.fraction.size()),
                         grouped);
}

QString formatDecimal(Decimal d, const QString& flags, QString pattern) {
    const bool european = flags.contains(QLatin1Char('E'));
    const bool blankZero = flags.contains(QLatin1Char('Z'));
    if (pattern.isEmpty()) {
        pattern = fittedTemplate(d, false);
    }
    const int width = static_cast<int>(pattern.size());
    const QString stars(width, QLatin1Char('*'));
    if (!d.finite) {
        return stars;
    }
    if (blankZero && d.isZero()) {
        return QString(width, QLatin1Char(' '));
    }

    const QChar groupMark = european ? QLatin1Char('.') : QLatin1Char(',');
    const QChar pointMark = european ? QLatin1Char(',') : QLatin1Char('.');
    const int point = static_cast<int>(pattern.indexOf(QLatin1Char('.')));
    const int wholeEnd = point < 0 ? width : point;
    roundTo(d, point < 0 ? 0 : static_cast<int>(pattern.mid(point + 1).count(QLatin1Char('9'))));

    int wholePositions = 0;
    for (int i = 0; i < wholeEnd; ++i) {
        wholePositions += pattern[i] == QLatin1Char('9') ? 1 : 0;
    }
    // A zero integer part still shows its "0" when the template has room.
    const std::string wholeDigits = d.whole.empty() && wholePositions > 0 ? "0" : d.whole;
    if (static_cast<int>(wholeDigits.size()) > wholePositions) {
        return stars;
    }

    QString out = pattern;
    int remaining = static_cast<int>(wholeDigits.size());
    int firstDigit = wholeEnd;
    for (int i = wholeEnd - 1; i >= 0; --i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('9')) {
            if (remaining > 0) {
                out[i] = QLatin1Char(wholeDigits[static_cast<std::size_t>(--remaining)]);
                firstDigit = i;
            } else {
                out[i] = QLatin1Char(' ');
            }
        } else if (c == QLatin1Char(',')) {
            out[i] = remaining > 0 ? groupMark : QLatin1Char(' ');
        }
    }
    if (d.negative) {
        const int slot = firstDigit - 1;
        if (slot < 0 || (pattern[slot] != QLatin1Char('9') && pattern[slot] != QLatin1Char(','))) {
            return stars;
        }
        out[slot] = QLatin1Char('-');
    }
    if (point >= 0) {
        out[point] = pointMark;
        std::size_t next = 0;
        for (int i = point + 1; i < width; ++i) {
            if (pattern[i] == QLatin1Char('9')) {
                out[i] = QLatin1Char(d.fraction[next++]);
            } else if (pattern[i] == QLatin1Char(',')) {
                out[i] = groupMark;
            }
        }
    }
    return out;
}

}  // namespace

namespace support {

QString formatNumber(const Value& value, const QString& mask) {
    QString flags;
    QString pattern = mask;
    if (mask.startsWith(QLatin1Char('@'))) {
        const auto blank = mask.indexOf(QLatin1Char(' '));
        flags = mask.mid(1, blank < 0 ? -1 : blank - 1).toUpper();
        pattern = blank < 0 ? QString() : mask.mid(blank + 1);
    }
    return formatDecimal(toDecimal(value), flags, pattern);
}

}  // namespace support

QString ZNTRIM(const Value& value, const Value& mask) {
    const QString text = ZNTRANSFORM(value, mask);
    qsizetype start = 0;
    while (start < text.size() && text[start] == QLatin1Char(' ')) {
        ++start;
    }
    return text.mid(start);
}

QString ZNTRANSFORM(const Value& value, const Value& mask) {
    if (mask.isText()) {
        return support::formatNumber(value, mask.toText());
    }
    return support::formatNumber(value, ZMASK_NUMBER(value, Value(), mask));
}

QString ZMASK_NUMBER(const Value& value, const Value& width, const Value& plain,
                     const Value& blankZero) {
    const Decimal d = toDecimal(value);
    // Masks are display widths; the cap keeps a stray huge width from
    // allocating gigabytes of "9".
    constexpr std::int64_t maxWidth = 1024;
    int fitWidth = 0;
    if (width.isNumber()) {
        fitWidth = static_cast<int>(std::clamp<std::int64_t>(width.toInt(), 0, maxWidth));
    } else if (!width.isNull() && plain.isNull()) {
        fitWidth = 14;
    }

    QString flags;
    if (plain.isNull()) {
        flags += QLatin1Char('E');
    }
    if (!blankZero.isNull()) {
        flags += QLatin1Char('Z');
    }
    QString pattern = fittedTemplate(d, plain.isNull());
    if (pattern.size() < fitWidth) {
        pattern.prepend(QString(fitWidth - pattern.size(), QLatin1Char('9')));
    }
    return (flags.isEmpty() ? QString() : QLatin1Char('@') + flags) + QLatin1Char(' ') + pattern;
}

int ZNINTEGERSIZE(const Value& value) {
    return integerSize(toDecimal(value));
}

int ZNDECIMALSIZE(const Value& value) {
    return static_cast<int>(toDecimal(value).fraction.size());
}
