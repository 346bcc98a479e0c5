#include "support/TemporaryFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include "support/PrivateFolder.h"

#ifdef Q_OS_UNIX
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace platform {

namespace {

const QString kPrefix = QStringLiteral("lumbrel-");

// Whether the process that made a file may still be running.  In doubt
// (a process of another user under that id), it is.
bool processMayRun(qint64 pid) {
    if (pid <= 0 || pid == QCoreApplication::applicationPid()) {
        return true;
    }
#ifdef Q_OS_UNIX
    return kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
#else
    return true;
#endif
}

}  // namespace

TemporaryFile::TemporaryFile(const QString& suffix) {
    const QString folder = privateFolder();
    if (folder.isEmpty()) {
        return;
    }
    auto file = std::make_unique<QTemporaryFile>(
        QDir(folder).filePath(kPrefix + QString::number(QCoreApplication::applicationPid()) +
                              QStringLiteral("-XXXXXX") + suffix));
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

int TemporaryFile::removeLeftovers() {
    const QString folder = privateFolder();
    if (folder.isEmpty()) {
        return 0;
    }
    static const QRegularExpression ours(
        QStringLiteral("^lumbrel-([0-9]{1,10})-[A-Za-z0-9]{6}(\\.[A-Za-z0-9]+)?$"));
    int removed = 0;
    const QFileInfoList entries =
        QDir(folder).entryInfoList({kPrefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden);
    for (const QFileInfo& entry : entries) {
        const QRegularExpressionMatch match = ours.match(entry.fileName());
        // Only plain files this class made: never a link, nor a name it
        // would not give.
        if (!match.hasMatch() || entry.isSymLink() || !entry.isFile()) {
            continue;
        }
        if (processMayRun(match.captured(1).toLongLong())) {
            continue;
        }
        if (QFile::remove(entry.filePath())) {
            ++removed;
        }
    }
    return removed;
}

}  // namespace platform
