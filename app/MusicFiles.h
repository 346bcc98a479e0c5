#pragma once

// Music files as Populate sees them: which files under a folder are audio
// files, and what TagLib reads from each (tags, audio properties and the
// embedded cover).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// What one file holds, as read from it.
struct MusicFileTags {
    QString title;
    QString artist;
    QString album;
    QString genre;
    QString composer;
    QString comment;
    int track = 0;
    int year = 0;
    int bitrate = 0;  // kbps
    int channels = 0;
    int lengthMs = 0;
    QByteArray cover;  // the embedded picture's bytes, front cover first
};

// The file's tags and audio properties; empty with the reason when the file
// cannot be read as audio.  A media file whose audio TagLib cannot measure
// comes with its tags and no properties (bit rate and channels 0).
std::optional<MusicFileTags> readMusicFile(const QString& fileName, QString* reason = nullptr);

// The audio files under the folder and its subfolders, by extension
// ignoring case, sorted by path.  Links to folders are not followed.  The
// entries whose names are not valid UTF-8 (which cannot be opened by the
// name decoded) go to `unnamable`, as decoded.
QStringList findMusicFiles(const QString& folder, QStringList* unnamable = nullptr);

// The "FileType" item of a file, from 1, by its extension; 0 for none.
int musicFileType(const QString& fileName);
// The "FileType" items: "MP3", "WMA", then the other formats read here.
const QStringList& musicFileTypes();
