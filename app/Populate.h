#pragma once

// Filling the catalogue from a folder of music files: the folder is walked
// with its subfolders, each audio file's tags and audio properties are read
// with TagLib, and what is new becomes a "Music" row, with its folder,
// artist, album and genre found by name or created.  No windows here: the
// Populate button (PopulateWindow.h) shows the progress and the summary.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "app/MusicFiles.h"

// A file left out, and why.
struct PopulateSkip {
    QString file;  // its whole path
    QString reason;
};

// A catalogued file under the folder that the walk did not find.
struct PopulateMissing {
    QString file;     // its whole path, as catalogued
    qint64 code = 0;  // its "Music" row
};

// How a run went.  Only what the catalogue committed is counted as added.
struct PopulateSummary {
    int found = 0;    // audio files under the folder
    int added = 0;    // new "Music" rows, committed
    int present = 0;  // already catalogued and unchanged (same folder, name, size and time)
    int updated = 0;  // catalogued, changed since: their tags read again, committed
    int skipped = 0;  // unreadable, not audio, or refused by the catalogue
    int pending = 0;  // read but not committed yet
    QList<PopulateSkip> skips;       // every skipped file, in the order met
    QList<PopulateMissing> missing;  // after a whole run only, by path
    int reconnected = 0;  // times the connection was lost between batches and opened again
    bool cancelled = false;
    bool failed = false;  // the catalogue stopped taking writes: the run stopped there
    QString failure;      // the catalogue's own words, when it gave any

    int done() const { return added + updated + present + skipped + pending; }
    // The skips as "file name: reason".
    QStringList reasons() const;
};

// Told before each file (done of found so far, and the file about to be
// read) and once more when all are done (an empty file name).  Answering
// false stops the run there: what was stored stays.
using PopulateProgress = std::function<bool(int done, int found, const QString& file)>;
// Told while the folder is walked, before any file is read: the folders
// and audio files found so far, and the folder being looked at.  Answering
// false stops the run before it wrote anything.
using PopulateWalkProgress = MusicWalkProgress;

// Files per transaction: large enough that a big folder is quick (each
// commit waits for the disk), small enough that the work lost to a crash is
// a moment's.  The first transaction of a run holds kPopulateBatch files;
// later ones hold whole multiples of it, until about kPopulateBatchMs has
// passed or kPopulateBatchMost files are in.
constexpr int kPopulateBatch = 500;
constexpr qint64 kPopulateBatchMs = 1000;
constexpr int kPopulateBatchMost = 20000;

// How many skipped files, and how many missing ones, the summary text
// shows; the report has them all.
constexpr int kPopulateReasons = 20;

// Catalogues the audio files under the folder that are not catalogued yet,
// reads again those whose size or time changed since (keeping the user's
// own fields), and finds the catalogued ones that are gone, through the
// server of MYDATABASE.  The walk is told as it goes, and nothing is asked
// of the catalogue before it ends.
PopulateSummary POPULATE_FOLDER(const QString& folder,
                                const PopulateProgress& progress = PopulateProgress(),
                                const PopulateWalkProgress& walking = PopulateWalkProgress());

// Removes the "Music" records of the missing files, and nothing else (no
// record depends on a "Music" one); false when the catalogue refused.
bool POPULATE_REMOVE_MISSING(const PopulateSummary& summary);

// The summary as the user reads it in the box.
QString populateSummaryText(const PopulateSummary& summary);
// Whether the summary text leaves files out that only the report lists.
bool populateNeedsReport(const PopulateSummary& summary);
// The whole report: the summary's counts, every skipped file with its path
// under the folder and its reason, and every missing file, one a line.
QString populateReportText(const QString& folder, const PopulateSummary& summary);
