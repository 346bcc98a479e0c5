/*
 * Stands in for the program's message sink and its end handler while a recorder lives. Each call
 * is logged, and questions take the next scripted reply, so replies must be queued before the code
 * under test asks.
 */
#include "platform/MessageRecorder.h"

#include "platform/ProgramEnd.h"

namespace platform {

// previous_ is the last member, so the lists already exist when the sink is installed.
MessageRecorder::MessageRecorder() : previous_(setMessageSink(this)) {}

MessageRecorder::~MessageRecorder() {
    setMessageSink(previous_);
}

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
    entries_.append(Entry{true, BoxIcon::Information, title, text, false, buttons, choice});
    return choice;
}

// Each recorder keeps the handler it replaced, so recorders nest and the
// outermost one puts back what was there before it.
ProgramEndRecorder::ProgramEndRecorder()
    : previous_(setProgramEndHandler([this](int code) {
          // The handler holds this object's address, which must therefore stay put until the
          // destructor replaces the handler.
          ++ends_;
          exitCode_ = code;
      })) {}

ProgramEndRecorder::~ProgramEndRecorder() {
    setProgramEndHandler(std::move(previous_));
}

}  // namespace platform
