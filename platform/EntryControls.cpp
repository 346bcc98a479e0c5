// The entry controls of the record forms: masked number and text boxes, the
// edit box, check box and check button.  Their properties, with those of the
// pickers (PickerControls.cpp) and the tab control (TabControl.cpp), are
// adapted here and reached from Properties.cpp like every other control's.

#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QValidator>

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/ControlHelpers.h"
#include "platform/Controls.h"
#include "platform/EntryLimits.h"
#include "platform/Pictures.h"
#include "platform/ValueAdapters.h"
#include "platform/Windows.h"
#include "support/NumberMask.h"

namespace platform {

using helpers::applyColours;
using helpers::applyFont;
using helpers::place;
using helpers::tipText;

namespace {

using adapters::is;

using adapters::kCheckButton;
using adapters::kNumberMask;
using adapters::kTextMask;

// A whole number gives its plain digits. Another number gives the fewest digits that read back as
// the same double, so 0.1 stays "0.1"; the 'g' form turns to an exponent for very large or very
// small numbers.
QString textOf(const Value& value) {
    if (value.isInteger()) {
        return QString::number(value.toInt());
    }
    if (value.isNumber()) {
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    return value.toText();
}

// Text counts only when all of it is a whole number: " 12 " gives 12, while "12.5", "abc" and the
// empty text give 0.
int intOf(const Value& value) {
    return value.isNumber() ? int(value.toInt()) : value.toText().trimmed().toInt();
}

// A logical value is taken as it is; anything else is true when intOf() finds a number other than
// 0, so the text "1" is true and "abc" is false.
bool boolOf(const Value& value) {
    return value.isLogical() ? value.toBool() : intOf(value) != 0;
}

// Runs the field's focus handlers of a control.
class FocusWatch final : public QObject {
public:
    // The watch is a child of the widget it filters, so it goes with the widget and nobody else
    // has to delete it.
    FocusWatch(QWidget* w, Action gotFocus, Action lostFocus)
        : QObject(w), gotFocus_(std::move(gotFocus)), lostFocus_(std::move(lostFocus)) {
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusIn && gotFocus_) {
            gotFocus_();
        } else if (event->type() == QEvent::FocusOut && lostFocus_) {
            lostFocus_();
        }
        // The event is passed on, since the widget must still handle its own focus change.
        return false;
    }

private:
    Action gotFocus_;
    Action lostFocus_;
};

// ---- Number masks ----------------------------------------------------------

// A number mask read once: its template and what it allows.
struct NumberMask {
    QString pattern;  // "[@flags ]template" as NumberMask.h formats it
    bool european = false;
    int digits = 0;    // integer digit positions; 0: as many as the number needs
    int decimals = 0;  // decimal positions; -1: as many as typed
    QChar point() const { return european ? QLatin1Char(',') : QLatin1Char('.'); }
    QChar group() const { return european ? QLatin1Char('.') : QLatin1Char(','); }
};

// Flags come from `format` and from a leading "@" word in the mask, and are joined. Mask "@E
// 999,999.99" with an empty format gives flags "E", template "999,999.99", digits 6, decimals 2
// and `european` set.
NumberMask readNumberMask(const QString& mask, const QString& format) {
    NumberMask m;
    QString flags = format.toUpper();
    flags.remove(QLatin1Char('@'));
    QString pattern = mask.trimmed();
    if (pattern.startsWith(QLatin1Char('@'))) {
        const auto blank = pattern.indexOf(QLatin1Char(' '));
        // The first blank ends the flag word. A mask with "@" and no blank is all flags and leaves
        // an empty template.
        flags += pattern.mid(1, blank < 0 ? -1 : blank - 1).toUpper();
        pattern = blank < 0 ? QString() : pattern.mid(blank + 1).trimmed();
    }
    m.european = flags.contains(QLatin1Char('E'));
    // The template writes its decimal point as "." even with the E flag; the separators trade
    // places only in the box's text. Positions are counted by the 9s alone.
    const auto point = pattern.indexOf(QLatin1Char('.'));
    m.digits = int(pattern.left(point < 0 ? pattern.size() : point).count(QLatin1Char('9')));
    m.decimals = point < 0 ? 0 : int(pattern.mid(point + 1).count(QLatin1Char('9')));
    // An empty template sets no bounds: digits stays 0 and decimals becomes -1, and validate()
    // tests neither limit then.
    if (pattern.isEmpty()) {
        m.decimals = -1;
    }
    m.pattern =
        (flags.isEmpty() ? QString() : QLatin1Char('@') + flags + QLatin1Char(' ')) + pattern;
    return m;
}

// Takes what the mask allows, as it is typed: a sign, digits, thousands
// separators in the integer part, one decimal separator.  It also keeps
// what the box knows beyond its text: a value wider than the mask that the
// program put in, handed back as it came until the user types, and whether
// the text is still as the program or the mask wrote it.
class NumberBox final : public QValidator {
public:
    NumberBox(const NumberMask& mask, QObject* parent) : QValidator(parent), mask_(mask) {}

