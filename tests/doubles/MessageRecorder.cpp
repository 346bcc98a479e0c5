/*
 * Boxes and questions go into one list in the order they come, and scripted replies are used up
 * one at a time.
 */
#include "tests/doubles/MessageRecorder.h"

namespace platform {

void MessageRecorder::showBox(BoxIcon icon, const QString& title, const QString& text) {
    entries_.append(Entry{false, icon, title, text, false});
}

bool MessageRecorder::askYesNo(const QString& title, const QString& text) {
    const bool yes = answers_.isEmpty() ? false : answers_.takeFirst();
    entries_.append(Entry{true, BoxIcon::Information, title, text, yes});
    return yes;
}

int MessageRecorder::askChoice(const QString& title, const QString& text,
                               const QStringList& buttons) {
    const int choice = choices_.isEmpty() ? -1 : choices_.takeFirst();
    // A choice leaves answer false; its buttons and position tell it from a yes/no.
    entries_.append(Entry{true, BoxIcon::Information, title, text, false, buttons, choice});
    return choice;
}

}  // namespace platform
