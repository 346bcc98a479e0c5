#include "app/Populate.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <functional>
#include <vector>

#include "app/Catalogue.h"
#include "app/PopulateRun.h"
#include "framework/SqliteConnection.h"

namespace populate_run {

namespace {

// Engine steps between two calls while a statement runs: a few dozen rows,
// a call cheap next to them (the window repaints at its own rate).
constexpr int kStepsPerPulse = 1000;

// For the run, the engine keeps the few pages a long run of writes does
// best with; the browse's many again after it.
class WritingPageCache {
public:
    explicit WritingPageCache(DbConnection* connection)
        : sqlite_(dynamic_cast<SqliteConnection*>(connection)) {
        if (sqlite_) {
            sqlite_->setPageCache(SqliteConnection::PageCache::Writing);
        }
    }
    ~WritingPageCache() {
        if (sqlite_) {
            sqlite_->setPageCache(SqliteConnection::PageCache::Reading);
        }
    }
    WritingPageCache(const WritingPageCache&) = delete;
    WritingPageCache& operator=(const WritingPageCache&) = delete;

private:
    SqliteConnection* sqlite_;
};

}  // namespace

PopulateSummary Populator::run(const QString& root, const PopulateProgress& progress,
                               const PopulateWalkProgress& walking) {
    const WritingPageCache writing(server_->_oDbConnection_.get());
    const MusicWalk walk = walkMusicFiles(root, walking);
    summary_.found = int(walk.files + walk.unnamable.size());
    if (walk.cancelled) {
        summary_.cancelled = true;
        return summary_;
    }
    for (const QString& file : walk.unnamable) {
        skip(file, QStringLiteral("its name is not valid UTF-8"));
    }
    if (!createFileStampTable(server_)) {
        fail(errors_.take());
        return summary_;
    }
    const QString cleanRoot = QDir::cleanPath(QFileInfo(root).absoluteFilePath());
    // In a large catalogue reading the known files takes a moment: the
    // walk's last figures stay on show meanwhile, kept alive while the
    // engine works and as the rows come, and a Cancel stops the reading.
    bool stop = false;
    const std::function<bool()> alive = [&] {
        stop = stop || (walking && !walking(walk.folders, walk.files, cleanRoot));
        return !stop;
    };
    DbConnection::ReadOutcome loaded = DbConnection::ReadOutcome::Failed;
    {
        std::optional<ProgressPulse> pulse;
        if (walking) {
            pulse.emplace(server_->_oDbConnection_.get(), kStepsPerPulse, [&] { alive(); });
        }
        qsizetype nameBytes = 0;
        for (const WalkRun& run : walk.runs) {
            nameBytes += run.names.size();
        }
        loaded = loadFolders(cleanRoot, walk.files, nameBytes, alive);
    }
    if (stop) {
        summary_.cancelled = true;
        return summary_;
    }
    if (loaded != DbConnection::ReadOutcome::Done) {
        fail(errors_.take());
        return summary_;
    }
    notEvaluated_ = Value(item(QStringLiteral("My_Rating"), QStringLiteral("Not Evaluated")));
    emptyQuality_ = Value(item(QStringLiteral("Quality"), QString()));
    titleLength_ = length(music_, QStringLiteral("Music_Title"));
    composerLength_ = length(music_, QStringLiteral("Composer"));
    pathLength_ = length(path_, QStringLiteral("Path_Name"));
    fileLength_ = length(music_, QStringLiteral("Filename"));

    // What each file is to the catalogue, known before any is read: the
    // reader reads ahead only the new and the changed ones.  Each file's
    // state and, when it is catalogued, its "Music" row, in the walk's order.
    QList<std::pair<FileState, qint64>> plans;
    std::vector<std::pair<quint32, quint32>> toRead;  // run and place in it
    plans.reserve(walk.files);
    for (quint32 r = 0; r < quint32(walk.runs.size()); ++r) {
        const WalkRun& run = walk.runs.at(r);
        const auto folder = folders_.find(run.folder);
        const bool folderFits = !pathLength_ || run.folder.size() <= *pathLength_;
        for (quint32 j = 0; j < quint32(run.size()); ++j) {
            FileState state = FileState::New;
            qint64 code = 0;
            const QByteArrayView name = run.nameBytes(j);
            // A name never has more UTF-16 units than UTF-8 bytes: only a
            // long one is decoded to be measured.
            const bool fits = folderFits && (!fileLength_ || name.size() <= *fileLength_ ||
                                             storable(run.folder, run.nameOf(j), nullptr));
            KnownFiles::Entry* known =
                fits && folder != folders_.end() ? known_.find(folder->known, name) : nullptr;
            if (!fits) {
                state = FileState::Unstorable;
            } else if (known) {
                known->seen = true;
                code = known->code;
                state = !known->stamp.isKnown()          ? FileState::Unstamped
                        : known->stamp == run.stampOf(j) ? FileState::Unchanged
                                                         : FileState::Changed;
            }
            if (state == FileState::New || state == FileState::Changed) {
                toRead.emplace_back(r, j);
            }
            if (state == FileState::Changed) {
                changedCodes_.push_back(code);
            }
            plans.append({state, code});
        }
    }
    ReadAhead reader(qsizetype(toRead.size()), [&walk, &toRead](qsizetype i) {
        const auto [r, j] = toRead[size_t(i)];
        return walk.runs.at(r).pathOf(j);
    });

    bool open = false;
    int inBatch = 0;
    int batches = 0;
    QElapsedTimer batchOpen;
    qsizetype planned = 0;
    // One file; false to stop the run there.
    const auto step = [&](const WalkRun& run, qsizetype j) {
        const auto [state, code] = plans.at(planned++);
        // An unchanged file needs no string at all when no one is told.
        if (state == FileState::Unchanged && !progress) {
            ++summary_.present;
            return true;
        }
        const QString file = run.pathOf(j);
        if (progress && !progress(summary_.done(), summary_.found, file)) {
            summary_.cancelled = true;
            return false;
        }
        if (state == FileState::Unchanged) {
            ++summary_.present;
            return true;
        }
        const QString fileName = run.nameOf(j);
        const FileStamp& stamp = run.stampOf(j);
        if (state == FileState::Unstorable) {
            QString reason;
            storable(run.folder, fileName, &reason);
            skip(file, reason);
            return true;
        }
        if (!open) {
            if (!beginBatch()) {
                fail(errors_.take());
                return false;
            }
            open = true;
            batchOpen.start();
        }
        Folder& folder = folders_[run.folder];
        if (state == FileState::Unstamped) {
            // Catalogued before stamps were kept: taken as it is now.
            stamps_.append(fileStampValues(code, stamp));
            ++summary_.present;
            return true;
        }
        FileRead read = reader.next();
        if (read.file != file) {  // never expected: read it here, in step
            read = FileRead{.file = file};
            read.tags = readMusicFile(file, &read.reason);
        }
        const bool written = state == FileState::Changed
                                 ? update(read, fileName, folder, code, stamp)
                                 : catalogue(read, run.folder, fileName, folder, stamp);
        if (!written) {
            return false;
        }
        if (++inBatch % kPopulateBatch != 0) {
            return true;
        }
        // The first batch is committed at once, so the catalogue shows the
        // run early; later ones stay open for a moment's work: the pages each
        // commit must first copy aside are copied once for many more files.
        // The rows go to the engine as they come, so the batch's files are
        // not all held here.
        if (!flush()) {
            return false;
        }
        if (batches == 0 || inBatch >= kPopulateBatchMost ||
            batchOpen.elapsed() >= kPopulateBatchMs) {
            if (!commitBatch()) {
                return false;
            }
            inBatch = 0;
            ++batches;
            open = false;
        }
        return true;
    };
    bool going = true;
    for (qsizetype r = 0; going && r < walk.runs.size(); ++r) {
        for (qsizetype j = 0; going && j < walk.runs.at(r).size(); ++j) {
            going = step(walk.runs.at(r), j);
        }
    }
    if (open && !summary_.failed && flush() && commitBatch()) {
        open = false;
    }
    if (summary_.failed) {
        if (open) {
            rollbackBatch();
        }
        summary_.pending = 0;  // what was not committed is not stored
    }
    // What the catalogue holds under the folder and the walk did not find.
    if (!summary_.cancelled && !summary_.failed) {
        for (const KnownFiles::Entry& known : known_.entries()) {
            if (!known.seen) {
                summary_.missing.append({pathIn(knownFolders_.at(known.folder),
                                                QString::fromUtf8(known_.nameOf(known))),
                                         known.code});
            }
        }
        std::sort(
            summary_.missing.begin(), summary_.missing.end(),
            [](const PopulateMissing& a, const PopulateMissing& b) { return a.file < b.file; });
    }
    if (progress && !summary_.cancelled && !summary_.failed) {
        progress(summary_.done(), summary_.found, QString());
    }
    return summary_;
}

}  // namespace populate_run

