#include "support/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace platform {

#ifdef Q_OS_UNIX

bool isPrivateFolder(const QString& path) {
    struct stat info {};
    if (path.isEmpty() || lstat(QFile::encodeName(path).constData(), &info) != 0) {
        return false;
    }
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

QString privateFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && isPrivateFolder(runtime)) {
        return QDir::cleanPath(runtime);
    }
    // The temporary folder is shared: the name is only ours once the folder
    // under it proves to be (someone may have made it first, or a link).
    const QString temp = QDir::tempPath();
    if (temp.isEmpty()) {
        return QString();
    }
    const QString folder =
        QDir(temp).filePath(QStringLiteral("lumbrel-%1").arg(static_cast<qulonglong>(geteuid())));
    if (mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST) {
        return QString();
    }
    return isPrivateFolder(folder) ? folder : QString();
}

#else

bool isPrivateFolder(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isDir();
}

// Elsewhere the per-user location Qt knows is private to the user already.
QString privateFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return !folder.isEmpty() && QDir().mkpath(folder) ? folder : QString();
}

#endif

}  // namespace platform