    // The answer is Invalid or Acceptable, never Intermediate. Unfinished text such as "-" or an
    // empty box is therefore acceptable too, and Qt still emits editingFinished for it.
    State validate(QString& input, int&) const override {
        int digits = 0;
        int decimals = 0;
        bool inDecimals = false;
        bool negative = false;
        for (qsizetype i = 0; i < input.size(); ++i) {
            const QChar c = input.at(i);
            if (c == QLatin1Char('-') && i == 0) {
                negative = true;
            } else if (c.isDigit()) {
                ++(inDecimals ? decimals : digits);
            } else if (c == mask_.point() && mask_.decimals != 0 && !inDecimals) {
                // A second separator, or one under a mask without decimals, fails this test and
                // ends in the refusal below.
                inDecimals = true;
            } else if (c != mask_.group() || inDecimals) {
                refusal_ = QStringLiteral("Only digits");
                return Invalid;
            }
        }
        // A sign takes a digit position of its own.
        const int wholeRoom = std::max(mask_.digits, shownDigits_);
        // Text put in by the program may be wider than the mask, so the room grows to fit it. With
        // mask "999" showing "12345" the room is 5 digits: removing one is accepted, a sixth is
        // refused.
        const int decimalRoom = mask_.decimals < 0 ? -1 : std::max(mask_.decimals, shownDecimals_);
        // With mask "999" and nothing wider shown, "-99" takes all three places and "-999" is
        // refused.
        const bool tooLong = mask_.digits > 0 && digits + (negative ? 1 : 0) > wholeRoom;
        if (tooLong || (decimalRoom >= 0 && decimals > decimalRoom)) {
            // Mask "999.99" gives "No more than 3 digits and 2 decimals"; the second half is left
            // out when there are no decimals or no limit on them.
            refusal_ = QStringLiteral("No more than %1 digits").arg(wholeRoom) +
                       (decimalRoom > 0 ? QStringLiteral(" and %1 decimals").arg(decimalRoom)
                                        : QString());
            return Invalid;
        }
        return Acceptable;
    }

    const NumberMask& mask() const { return mask_; }
    QString refusal() const { return refusal_; }

    // The text the program or the mask shows; `held` is the value to hand
    // back for it when the mask cannot show that value.
    void shown(const QString& text, std::optional<Value> held) {
        // Must run before the text is set in the box, because setting it calls validate(), which
        // needs the new widths.
        held_ = std::move(held);
        written_ = true;
        shownDigits_ = 0;
        shownDecimals_ = 0;
        const auto point = text.indexOf(mask_.point());
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i).isDigit() || text.at(i) == QLatin1Char('-')) {
                // The sign is counted as a digit, just as validate() counts it: "-12.50" gives 3
                // digits and 2 decimals.
                ++(point >= 0 && i > point ? shownDecimals_ : shownDigits_);
            }
        }
    }
    // The user typed: the text is theirs now.
    void typed() {
        // The shown widths stay, so a wide number can be edited step by step without its remaining
        // digits being refused.
        held_.reset();
        written_ = false;
    }
    const std::optional<Value>& held() const { return held_; }
    bool written() const { return written_; }

