#pragma once

// The system's open-file and folder dialogs, and the service that answers
// them in the user's place.
//
// Both dialogs are modal over the current window and return the chosen path,
// or the empty text when the user cancels.  While an answerer is installed,
// no dialog opens: each call is answered by it, so tests never block on a
// modal dialog.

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

// The save dialog for a file of one type, as the program's exports use it:
// it starts in the folder last used under folderKey (the home folder at
// first, or when that folder is gone) on suggestedName with the suffix
// (".csv"); the suffix is added when the user leaves it out, and the chosen
// folder is kept under folderKey for the next time.  Empty when cancelled.
QString saveFileOfType(const QString& title, const FileFilter& filter, const QString& suffix,
                       const QString& suggestedName, const QString& folderKey);

// Lets the user choose a folder, starting on startFolder; files are listed
// as well so the user sees what a folder holds, and new folders can be made.
QString folderDialog(const QString& title, const QString& startFolder = QString());

// One dialog the program asks for.
struct DialogRequest {
    enum class Kind { OpenFile, Folder, SaveFile };
    Kind kind = Kind::OpenFile;
    QString title{};
    QList<FileFilter> filters{};  // open-file and save-file only
    QString startFolder{};
};

// Answers the dialogs in the user's place while it is installed, so no
// dialog opens (tests install a scripted one).  The answer is the chosen
// path, or the empty text for a cancel.
class DialogAnswerer {
public:
    virtual ~DialogAnswerer() = default;
    virtual QString answer(const DialogRequest& request) = 0;
};

// Installs an answerer (not owned); nullptr restores the real dialogs.
// Returns the one it replaces, so a scope can put it back (ScopedInstall).
DialogAnswerer* setDialogAnswerer(DialogAnswerer* answerer);

}  // namespace platform
