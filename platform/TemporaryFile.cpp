#include "platform/TemporaryFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

namespace platform {

TemporaryFile::TemporaryFile(const QString& suffix) {
    // A temporary folder that does not exist reads as "", which would put
    // the file in the root folder.
    const QString folder = QDir::tempPath();
    if (folder.isEmpty()) {
        return;
    }
    auto file =
        std::make_unique<QTemporaryFile>(folder + QStringLiteral("/lumbrel-XXXXXX") + suffix);
    // QTemporaryFile creates the file exclusively, owner read and write only.
    if (!file->open()) {
        return;
    }
    file->close();
    file_ = std::move(file);
}

TemporaryFile::~TemporaryFile() = default;

QString TemporaryFile::name() const {
    return file_ ? file_->fileName() : QString();
}

void TemporaryFile::remove() {
    if (file_) {
        file_->remove();
        file_.reset();
    }
}

bool TemporaryFile::overwrite(const QString& fileName, const QByteArray& bytes) {
    if (fileName.isEmpty()) {
        return false;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::ExistingOnly | QIODevice::Truncate)) {
        return false;
    }
    return file.write(bytes) == bytes.size() && file.flush();
}

}  // namespace platform