private:
    NumberMask mask_;
    // Set only while the box shows a value too wide for the mask; numberInBox() prefers it to the
    // text.
    std::optional<Value> held_;
    // ZeroPlaceholder replaces a zero only while this is true, so a zero the user typed is kept
    // when more digits follow.
    bool written_ = true;
    int shownDigits_ = 0;
    int shownDecimals_ = 0;
    // Mutable because validate() is const yet has to leave the reason for the message shown after
    // a refusal.
    mutable QString refusal_;
};

// `w` must be a QLineEdit. Its validator comes back as const, but defineNumberMaskBox() created it
// as a changeable object, so the cast is allowed. The result is null for a box with another
// validator or none.
NumberBox* numberBoxOf(QWidget* w) {
    auto* edit = static_cast<QLineEdit*>(w);
    return const_cast<NumberBox*>(dynamic_cast<const NumberBox*>(edit->validator()));
}

// Keeps digits, signs and the decimal separator, and drops the rest. Under a European mask with
// two decimals "1.234,50" becomes "1234.50" and gives 1234.5. An empty box or a lone "-" gives 0.
Value numberOfMasked(const QString& text, const NumberMask& mask) {
    QString plain;
    for (const QChar c : text) {
        if (c.isDigit() || c == QLatin1Char('-')) {
            plain += c;
        } else if (c == mask.point()) {
            plain += QLatin1Char('.');
        }
    }
    // A mask without decimals gives an integer value, which keeps large whole numbers exact where
    // a double would round them.
    if (mask.decimals == 0) {
        return Value(plain.toLongLong());
    }
    const double number = plain.toDouble();
    if (mask.decimals < 0) {
        return Value(number);
    }
    // Rounds to the mask's decimals, halves away from zero: 2.346 with two decimals becomes 234.6,
    // then 235, then 2.35.
    const double scale = std::pow(10.0, mask.decimals);
    return Value(std::round(number * scale) / scale);
}

// A number given as text reads as the number it spells, whole when it is.
Value numberOf(const Value& value) {
    if (!value.isText()) {
        return value;
    }
    const QString text = value.toText().trimmed();
    bool whole = false;
    const qlonglong integer = text.toLongLong(&whole);
    // "12" gives the integer 12 and "12.5" the double 12.5; text that spells no number gives 0.
    return whole ? Value(integer) : Value(text.toDouble());
}

struct ShownNumber {
    QString text;
    bool wide = false;  // the mask has no room for it: shown in plain digits
};

// A result made of nothing but stars is taken to mean that the number does not fit the template.
// 12345 under mask "999" is then shown as "12345" with `wide` set, so the user sees the number
// itself.
ShownNumber shownNumber(const Value& value, const NumberMask& mask) {
    const Value number = numberOf(value);
    const QString text = support::formatNumber(number, mask.pattern).trimmed();
    const bool stars = !text.isEmpty() && text.count(QLatin1Char('*')) == text.size();
    // Infinity and not-a-number have no plain digits to fall back on, so they keep what the
    // formatter gave.
    const bool finite = number.isInteger() || std::isfinite(number.toDouble());
    if (!stars || !finite) {
        return {text, false};
    }
    // The 'f' form never writes an exponent, whose letter validate() would refuse.
    QString whole = number.isInteger()
                        ? QString::number(number.toInt())
                        : QString::number(number.toDouble(), 'f', QLocale::FloatingPointShortest);
    // The plain digits use the mask's own separator, so that validate() and numberOfMasked() read
    // them correctly: 1234.5 becomes "1234,5" under a European mask.
    whole.replace(QLatin1Char('.'), mask.point());
    return {whole, true};
}

// Puts a value into a number box as the program does.
void showNumber(QLineEdit* edit, const Value& value) {
    // The box learns of the text before setText(), which runs the validator and emits textChanged.
    // A change handler that reads the value at that moment already gets the held one.
    NumberBox* box = numberBoxOf(edit);
    const ShownNumber shown = shownNumber(value, box->mask());
    box->shown(shown.text, shown.wide ? std::optional<Value>(numberOf(value)) : std::nullopt);
    edit->setText(shown.text);
}

// The held value comes back exactly as it was put in; otherwise the value is what the text says,
// rounded to the mask's decimals.
Value numberInBox(QWidget* w) {
    const NumberBox* box = numberBoxOf(w);
    if (box->held()) {
        return *box->held();
    }
    return numberOfMasked(static_cast<QLineEdit*>(w)->text(), box->mask());
}

