#pragma once

// What a one-line entry box takes from the user, and how it says no.  The
// limits bind typing only: a text the program puts into a box is shown whole,
// whatever its length, and typing may then keep that length.  Shared by the
// files that define and change entry boxes; not for the layers above.

#include <QLineEdit>
#include <QString>
#include <QValidator>

#include "platform/Controls.h"

namespace platform::helpers {

// Characters as the user counts them: a character outside the Basic
// Multilingual Plane (an emoji) is one, not two UTF-16 units.
int characterCount(const QString& text);

// The plain text box's rules: at most `limit` characters (0: no limit),
// letter case forced as asked, and, for a numeric box, a sign, digits and one
// decimal separator only.  Refusals leave their reason for the cue.
class TextEntryValidator final : public QValidator {
public:
    TextEntryValidator(int limit, LetterCase letterCase, bool numeric, QObject* parent);
    State validate(QString& input, int& position) const override;

    // A text the program shows: typing may keep its length.
    void allowShown(const QString& text) { shownLength_ = characterCount(text); }
    QString refusal() const { return refusal_; }

private:
    int limit_;
    LetterCase letterCase_;
    bool numeric_;
    int shownLength_ = 0;
    mutable QString refusal_;
};

// Shows a text the program puts into a plain text box, whole.
void setBoxText(QLineEdit* edit, const QString& text);

// A refused keystroke is never dropped silently: the box beeps and shows why
// in a tip beside it (QToolTip), for as long as a tip shows.
void refuseVisibly(QWidget* w, const QString& why);
// Shows the validator's reason whenever the box refuses what was typed; the
// reason comes from `why`, asked at the moment of the refusal.
void cueRefusals(QLineEdit* edit, std::function<QString()> why);

}  // namespace platform::helpers
