#pragma once

// Music files as Populate sees them: which files under a folder are audio
// files, and what TagLib reads from each (tags, audio properties and the
// embedded cover).

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

#include "app/FileStamps.h"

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

// The path of an entry of a folder: one slash between them, also when the
// folder is the root ("/").
inline QString pathIn(const QString& folder, const QString& name) {
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// Audio files the walk found side by side in one folder: the folder's path
// is held once, each file by its name's UTF-8 bytes alone, back to back, so
// a walk of a large collection stays small and a rescan compares the names
// with the catalogue's without making a string of each.
struct WalkRun {
    struct File {
        quint32 at = 0;     // where its name begins in `names`
        quint32 size = 0;   // and how long it is
        FileStamp stamp{};  // its size and time as the walk saw them
    };
    QString folder;           // its clean absolute path
    QByteArray names;         // the files' names (valid UTF-8), back to back
    std::vector<File> files;  // sorted by name

    qsizetype size() const { return qsizetype(files.size()); }
    QByteArrayView nameBytes(qsizetype i) const {
        return QByteArrayView(names).sliced(files[size_t(i)].at, files[size_t(i)].size);
    }
    QString nameOf(qsizetype i) const { return QString::fromUtf8(nameBytes(i)); }
    const FileStamp& stampOf(qsizetype i) const { return files[size_t(i)].stamp; }
    // The file's whole path.
    QString pathOf(qsizetype i) const { return pathIn(folder, nameOf(i)); }
};

// What a walk of a folder found.
struct MusicWalk {
    // The audio files sorted by path, in runs of one folder: a folder whose
    // files come before and after a subfolder's has a run for each part.
    QList<WalkRun> runs;
    int files = 0;            // audio files in the runs
    QStringList unnamable;    // entries whose names are not valid UTF-8, as decoded
    int folders = 0;          // folders entered, the root's own included
    bool cancelled = false;   // the progress stopped it: the lists are partial
};

// Told while the walk goes on, at each folder and every few hundred
// entries of a large one: the folders entered and audio files found so
// far, and the folder being read.  Answering false stops the walk.
using MusicWalkProgress = std::function<bool(int folders, int files, const QString& folder)>;

// The audio files under the folder and its subfolders, by extension
// ignoring case, with their stamps: the one stat of each file happens
// here, relative to its open folder, so a rescan never opens a file that
// did not change.  Links to folders are not followed.  The entries whose
// names are not valid UTF-8 (which cannot be opened by the name decoded)
// are set apart.
MusicWalk walkMusicFiles(const QString& folder, const MusicWalkProgress& progress = {});

// The "FileType" item of a file, from 1, by its extension; 0 for none.
int musicFileType(const QString& fileName);
// The "FileType" items: "MP3", "WMA", then the other formats read here.
const QStringList& musicFileTypes();
