#pragma once

// Filling the catalogue from a folder of music files: the folder is walked
// with its subfolders, each audio file's tags and audio properties are read
// with TagLib, and what is new becomes a "Music" row, with its folder,
// artist, album and genre found by name or created.  No windows here: the
// Populate button (PopulateWindow.h) shows the progress and the summary.

#include <QString>
#include <QStringList>

#include <functional>

#include "app/MusicFiles.h"

// How a run went.
struct PopulateSummary {
    int found = 0;        // audio files under the folder
    int added = 0;        // new "Music" rows
    int present = 0;      // already catalogued (same folder and file name)
    int skipped = 0;      // unreadable, not audio, or not storable
    QStringList reasons;  // the first few skips, "file name: reason"
    bool cancelled = false;
    bool failed = false;  // the catalogue refused a write: the run stopped there

    int done() const { return added + present + skipped; }
};

// Told before each file (done of found so far, and the file about to be
// read) and once more when all are done (an empty file name).  Answering
// false stops the run there: what was stored stays.
using PopulateProgress = std::function<bool(int done, int found, const QString& file)>;

// Files per transaction: large enough that a big folder is quick (each
// commit waits for the disk), small enough that the work lost to a crash is
// a moment's.
constexpr int kPopulateBatch = 500;

// How many skip reasons a summary keeps.
constexpr int kPopulateReasons = 5;

// Catalogues the audio files under the folder that are not catalogued yet,
// through the server of MYDATABASE.
PopulateSummary POPULATE_FOLDER(const QString& folder,
                                const PopulateProgress& progress = PopulateProgress());

// The summary as the user reads it.
QString populateSummaryText(const PopulateSummary& summary);
