#pragma once

// Test doubles of the platform's services for the lower layers: a message
// sink that keeps every box and question in order and answers questions
// from a script (Yes/No, first in first out; No once the script is used up;
// choices among buttons from a script of their own, none once it is used
// up), and a program ending that only counts.  Each is installed for its own
// lifetime and puts back what it replaced, so they nest.

#include <QList>
#include <QString>

#include "support/Messages.h"
#include "support/ProgramEnd.h"
#include "support/ScopedInstall.h"

namespace platform {

class MessageRecorder final : public MessageSink {
public:
    struct Entry {
        bool question = false;  // a yes/no question rather than a box
        BoxIcon icon = BoxIcon::Information;
        QString title;
        QString text;
        bool answer = false;  // what the question was answered
        QStringList buttons{};  // of a choice
        int choice = -1;        // the position chosen
    };

    MessageRecorder() = default;
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    void showBox(BoxIcon icon, const QString& title, const QString& text) override;
    bool askYesNo(const QString& title, const QString& text) override;
    int askChoice(const QString& title, const QString& text, const QStringList& buttons) override;

    void answerNext(bool yes) { answers_.append(yes); }
    void chooseNext(int position) { choices_.append(position); }
    const QList<Entry>& entries() const { return entries_; }
    int count() const { return int(entries_.size()); }
    const Entry& last() const { return entries_.last(); }
    void clear() { entries_.clear(); }

private:
    QList<Entry> entries_;
    QList<bool> answers_;
    QList<int> choices_;
    // Last: installed once the rest is ready, removed before it goes.
    ScopedInstall<MessageSink*> installed_{setMessageSink, this};
};

// Records program ends instead of exiting, for the lifetime of the object.
class ProgramEndRecorder {
public:
    ProgramEndRecorder() = default;
    ProgramEndRecorder(const ProgramEndRecorder&) = delete;
    ProgramEndRecorder& operator=(const ProgramEndRecorder&) = delete;

    bool ended() const { return ends_ > 0; }
    int endCount() const { return ends_; }
    int exitCode() const { return exitCode_; }

private:
    int ends_ = 0;
    int exitCode_ = -1;
    ScopedInstall<ProgramEndHandler> installed_{setProgramEndHandler, [this](int code) {
                                                    ++ends_;
                                                    exitCode_ = code;
                                                }};
};

}  // namespace platform