// A zero the box shows is a placeholder: the first key typed over it
// replaces it, wherever the click put the cursor.
class ZeroPlaceholder final : public QObject {
public:
    explicit ZeroPlaceholder(QLineEdit* edit) : QObject(edit), edit_(edit) {
        edit->installEventFilter(this);
    }

protected:
    // Reads the key before the line edit does. A selection is left alone, since typing replaces it
    // anyway.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || edit_->isReadOnly() ||
            edit_->hasSelectedText()) {
            return false;
        }
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        const NumberBox* box = numberBoxOf(edit_);
        const NumberMask& mask = box->mask();
        const bool startsANumber =
            typed.size() == 1 && (typed.at(0).isDigit() || typed.at(0) == QLatin1Char('-') ||
                                  typed.at(0) == mask.point());
        // A held value is left out because its text only stands for it. Typing 5 over a shown
        // "0.00" leaves "5", but after the user's own "0" the next key is added to it.
        if (startsANumber && box->written() && !box->held() &&
            numberOfMasked(edit_->text(), mask).toDouble() == 0) {
            // Only the selection is changed here; the event goes on to the line edit, which puts
            // the key in place of the selected text.
            edit_->selectAll();
        }
        return false;
    }

private:
    QLineEdit* edit_;
};

// ---- Character masks -------------------------------------------------------

// The mask in the toolkit's own notation: every position optional, so a box
// may be left partly blank; other characters are kept as literals.
QString inputMaskOf(const QString& mask) {
    // The characters with a meaning in Qt's mask notation. Used as a literal, each needs a
    // backslash, so "99-D" becomes "00-\D".
    static const QString toolkitSymbols = QStringLiteral("AaNnXx90Dd#HhBb><![]{}\\;");
    QString result;
    for (const QChar c : mask) {
        switch (c.unicode()) {
            case '9':
                result += QLatin1Char('0');
                break;
            case '#':
                result += QLatin1Char('#');
                break;
            case 'A':
                result += QLatin1Char('a');
                break;
            case 'N':
                result += QLatin1Char('n');
                break;
            case 'X':
            case 'L':
            case 'Y':
                result += QLatin1Char('x');
                break;
            case '!':
                // One optional character in upper case: ">" turns the conversion on and the
                // closing "!" turns it off for the positions after it.
                result += QLatin1String(">x!");
                break;
            default:
                if (toolkitSymbols.contains(c)) {
                    result += QLatin1Char('\\');
                }
                result += c;
        }
    }
    return result;
}

}  // namespace

// ---- Define functions --------------------------------------------------------

bool defineNumberMaskBox(const QString& window, const QString& name, const NumberMaskDef& desc) {
    // The order below matters: the validator goes in before the first value, because showNumber()
    // needs it, and the change handler is connected last, so the first value does not set it off.
    QWidget* host = findWindow(window);
    if (!host) {
        return false;
    }
    auto* edit = new QLineEdit(host);
    // Number and text mask boxes are both plain QLineEdits, so the class alone cannot tell them
    // apart.
    adapters::markVariant(edit, kNumberMask);
    applyFont(edit, desc.font);
    applyColours(edit, desc.fontColor, desc.backColor, false);
    edit->setAlignment((desc.align == Align::Right    ? Qt::AlignRight
                        : desc.align == Align::Centre ? Qt::AlignHCenter
                                                      : Qt::AlignLeft) |
                       Qt::AlignVCenter);
    // A line edit does not own its validator; making the box its child ties their lifetimes, which
    // the handlers below that capture `box` rely on.
    auto* box = new NumberBox(readNumberMask(desc.mask, desc.format), edit);
    edit->setValidator(box);
    helpers::setReadOnly(edit, desc.readOnly);
    edit->setToolTip(tipText(desc.toolTip));
    place(edit, name, desc.at);
    if (!desc.value.isNull()) {
        showNumber(edit, desc.value);
    }
    new ZeroPlaceholder(edit);
    helpers::cueRefusals(edit, [box] { return box->refusal(); });
    // textEdited comes from the user's editing and not from setText(), so showNumber() does not
    // drop the held value it has just stored.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [box] { box->typed(); });
    // What was typed is shown as the mask formats it once the box is left;
    // that is no change of the value.  A value the program put in stays as
    // it is shown.
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit, box] {
        if (!box->held()) {
            // Blocks textChanged, and with it the change handler. showNumber() also marks the text
            // as written by the mask, so a zero left here can be typed over again.
            const QSignalBlocker quiet(edit);
            showNumber(edit, numberOfMasked(edit->text(), box->mask()));
        }
    });
    // textChanged comes from typing and from setText() alike, so the handler also runs when the
    // program later sets a value that changes the text.
    if (const Action change = desc.onChange) {
        QObject::connect(edit, &QLineEdit::textChanged, edit, [change] { change(); });
    }
    helpers::watchFocus(edit, desc.onGotFocus, desc.onLostFocus);
    return true;
}

