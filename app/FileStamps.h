#pragma once

// What Populate remembers of each file it catalogued, to tell on the next
// run whether the file changed: its size and modification time, in a table
// of its own ("Music_File", one row per "Music" row by its code), so the
// declared tables stay as they are.

#include <QList>
#include <QString>
#include <QStringList>

class VORA;

struct FileStamp {
    qint64 size = -1;  // -1: unknown
    qint64 time = 0;   // modification time, nanoseconds since the epoch

    bool isKnown() const { return size >= 0; }
    bool operator==(const FileStamp&) const = default;
};

struct stat;

// The file's stamp as the file system gives it now.
FileStamp fileStampOf(const QString& file);
// The stamp of what stat() told.
FileStamp fileStampOf(const struct stat& info);

// Creates the table when it is missing; false when it cannot be.
bool createFileStampTable(VORA* server);

// "(code,size,time)" for a VALUES list of the table.
QString fileStampValues(qint64 musicCode, const FileStamp& stamp);
// The statement that stores those VALUES lists, over the stamps the rows
// had: one statement for a batch of changed files, with no DELETE first.
QString replaceFileStamps(const QStringList& values);
// A new "Music" row's stamp, the row found by its folder's code and its
// exact file name (as an SQL literal).
struct NamedStamp {
    qint64 pathCode = 0;
    QString fileLiteral;
    FileStamp stamp;
};
// The INSERT of the stamps of new rows.
QString insertFileStampsByName(const QList<NamedStamp>& stamps);
