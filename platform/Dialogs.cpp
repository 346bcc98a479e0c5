#include "platform/Dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QLineEdit>
#include <QStringList>

#include "platform/Windows.h"

namespace platform {
namespace {

DialogRecorder* recorder = nullptr;

QWidget* dialogParent() {
    return findWindow(currentWindow());
}

}  // namespace

DialogRecorder::DialogRecorder() : previous_(recorder) {
    recorder = this;
}

DialogRecorder::~DialogRecorder() {
    recorder = previous_;
}

QString DialogRecorder::answer(Entry entry) {
    entry.answer = answers_.isEmpty() ? QString() : answers_.takeFirst();
    entries_.append(entry);
    return entry.answer;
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
    if (recorder) {
        return recorder->answer({.kind = DialogRecorder::Kind::OpenFile,
                                 .title = title,
                                 .filters = filters,
                                 .startFolder = startFolder});
    }
    QFileDialog dialog(dialogParent(), title, startFolder, filterLines(filters));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Enter after a typed full path opens the file at once: the name box's
    // completion list would otherwise take that Enter for itself.
    if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        QObject::connect(name, &QLineEdit::returnPressed, &dialog, [&dialog, name] {
            const QFileInfo typed(name->text());
            if (dialog.isVisible() && typed.isAbsolute() && typed.isFile()) {
                dialog.selectFile(typed.absoluteFilePath());
                static_cast<QDialog&>(dialog).accept();  // the file dialog's own checks
            }
        });
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return QString();
    }
    return dialog.selectedFiles().constFirst();
}

QString saveFileDialog(const QString& title, const QList<FileFilter>& filters,
                       const QString& suggested) {
    if (recorder) {
        return recorder->answer({.kind = DialogRecorder::Kind::SaveFile,
                                 .title = title,
                                 .filters = filters,
                                 .startFolder = suggested});
    }
    return QFileDialog::getSaveFileName(dialogParent(), title, suggested, filterLines(filters));
}

QString folderDialog(const QString& title, const QString& startFolder) {
    if (recorder) {
        return recorder->answer(
            {.kind = DialogRecorder::Kind::Folder, .title = title, .startFolder = startFolder});
    }
    // Without ShowDirsOnly the dialog lists files too; Qt's own dialog
    // already offers the typed-name box and the new-folder button.
    return QFileDialog::getExistingDirectory(dialogParent(), title, startFolder,
                                             QFileDialog::Options());
}

}  // namespace platform
