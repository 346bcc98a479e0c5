#include "support/SingleInstanceLock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include "support/PrivateFolder.h"

namespace platform {

SingleInstanceLock::SingleInstanceLock(const QString& programPath) {
    const QString folder = privateFolder();
    if (folder.isEmpty()) {
        return;
    }
    const QFileInfo program(programPath);
    const QString full =
        program.exists() ? program.canonicalFilePath() : program.absoluteFilePath();
    const QByteArray hash = QCryptographicHash::hash(full.toUtf8(), QCryptographicHash::Sha1);
    lock_ = std::make_unique<QLockFile>(QDir(folder).filePath(
        QStringLiteral("lumbrel-%1.lock").arg(QString::fromLatin1(hash.toHex()))));
    // Only a lock whose process is gone is stale: a copy that has run for
    // hours still holds its lock, and one that crashed never blocks the next.
    lock_->setStaleLockTime(0);
}

SingleInstanceLock::~SingleInstanceLock() = default;

bool SingleInstanceLock::tryLock() {
    if (!lock_) {
        return true;
    }
    if (!held_) {
        held_ = lock_->tryLock(0);
    }
    return held_;
}

QString SingleInstanceLock::path() const {
    return lock_ ? lock_->fileName() : QString();
}

}  // namespace platform
