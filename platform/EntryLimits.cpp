/*
 * Limits what can be typed into a line edit and shows the user why input was refused. The
 * validator adjusts the letter case first, then tests the text and keeps the reason for a refusal;
 * when Qt reports rejected input, cueRefusals() asks its caller's function for a reason and shows
 * it with a beep. Program text goes through setBoxText(), which tells the validator about it
 * before the box changes.
 */
#include "platform/EntryLimits.h"

#include <QApplication>
#include <QRegularExpression>
#include <QToolTip>

#include <algorithm>

namespace platform::helpers {

int characterCount(const QString& text) {
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The low half of a pair is the same character as its high half.
        if (!text.at(i).isLowSurrogate() || i == 0 || !text.at(i - 1).isHighSurrogate()) {
            ++count;
        }
    }
    return count;
}

TextEntryValidator::TextEntryValidator(int limit, LetterCase letterCase, bool numeric,
                                       QObject* parent)
    : QValidator(parent), limit_(limit), letterCase_(letterCase), numeric_(numeric) {}

QValidator::State TextEntryValidator::validate(QString& input, int&) const {
    if (letterCase_ == LetterCase::Upper) {
        input = input.toUpper();
    } else if (letterCase_ == LetterCase::Lower) {
        input = input.toLower();
    }
    // Unfinished input such as "-", "5," or the empty text must match, since every keystroke is
    // tested.
    static const QRegularExpression number(QStringLiteral("^-?[0-9]*[.,]?[0-9]*$"));
    if (numeric_ && !number.match(input).hasMatch()) {
        refusal_ = QStringLiteral("Only digits, a sign and a decimal point");
        return Invalid;
    }
    // With limit 5 and a shown length of 8, eight characters pass and a ninth is refused. A limit
    // of 0 means none.
    const int allowed = std::max(limit_, shownLength_);
    if (limit_ > 0 && characterCount(input) > allowed) {
        refusal_ = QStringLiteral("No more than %1 characters").arg(allowed);
        return Invalid;
    }
    return Acceptable;
}

void setBoxText(QLineEdit* edit, const QString& text) {
    if (auto* rules = dynamic_cast<const TextEntryValidator*>(edit->validator())) {
        const_cast<TextEntryValidator*>(rules)->allowShown(text);
    }
    edit->setText(text);
}

void refuseVisibly(QWidget* w, const QString& why) {
    QApplication::beep();
    QToolTip::showText(w->mapToGlobal(QPoint(0, w->height())), why, w);
}

void cueRefusals(QLineEdit* edit, std::function<QString()> why) {
    QObject::connect(edit, &QLineEdit::inputRejected, edit,
                     [edit, why = std::move(why)] { refuseVisibly(edit, why()); });
}

}  // namespace platform::helpers
