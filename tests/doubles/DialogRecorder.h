#pragma once

// A test double of the open-file and folder dialogs: records every dialog
// call and answers it from a script (first in, first out; the empty text, a
// cancel, once the script is used up).  Installed for its own lifetime; the
// answerer it replaced returns when it ends, so recorders nest.

#include <QList>
#include <QString>

#include "platform/Dialogs.h"
#include "support/ScopedInstall.h"

namespace platform {

class DialogRecorder final : public DialogAnswerer {
public:
    using Kind = DialogRequest::Kind;
    struct Entry {
        Kind kind = Kind::OpenFile;
        QString title{};
        QList<FileFilter> filters{};
        QString startFolder{};
        QString answer{};
    };

    DialogRecorder() = default;
    DialogRecorder(const DialogRecorder&) = delete;
    DialogRecorder& operator=(const DialogRecorder&) = delete;

    void answerNext(const QString& path) { answers_.append(path); }
    const QList<Entry>& entries() const { return entries_; }
    int count() const { return int(entries_.size()); }
    const Entry& last() const { return entries_.last(); }

    QString answer(const DialogRequest& request) override;

private:
    QList<Entry> entries_;
    QList<QString> answers_;
    ScopedInstall<DialogAnswerer*> installed_{setDialogAnswerer, this};
};

}  // namespace platform
