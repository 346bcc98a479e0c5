#include "platform/Dialogs.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringList>

#include <utility>

#include "platform/Remembered.h"
#include "platform/Windows.h"

namespace platform {
namespace {

DialogAnswerer* answerer = nullptr;

QWidget* dialogParent() {
    return findWindow(currentWindow());
}

}  // namespace

DialogAnswerer* setDialogAnswerer(DialogAnswerer* replacement) {
    return std::exchange(answerer, replacement);
}

FileFilter allPicturesFilter() {
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        const QString pattern = QStringLiteral("*.") + QString::fromLatin1(format).toLower();
        if (!patterns.contains(pattern)) {
            patterns.append(pattern);
        }
    }
    return {.caption = QStringLiteral("All images"), .pattern = patterns.join(QLatin1Char(' '))};
}

namespace {

// Enter on the typed name of an existing file opens that file at once.  Qt's
// dialog walks into each folder of a full path as it is typed, then takes
// those folders for a choice of several files and opens the first folder
// instead; its completion list may also keep that Enter for itself.  Caught
// before either sees it, on the name box and on the completion list.
class TypedFileCatcher final : public QObject {
public:
    explicit TypedFileCatcher(QFileDialog* dialog) : dialog_(dialog) {
        name_ = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name_) {
            return;  // the desktop's own dialog: it reads typed paths itself
        }
        name_->installEventFilter(this);
        // What the user typed, before the dialog rewrites the box with the
        // names it selected on the way.
        connect(name_, &QLineEdit::textEdited, this,
                [this](const QString& text) { typed_ = text; });
        if (name_->completer() && name_->completer()->popup()) {
            name_->completer()->popup()->installEventFilter(this);
        }
    }
    QString file() const { return file_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) {
            return QObject::eventFilter(watched, event);
        }
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) {
            return false;
        }
        for (const QString& text : {name_->text().trimmed(), typed_.trimmed()}) {
            if (text.isEmpty()) {
                continue;
            }
            const QFileInfo file(QDir::isAbsolutePath(text) ? text
                                                            : dialog_->directory().filePath(text));
            if (file.isFile()) {
                file_ = file.absoluteFilePath();
                static_cast<QDialog*>(dialog_)->done(QDialog::Accepted);
                return true;
            }
        }
        return false;
    }

private:
    QFileDialog* dialog_;
    QLineEdit* name_ = nullptr;
    QString typed_;
    QString file_;
};

QString filterLines(const QList<FileFilter>& filters) {
    QStringList lines;
    for (const FileFilter& filter : filters) {
        lines.append(filter.caption + QStringLiteral(" (") + filter.pattern + QLatin1Char(')'));
    }
    return lines.join(QStringLiteral(";;"));
}

}  // namespace

QString openFileDialog(const QString& title, const QList<FileFilter>& filters,
                       const QString& startFolder) {
    if (answerer) {
        return answerer->answer({.kind = DialogRequest::Kind::OpenFile,
                                 .title = title,
                                 .filters = filters,
                                 .startFolder = startFolder});
    }
    QFileDialog dialog(dialogParent(), title, startFolder, filterLines(filters));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    TypedFileCatcher typed(&dialog);
    if (dialog.exec() != QDialog::Accepted) {
        return QString();
    }
    return typed.file().isEmpty() ? dialog.selectedFiles().value(0) : typed.file();
}

QString saveFileDialog(const QString& title, const QList<FileFilter>& filters,
                       const QString& suggested) {
    if (answerer) {
        return answerer->answer({.kind = DialogRequest::Kind::SaveFile,
                                 .title = title,
                                 .filters = filters,
                                 .startFolder = suggested});
    }
    return QFileDialog::getSaveFileName(dialogParent(), title, suggested, filterLines(filters));
}

QString saveFileOfType(const QString& title, const FileFilter& filter, const QString& suffix,
                       const QString& suggestedName, const QString& folderKey) {
    const QString kept = recallText(folderKey);
    const QDir start(kept.isEmpty() || !QDir(kept).exists() ? QDir::homePath() : kept);
    QString name = saveFileDialog(title, {filter}, start.filePath(suggestedName.trimmed() + suffix));
    if (name.isEmpty()) {
        return name;
    }
    if (!name.endsWith(suffix, Qt::CaseInsensitive)) {
        name += suffix;
    }
    rememberText(folderKey, QFileInfo(name).absolutePath());
    return name;
}

QString folderDialog(const QString& title, const QString& startFolder) {
    if (answerer) {
        return answerer->answer(
            {.kind = DialogRequest::Kind::Folder, .title = title, .startFolder = startFolder});
    }
    // Without ShowDirsOnly the dialog lists files too; Qt's own dialog
    // already offers the typed-name box and the new-folder button.
    return QFileDialog::getExistingDirectory(dialogParent(), title, startFolder,
                                             QFileDialog::Options());
}

}  // namespace platform
