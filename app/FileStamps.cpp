#include "app/FileStamps.h"

#include <QFile>

#include <sys/stat.h>

#include "framework/Vora.h"

FileStamp fileStampOf(const QString& file) {
    struct stat info {};
    if (stat(QFile::encodeName(file).constData(), &info) != 0) {
        return {};
    }
    return fileStampOf(info);
}

FileStamp fileStampOf(const struct stat& info) {
    return {.size = qint64(info.st_size),
            .time = qint64(info.st_mtim.tv_sec) * 1000000000 + qint64(info.st_mtim.tv_nsec)};
}

bool createFileStampTable(VORA* server) {
    const bool sqlite = server->_cMotor_ == QLatin1String("SQLITE");
    const QString integer = sqlite ? QStringLiteral("integer") : QStringLiteral("bigint");
    return server
        ->QueryExecute(QStringLiteral("CREATE TABLE IF NOT EXISTS Music_File (Music_Code ") +
                       integer + QStringLiteral(" primary key not null, File_Size ") + integer +
                       QStringLiteral(" not null, File_Time ") + integer +
                       QStringLiteral(" not null)"))
        .toBool();
}

QString fileStampValues(qint64 musicCode, const FileStamp& stamp) {
    return QStringLiteral("(%1,%2,%3)").arg(musicCode).arg(stamp.size).arg(stamp.time);
}

QString replaceFileStamps(const QStringList& values) {
    // REPLACE is the same statement on both engines: a row of the code
    // there already is deleted and the new one inserted.
    return QStringLiteral("REPLACE INTO Music_File(Music_Code,File_Size,File_Time) VALUES ") +
           values.join(QLatin1Char(','));
}

QString insertFileStampsByName(const QList<NamedStamp>& stamps) {
    // A derived table of literals, which both engines read the same way;
    // the names compare by the column's own (exact) rule.
    QStringList selects;
    for (const NamedStamp& n : stamps) {
        selects.append(QStringLiteral("SELECT %1 AS p, %2 AS f, %3 AS s, %4 AS t")
                           .arg(n.pathCode)
                           .arg(n.fileLiteral)
                           .arg(n.stamp.size)
                           .arg(n.stamp.time));
    }
    return QStringLiteral(
               "INSERT INTO Music_File(Music_Code,File_Size,File_Time) SELECT "
               "Music.Music_Code, v.s, v.t FROM Music JOIN (") +
           selects.join(QStringLiteral(" UNION ALL ")) +
           QStringLiteral(") v ON Music.Path_Code = v.p AND Music.Filename = v.f");
}
