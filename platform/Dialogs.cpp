#include "platform/Dialogs.h"

#include <QFileDialog>
#include <QStringList>

#include <utility>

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

QString openFileDialog(const QString& title, const QList<FileFilter>& filters,
                       const QString& startFolder) {
    if (answerer) {
        return answerer->answer({.kind = DialogRequest::Kind::OpenFile,
                                 .title = title,
                                 .filters = filters,
                                 .startFolder = startFolder});
    }
    QStringList lines;
    for (const FileFilter& filter : filters) {
        lines.append(filter.caption + QStringLiteral(" (") + filter.pattern + QLatin1Char(')'));
    }
    return QFileDialog::getOpenFileName(dialogParent(), title, startFolder,
                                        lines.join(QStringLiteral(";;")));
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
