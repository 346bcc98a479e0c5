#pragma once

// The system's open-file and folder dialogs, and their scripted stand-in.
//
// Both dialogs are modal over the current window and return the chosen path,
// or the empty text when the user cancels.  While a DialogRecorder lives, no
// dialog opens: each call is recorded and answered from the recorder's
// script, so tests never block on a modal dialog.

#include <QList>
#include <QString>

namespace platform {

// One line of the file-type list: its caption ("JPG") and pattern ("*.jpg").
struct FileFilter {
    QString caption;
    QString pattern;
};

// "All images": every picture type this program can read, in one line, to
// stand before the lines of single types.
FileFilter allPicturesFilter();

// Lets the user choose an existing file, starting in startFolder (empty: the
// dialog's own choice).
QString openFileDialog(const QString& title, const QList<FileFilter>& filters,
                       const QString& startFolder = QString());

// Lets the user name a file to write, starting on the suggested path (a
// folder, or a file name in one); asks before an existing file is replaced.
QString saveFileDialog(const QString& title, const QList<FileFilter>& filters,
                       const QString& suggested = QString());

// Lets the user choose a folder, starting on startFolder; files are listed
// as well so the user sees what a folder holds, and new folders can be made.
QString folderDialog(const QString& title, const QString& startFolder = QString());

// Records every dialog call and answers it from a script (first in, first
// out; the empty text, a cancel, once the script is used up).  Installing it
// is scoped: the previous recorder returns on destruction.
class DialogRecorder {
public:
    enum class Kind { OpenFile, Folder, SaveFile };
    struct Entry {
        Kind kind = Kind::OpenFile;
        QString title{};
        QList<FileFilter> filters{};
        QString startFolder{};
        QString answer{};
    };

    DialogRecorder();
    ~DialogRecorder();
    DialogRecorder(const DialogRecorder&) = delete;
    DialogRecorder& operator=(const DialogRecorder&) = delete;

    void answerNext(const QString& path) { answers_.append(path); }
    const QList<Entry>& entries() const { return entries_; }
    int count() const { return int(entries_.size()); }
    const Entry& last() const { return entries_.last(); }

    QString answer(Entry entry);

private:
    QList<Entry> entries_;
    QList<QString> answers_;
    DialogRecorder* previous_ = nullptr;
};

}  // namespace platform