bool defineTextMaskBox(const QString& window, const QString& name, const TextMaskDef& desc) {
    QWidget* host = findWindow(window);
    if (!host) {
        return false;
    }
    auto* edit = new QLineEdit(host);
    adapters::markVariant(edit, kTextMask);
    applyFont(edit, desc.font);
    applyColours(edit, desc.fontColor, desc.backColor, false);
    // The mask is set before the text, so that setText() lays the characters into the mask's
    // positions.
    edit->setInputMask(inputMaskOf(desc.mask));
    helpers::setReadOnly(edit, desc.readOnly);
    edit->setToolTip(tipText(desc.toolTip));
    place(edit, name, desc.at);
    if (!desc.value.isNull()) {
        edit->setText(textOf(desc.value));
    }
    if (const Action change = desc.onChange) {
        QObject::connect(edit, &QLineEdit::textChanged, edit, [change] { change(); });
    }
    helpers::watchFocus(edit, desc.onGotFocus, desc.onLostFocus);
    return true;
}

bool defineEditBox(const QString& window, const QString& name, const EditBoxDef& desc) {
    QWidget* host = findWindow(window);
    if (!host) {
        return false;
    }
    auto* edit = new QPlainTextEdit(host);
    applyFont(edit, desc.font);
    applyColours(edit, desc.fontColor, desc.backColor, false);
    // Filled before the handler is connected, so the first text is not reported as a change.
    edit->setPlainText(textOf(desc.value));
    helpers::setReadOnly(edit, desc.readOnly);
    edit->setToolTip(tipText(desc.toolTip));
    place(edit, name, desc.at);
    if (const Action change = desc.onChange) {
        QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [change] { change(); });
    }
    helpers::watchFocus(edit, desc.onGotFocus, desc.onLostFocus);
    return true;
}

bool defineCheckBox(const QString& window, const QString& name, const CheckBoxDef& desc) {
    QWidget* host = findWindow(window);
    if (!host) {
        return false;
    }
    auto* check = new QCheckBox(desc.caption, host);
    applyFont(check, desc.font);
    applyColours(check, desc.fontColor, QColor(), false);
    // Set before toggled is connected, so defining the box runs no change handler. Later the
    // handler runs for clicks and for program changes, but only when the state really changes.
    check->setChecked(desc.value);
    check->setToolTip(tipText(desc.toolTip));
    place(check, name, desc.at);
    if (const Action change = desc.onChange) {
        QObject::connect(check, &QCheckBox::toggled, check, [change] { change(); });
    }
    helpers::watchFocus(check, desc.onGotFocus, desc.onLostFocus);
    return true;
}

bool defineCheckButton(const QString& window, const QString& name, const CheckButtonDef& desc) {
    QWidget* host = findWindow(window);
    if (!host) {
        return false;
    }
    auto* button = new QPushButton(desc.caption, host);
    adapters::markVariant(button, kCheckButton);
    // Must come before setChecked(), which does nothing on a button that is not checkable.
    button->setCheckable(true);
    button->setChecked(desc.value);
    applyFont(button, desc.font);
    if (!desc.picture.isEmpty()) {
        // The picture's name is kept on the button because an icon cannot tell which picture it
        // was made from.
        button->setProperty("picture", desc.picture);
        button->setIcon(pictureIcon(desc.picture));
    }
    button->setToolTip(tipText(desc.toolTip));
    place(button, name, desc.at);
    if (const Action change = desc.onChange) {
        QObject::connect(button, &QPushButton::toggled, button, [change] { change(); });
    }
    helpers::watchFocus(button, desc.onGotFocus, desc.onLostFocus);
    return true;
}

