#include "platform/Dialogs.h"

#include <QFileDialog>
#include <QImageReader>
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

QString openFileDialog(const QString& title, const QList<FileFilter>& filters,
                       const QString& startFolder) {
    if (recorder) {
        return recorder->answer({.kind = DialogRecorder::Kind::OpenFile,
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
