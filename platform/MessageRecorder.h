#pragma once

// A message sink for tests: keeps every box and question in order and answers
// questions from a script (Yes/No, first in first out; No once the script is
// used up; choices among buttons from a script of their own, none once it is
// used up).  Installing it is scoped: the previous sink returns on destruction.

#include <QList>
#include <QString>

#include "platform/Messages.h"
#include "platform/ProgramEnd.h"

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

    MessageRecorder();
    ~MessageRecorder() override;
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
    MessageSink* previous_ = nullptr;
};

// Records program ends instead of exiting, for the lifetime of the object.
class ProgramEndRecorder {
public:
    ProgramEndRecorder();
    ~ProgramEndRecorder();
    ProgramEndRecorder(const ProgramEndRecorder&) = delete;
    ProgramEndRecorder& operator=(const ProgramEndRecorder&) = delete;

    bool ended() const { return ends_ > 0; }
    int endCount() const { return ends_; }
    int exitCode() const { return exitCode_; }

private:
    int ends_ = 0;
    int exitCode_ = -1;
    ProgramEndHandler previous_;
};

}  // namespace platform