using populate_run::Populator;

QStringList PopulateSummary::reasons() const {
    QStringList lines;
    for (const PopulateSkip& skip : skips) {
        lines.append(QFileInfo(skip.file).fileName() + QStringLiteral(": ") + skip.reason);
    }
    return lines;
}

PopulateSummary POPULATE_FOLDER(const QString& folder, const PopulateProgress& progress,
                                const PopulateWalkProgress& walking) {
    VORA* server = MYDATABASE();
    if (!server) {
        PopulateSummary failed;
        failed.failed = true;
        return failed;
    }
    Populator populator(server);
    if (!populator.isValid()) {
        PopulateSummary failed;
        failed.failed = true;
        return failed;
    }
    return populator.run(folder, progress, walking);
}

bool POPULATE_REMOVE_MISSING(const PopulateSummary& summary) {
    VORA* server = MYDATABASE();
    if (!server) {
        return false;
    }
    // A few hundred codes a statement keeps each one short.
    constexpr qsizetype kCodesPerStatement = 500;
    for (qsizetype i = 0; i < summary.missing.size(); i += kCodesPerStatement) {
        QStringList codes;
        for (const PopulateMissing& m : summary.missing.mid(i, kCodesPerStatement)) {
            codes.append(QString::number(m.code));
        }
        const QString in = QStringLiteral(" WHERE Music_Code IN (") + codes.join(QLatin1Char(',')) +
                           QLatin1Char(')');
        if (!server->QueryExecute(QStringLiteral("DELETE FROM Music") + in).toBool() ||
            !server->QueryExecute(QStringLiteral("DELETE FROM Music_File") + in).toBool()) {
            return false;
        }
    }
    return true;
}