// ---- Property adapters -------------------------------------------------------

namespace helpers {

// Without handlers no watch is made; either one alone is enough to need it. The watch belongs to
// the widget.
void watchFocus(QWidget* w, const Action& gotFocus, const Action& lostFocus) {
    if (gotFocus || lostFocus) {
        new FocusWatch(w, gotFocus, lostFocus);
    }
}

}  // namespace helpers

namespace adapters {

// Serves both one-line and multi-line boxes. For any other widget it returns false and leaves
// `result` as it was.
bool getEditReadOnly(QWidget* w, Value& result) {
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        result = Value(edit->isReadOnly());
        return true;
    }
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
        result = Value(memo->isReadOnly());
        return true;
    }
    return false;
}

bool setEditReadOnly(QWidget* w, const Value& value) {
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        helpers::setReadOnly(edit, boolOf(value));
        return true;
    }
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
        helpers::setReadOnly(memo, boolOf(value));
        return true;
    }
    return false;
}

}  // namespace adapters

namespace {

// False means the property is not handled here, and `result` is then unchanged.
bool getNumberMask(QWidget* w, const QString& property, const Value&, Value& result) {
    if (is(property, "ReadOnly")) {
        return adapters::getEditReadOnly(w, result);
    }
    if (!is(property, "Value")) {
        return false;
    }
    result = numberInBox(w);
    return true;
}

bool setNumberMask(QWidget* w, const QString& property, const Value& value) {
    if (is(property, "ReadOnly")) {
        return adapters::setEditReadOnly(w, value);
    }
    if (!is(property, "Value")) {
        return false;
    }
    // Text is accepted as well as numbers, and the change handler runs if the shown text changes.
    showNumber(static_cast<QLineEdit*>(w), value);
    return true;
}

bool getTextMask(QWidget* w, const QString& property, const Value&, Value& result) {
    if (is(property, "ReadOnly")) {
        return adapters::getEditReadOnly(w, result);
    }
    if (!is(property, "Value")) {
        return false;
    }
    // displayText() keeps unfilled positions as blanks, where text() drops them. With mask "99-99"
    // and only the last two digits filled it gives "  -34", so the digits keep their places.
    // Blanks at the end are then cut: "12-  " gives "12-".
    QString text = static_cast<QLineEdit*>(w)->displayText();
    while (text.endsWith(QLatin1Char(' '))) {
        text.chop(1);
    }
    result = Value(text);
    return true;
}

bool setTextMask(QWidget* w, const QString& property, const Value& value) {
    if (is(property, "ReadOnly")) {
        return adapters::setEditReadOnly(w, value);
    }
    if (!is(property, "Value")) {
        return false;
    }
    static_cast<QLineEdit*>(w)->setText(textOf(value));
    return true;
}

// A check button is a button whose value is its state.
bool getCheckButton(QWidget* w, const QString& property, const Value& index, Value& result) {
    // Everything but the state, such as the caption, is left to the plain button's adapter.
    if (!is(property, "Value")) {
        return adapters::buttonAdapter.get(w, property, index, result);
    }
    result = Value(static_cast<QPushButton*>(w)->isChecked());
    return true;
}

bool setCheckButton(QWidget* w, const QString& property, const Value& value) {
    if (!is(property, "Value")) {
        return adapters::buttonAdapter.set(w, property, value);
    }
    // Logical values, numbers and text are all accepted through boolOf(); toggled is emitted only
    // if the state changes.
    static_cast<QPushButton*>(w)->setChecked(boolOf(value));
    return true;
}

}  // namespace

namespace adapters {

// Each adapter pairs a getter with a setter. The button adapter is looked up when a property is
// used, not when these are built, so the order of initialisation between files does not matter.
const ValueAdapter numberMaskAdapter{getNumberMask, setNumberMask};
const ValueAdapter textMaskAdapter{getTextMask, setTextMask};
const ValueAdapter checkButtonAdapter{getCheckButton, setCheckButton};

}  // namespace adapters

}  // namespace platform
