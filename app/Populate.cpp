#include "app/Populate.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <functional>

#include "app/Catalogue.h"
#include "app/PopulateRun.h"

namespace populate_run {

namespace {

// Engine steps between two calls while a statement runs: a few dozen rows,
// a call cheap next to them (the window repaints at its own rate).
constexpr int kStepsPerPulse = 1000;

// Calls back while the connection runs a statement, for as long as it lives.
class Pulse {
public:
    Pulse(DbConnection& connection, std::function<void()> callback) : connection_(connection) {
        connection_.setProgressHandler(kStepsPerPulse, std::move(callback));
    }
    ~Pulse() { connection_.setProgressHandler(0, {}); }
    Pulse(const Pulse&) = delete;
    Pulse& operator=(const Pulse&) = delete;

private:
    DbConnection& connection_;
};

}  // namespace

PopulateSummary Populator::run(const QString& root, const PopulateProgress& progress,
                               const PopulateWalkProgress& walking) {
    MusicWalk walk = walkMusicFiles(root, walking);
    const QStringList& files = walk.files;
    summary_.found = int(files.size() + walk.unnamable.size());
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
    // walk's last figures stay on show meanwhile, and a Cancel then stops
    // the run once they are read.
    if (walking) {
        bool stop = false;
        {
            const Pulse alive(*server_->_oDbConnection_, [&] {
                stop = !walking(walk.folders, int(files.size()), cleanRoot) || stop;
            });
            loadFolders(cleanRoot);
        }
        if (stop) {
            summary_.cancelled = true;
            return summary_;
        }
    } else {
        loadFolders(cleanRoot);
    }
    notEvaluated_ =
        C2SQL(Value(item(QStringLiteral("My_Rating"), QStringLiteral("Not Evaluated"))));
    emptyQuality_ = C2SQL(Value(item(QStringLiteral("Quality"), QString())));
    titleLength_ = length(music_, QStringLiteral("Music_Title"));
    composerLength_ = length(music_, QStringLiteral("Composer"));
    pathLength_ = length(path_, QStringLiteral("Path_Name"));
    fileLength_ = length(music_, QStringLiteral("Filename"));

    // The walk gives clean absolute paths: the folder is all before the last
    // separator.
    const auto split = [](const QString& file) {
        const qsizetype slash = file.lastIndexOf(QLatin1Char('/'));
        return std::pair{slash > 0 ? file.left(slash) : QStringLiteral("/"), file.mid(slash + 1)};
    };
    // What each file is to the catalogue, known before any is read: the
    // reader reads ahead only the new and the changed ones.
    const QList<FileStamp>& stamps = walk.stamps;
    QList<FileState> states;
    QSet<qint64> seen;
    QStringList toRead;
    states.reserve(files.size());
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString& file = files.at(i);
        const auto [folderName, fileName] = split(file);
        FileState state = FileState::New;
        const auto folder = folders_.constFind(folderName);
        const auto known = folder != folders_.constEnd() ? folder->files.constFind(fileName)
                                                         : QHash<QString, Known>::const_iterator();
        if (!storable(folderName, fileName, nullptr)) {
            state = FileState::Unstorable;
        } else if (folder != folders_.constEnd() && known != folder->files.constEnd()) {
            seen.insert(known->code);
            state = !known->stamp.isKnown()        ? FileState::Unstamped
                    : known->stamp == stamps.at(i) ? FileState::Unchanged
                                                   : FileState::Changed;
        }
        if (state == FileState::New || state == FileState::Changed) {
            toRead.append(file);
        }
        states.append(state);
    }
    ReadAhead reader(toRead);

    bool open = false;
    int inBatch = 0;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString& file = files.at(i);
        if (progress && !progress(summary_.done(), summary_.found, file)) {
            summary_.cancelled = true;
            break;
        }
        const FileState state = states.at(i);
        if (state == FileState::Unchanged) {
            ++summary_.present;
            continue;
        }
        const auto [folderName, fileName] = split(file);
        if (state == FileState::Unstorable) {
            QString reason;
            storable(folderName, fileName, &reason);
            skip(file, reason);
            continue;
        }
        if (!open) {
            if (!beginBatch()) {
                fail(errors_.take());
                break;
            }
            open = true;
        }
        Folder& folder = folders_[folderName];
        if (state == FileState::Unstamped) {
            // Catalogued before stamps were kept: taken as it is now.
            stamps_.append(fileStampValues(folder.files.value(fileName).code, stamps.at(i)));
            ++summary_.present;
            continue;
        }
        FileRead read = reader.next();
        if (read.file != file) {  // never expected: read it here, in step
            read = FileRead{.file = file};
            read.tags = readMusicFile(file, &read.reason);
        }
        const bool written =
            state == FileState::Changed
                ? update(read, fileName, folder, folder.files.value(fileName).code, stamps.at(i))
                : catalogue(read, folderName, fileName, folder, stamps.at(i));
        if (!written) {
            break;
        }
        if (++inBatch >= kPopulateBatch) {
            inBatch = 0;
            if (!flush() || !commitBatch()) {
                break;
            }
            open = false;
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
        for (auto folder = folders_.constBegin(); folder != folders_.constEnd(); ++folder) {
            for (auto known = folder->files.constBegin(); known != folder->files.constEnd();
                 ++known) {
                if (!seen.contains(known->code)) {
                    summary_.missing.append(
                        {folder.key() + QLatin1Char('/') + known.key(), known->code});
                }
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
