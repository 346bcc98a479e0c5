#include "app/Populate.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include "app/Catalogue.h"
#include "app/FileStamps.h"
#include "app/PopulateLookup.h"
#include "app/ReadAhead.h"
#include "app/WriteErrors.h"
#include "framework/QueryLayer.h"
#include "framework/SqlValue.h"
#include "framework/Transaction.h"
#include "framework/Vora.h"

#include <optional>

namespace {

qint64 numberOf(const Value& cell) {
    return SQL2VALUE(cell, QStringLiteral("N")).toInt();
}

// The file system's names are stored exactly as they are, so the file is
// found again.
QString exactLiteral(const QString& text) {
    return C2SQL(Value(text), QStringLiteral("B"));
}

// A folder: its "Path" row (code 0 until it is needed) and the file names
// already catalogued in it.
struct Known {
    qint64 code = 0;    // its "Music" row
    FileStamp stamp{};  // as stored; unknown for rows catalogued before stamps
};
struct Folder {
    qint64 code = 0;
    QHash<QString, Known> files{};
};

// A "Music" row read, not written yet.
struct PendingRow {
    QString file;
    QString values;  // the parenthesised value list
    NamedStamp stamp{};
};

// What the walk found a file to be, against the catalogue.
enum class FileState { New, Unchanged, Unstamped, Changed, Unstorable };

// Music rows per INSERT: the engine parses one statement for many rows.
constexpr int kRowsPerInsert = 50;

class Populator {
public:
    explicit Populator(VORA* server)
        : server_(server),
          music_(server->Get_oTable(QStringLiteral("Music"))),
          path_(server->Get_oTable(QStringLiteral("Path"))),
          artists_(server, errors_, QStringLiteral("Artist")),
          albums_(server, errors_, QStringLiteral("Album"), QStringLiteral("Album_Photo")),
          genres_(server, errors_, QStringLiteral("Genre")) {}

    bool isValid() const {
        return music_ && path_ && server_->_oDbConnection_ && artists_.isValid() &&
               albums_.isValid() && genres_.isValid();
    }

    PopulateSummary run(const QString& folder, const PopulateProgress& progress,
                        const PopulateWalkProgress& walking);

private:
    void skip(const QString& file, const QString& reason) {
        ++summary_.skipped;
        summary_.skips.append({file, reason});
    }
    void fail(const QString& why) {
        summary_.failed = true;
        if (summary_.failure.isEmpty()) {
            summary_.failure = why;
        }
    }
    int item(const QString& field, const QString& caption) const {
        const VORA_Field* f = music_->Field(field);
        return f ? int(f->_aItems_.indexOf(caption)) + 1 : 0;
    }
    std::optional<int> length(VORA_Table* table, const QString& field) const {
        const VORA_Field* f = table->Field(field);
        return f ? f->_nLen_ : std::nullopt;
    }
    // The declaration's own rule for the field, asked once per value.
    int ruled(const QString& field, int value, QHash<int, bool>& known) const {
        if (value == 0) {
            return 0;
        }
        auto it = known.constFind(value);
        if (it == known.constEnd()) {
            const VORA_Field* f = music_->Field(field);
            it = known.insert(value, !f || !f->_bValid_ || f->_bValid_(Value(value)));
        }
        return *it ? value : 0;
    }

    // The "Path" rows of the root and the folders under it, by their exact
    // names, with the files catalogued in each and their stamps: one
    // statement, however many folders the catalogue knows.
    void loadFolders(const QString& root);
    bool ensurePath(const QString& name, Folder& folder);
    // Whether the file can be stored (its names fit their columns); when
    // not, why, in `reason`.
    bool storable(const QString& folderName, const QString& fileName, QString* reason) const;
    // The row's values from the file's tags, as "Music" columns; empty
    // when a lookup could not be stored.
    std::optional<QList<std::pair<QString, QString>>> rowOf(const MusicFileTags& tags,
                                                            const QString& fileName,
                                                            Folder& folder);
    // false when the catalogue refused a write.
    bool catalogue(const FileRead& read, const QString& folderName, const QString& fileName,
                   Folder& folder, const FileStamp& stamp);
    // A changed file: its tags' columns rewritten, the user's own (rating,
    // quality, comment, registration date) kept.
    bool update(const FileRead& read, const QString& fileName, Folder& folder, qint64 code,
                const FileStamp& stamp);
    // The stamps not written yet.
    bool writeStamps();
    // Writes the rows read since the last flush, in one statement; a row
    // the catalogue refuses alone is skipped with its reason.  false when
    // it took none of them.
    bool flush();
    bool beginBatch();
    bool commitBatch();
    // What the transaction held is gone.
    void forgetBatch();
    void rollbackBatch();
    // Whether the batch's transaction survived a refused statement: SQLite
    // ends it itself on a full disk, and a server that dropped the
    // connection took it along (the connection then refuses every
    // statement until the transaction's end, which a probe shows).
    bool batchAlive();

    VORA* server_;
    VORA_Table* music_;
    VORA_Table* path_;
    WriteErrors errors_;
    Lookup artists_;
    Lookup albums_;
    Lookup genres_;
    std::optional<Transaction> batch_;
    QHash<QString, Folder> folders_;
    QList<PendingRow> pending_;
    int written_ = 0;              // rows written in the open transaction
    int rewritten_ = 0;            // rows updated in the open transaction
    QList<NamedStamp> newStamps_;  // of the rows written, not stamped yet
    QStringList stamps_;           // of known rows, not written yet
    QHash<int, bool> years_;
    QHash<int, bool> bitrates_;
    // Literals and lengths that stay the same for every file of a run.
    QString today_;
    QString notEvaluated_;
    QString emptyQuality_;
    std::optional<int> titleLength_;
    std::optional<int> composerLength_;
    std::optional<int> pathLength_;
    std::optional<int> fileLength_;
    PopulateSummary summary_;
};

bool Populator::flush() {
    if (pending_.isEmpty()) {
        return writeStamps();
    }
    const QString insert = QStringLiteral(
        "INSERT INTO Music(Music_Title,Artist_Code,My_Rating,Genre_Code,Album_Code,"
        "Album_Track,Year,Bitrate,FileType,Stereo,Quality,Composer,Path_Code,"
        "Filename,Date_Registration,Comment) VALUES ");
    const QList<PendingRow> rows = std::exchange(pending_, {});
    QStringList values;
    for (const PendingRow& row : rows) {
        values.append(row.values);
    }
    if (server_->QueryExecute(insert + values.join(QLatin1Char(',')) + QLatin1Char(';')).toBool()) {
        written_ += int(rows.size());
        for (const PendingRow& row : rows) {
            newStamps_.append(row.stamp);
        }
        return writeStamps();
    }
    const QString together = errors_.take();
    if (!batchAlive()) {
        summary_.pending -= int(rows.size());
        fail(together);
        return false;
    }
    // One row may spoil the statement: each alone, to keep the others.  A
    // row the catalogue refuses while it still takes the others is skipped.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const PendingRow& row = rows.at(i);
        if (server_->QueryExecute(insert + row.values + QLatin1Char(';')).toBool()) {
            ++written_;
            newStamps_.append(row.stamp);
            continue;
        }
        const QString why = errors_.take();
        --summary_.pending;
        if (!batchAlive()) {
            summary_.pending -= int(rows.size() - i - 1);
            fail(why);
            return false;
        }
        skip(row.file, QStringLiteral("the catalogue refused it: ") + why);
    }
    return writeStamps();
}

bool Populator::beginBatch() {
    batch_.emplace(*server_->_oDbConnection_);
    if (!batch_->active()) {
        batch_.reset();
        return false;
    }
    return true;
}

bool Populator::commitBatch() {
    const bool stored = batch_ && batch_->commit();
    batch_.reset();
    if (!stored) {
        forgetBatch();
        fail(errors_.take());
        return false;
    }
    // Only now are they stored.
    summary_.added += written_;
    summary_.updated += rewritten_;
    summary_.pending -= written_ + rewritten_;
    written_ = 0;
    rewritten_ = 0;
    return true;
}

void Populator::rollbackBatch() {
    batch_.reset();
    errors_.take();
    forgetBatch();
}

bool Populator::batchAlive() {
    DbConnection* connection = server_->_oDbConnection_.get();
    if (!connection->inTransaction()) {
        return false;
    }
    if (server_->_cMotor_ == QLatin1String("SQLITE")) {
        return true;
    }
    const bool answered = !connection->select(QStringLiteral("SELECT 1")).toList().isEmpty();
    errors_.take();
    return answered;
}

void Populator::forgetBatch() {
    written_ = 0;
    rewritten_ = 0;
    newStamps_.clear();
    stamps_.clear();
}

void Populator::loadFolders(const QString& root) {
    // The root and the folders under it: their names begin with the root
    // and a separator, which sort between these two bounds (the byte after
    // '/' is '0'), compared exactly on both engines.
    const QString under = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    const QString beyond = under.chopped(1) + QLatin1Char('0');
    const Value rows = server_->QueryExecute(
        QStringLiteral("SELECT Path.Path_Code, Path.Path_Name, Music.Filename, Music.Music_Code, "
                       "Music_File.File_Size, Music_File.File_Time FROM Path LEFT JOIN Music ON "
                       "Music.Path_Code = Path.Path_Code LEFT JOIN Music_File ON "
                       "Music_File.Music_Code = Music.Music_Code WHERE Path.Path_Name = ") +
        exactLiteral(root) + QStringLiteral(" OR (Path.Path_Name >= ") + exactLiteral(under) +
        QStringLiteral(" AND Path.Path_Name < ") + exactLiteral(beyond) + QLatin1Char(')'));
    for (const Value& row : rows.toList()) {
        const ValueList& cells = row.toList();
        const qint64 pathCode = numberOf(cells.value(0));
        Folder& folder = folders_[cells.value(1).toText()];
        if (folder.code == 0) {
            folder.code = pathCode;
        } else if (folder.code != pathCode) {
            continue;  // the first of two rows of one name stored before
        }
        if (cells.value(3).isNull()) {
            continue;  // a folder without files
        }
        const Value size = cells.value(4);
        folder.files.insert(cells.value(2).toText(),
                            Known{.code = numberOf(cells.value(3)),
                                  .stamp = size.isNull() ? FileStamp{}
                                                         : FileStamp{numberOf(size),
                                                                     numberOf(cells.value(5))}});
    }
}

bool Populator::ensurePath(const QString& name, Folder& folder) {
    if (folder.code != 0) {
        return true;
    }
    // The engine gives the new row's code with the INSERT.  It may refuse
    // it as there already: another user stored it since the run began.
    const QString insert =
        QStringLiteral("INSERT INTO Path(Path_Name) VALUES (") + exactLiteral(name) + ");";
    if (path_->Write(insert)) {
        folder.code = server_->_oDbConnection_->lastInsertId();
    } else {
        const Value rows = path_->Select(QStringLiteral("Path_Code"),
                                         QStringLiteral("Path_Name=") + exactLiteral(name),
                                         QStringLiteral("Path_Code"), qint64{1});
        if (!rows.toList().isEmpty()) {
            folder.code = numberOf(rows.toList().first().toList().value(0));
            errors_.take();  // the refusal was no fault
        }
    }
    return folder.code > 0;
}

bool Populator::storable(const QString& folderName, const QString& fileName,
                         QString* reason) const {
    if (pathLength_ && folderName.size() > *pathLength_) {
        if (reason) {
            *reason =
                QStringLiteral("its folder's name is longer than %1 characters").arg(*pathLength_);
        }
        return false;
    }
    if (fileLength_ && fileName.size() > *fileLength_) {
        if (reason) {
            *reason = QStringLiteral("its name is longer than %1 characters").arg(*fileLength_);
        }
        return false;
    }
    return true;
}

std::optional<QList<std::pair<QString, QString>>> Populator::rowOf(const MusicFileTags& tags,
                                                                   const QString& fileName,
                                                                   Folder& folder) {
    const qint64 artist = artists_.codeOf(tags.artist);
    const qint64 album = albums_.codeOf(tags.album);
    const qint64 genre = genres_.codeOf(tags.genre);
    if (artist < 0 || album < 0 || genre < 0) {
        return std::nullopt;
    }
    if (!tags.cover.isEmpty() && album > 0 && !albums_.hasPhoto(album) &&
        !albums_.setPhoto(album, tags.cover)) {
        return std::nullopt;
    }
    QString title = storedText(tags.title, titleLength_);
    if (title.isEmpty()) {
        title = storedText(QFileInfo(fileName).completeBaseName(), titleLength_);
    }
    const auto n = [](qint64 number) { return C2SQL(Value(number)); };
    return QList<std::pair<QString, QString>>{
        {QStringLiteral("Music_Title"), C2SQL(Value(title))},
        {QStringLiteral("Artist_Code"), n(artist)},
        {QStringLiteral("Genre_Code"), n(genre)},
        {QStringLiteral("Album_Code"), n(album)},
        {QStringLiteral("Album_Track"), n(tags.track)},
        {QStringLiteral("Year"), n(ruled(QStringLiteral("Year"), tags.year, years_))},
        {QStringLiteral("Bitrate"), n(ruled(QStringLiteral("Bitrate"), tags.bitrate, bitrates_))},
        {QStringLiteral("FileType"), n(musicFileType(fileName))},
        // Unknown channels keep the form's default, stereo.
        {QStringLiteral("Stereo"), C2SQL(Value(tags.channels != 1))},
        {QStringLiteral("Composer"), C2SQL(Value(storedText(tags.composer, composerLength_)))},
        {QStringLiteral("Path_Code"), n(folder.code)}};
}

bool Populator::catalogue(const FileRead& read, const QString& folderName, const QString& fileName,
                          Folder& folder, const FileStamp& stamp) {
    const std::optional<MusicFileTags>& tags = read.tags;
    if (!tags) {
        skip(read.file, read.reason);
        return true;
    }
    const auto row = ensurePath(folderName, folder) ? rowOf(*tags, fileName, folder) : std::nullopt;
    if (!row) {
        fail(errors_.take());
        return false;
    }
    QStringList values;
    for (const auto& [column, value] : *row) {
        values.append(value);
    }
    if (today_.isEmpty()) {  // asked of the engine, so only when a row is new
        today_ = C2SQL(VORA_DATE());
    }
    // In the order of the INSERT's columns.
    const QStringList ordered = {
        values[0],     values[1],
        notEvaluated_, values[2],
        values[3],     values[4],
        values[5],     values[6],
        values[7],     values[8],
        emptyQuality_, values[9],
        values[10],    exactLiteral(fileName),
        today_,        C2SQL(Value(storedText(tags->comment, std::nullopt)))};
    pending_.append({read.file,
                     QLatin1Char('(') + ordered.join(QLatin1Char(',')) + QLatin1Char(')'),
                     NamedStamp{folder.code, exactLiteral(fileName), stamp}});
    ++summary_.pending;
    return pending_.size() < kRowsPerInsert || flush();
}

bool Populator::update(const FileRead& read, const QString& fileName, Folder& folder, qint64 code,
                       const FileStamp& stamp) {
    if (!read.tags) {
        skip(read.file, read.reason);
        return true;
    }
    const auto row = rowOf(*read.tags, fileName, folder);
    if (!row) {
        fail(errors_.take());
        return false;
    }
    QStringList sets;
    for (const auto& [column, value] : *row) {
        sets.append(column + QLatin1Char('=') + value);
    }
    if (!server_
             ->QueryExecute(QStringLiteral("UPDATE Music SET ") + sets.join(QLatin1Char(',')) +
                            QStringLiteral(" WHERE Music_Code=") + C2SQL(Value(code)))
             .toBool()) {
        fail(errors_.take());
        return false;
    }
    stamps_.append(fileStampValues(code, stamp));
    ++rewritten_;
    ++summary_.pending;
    return true;
}

bool Populator::writeStamps() {
    const QList<NamedStamp> named = std::exchange(newStamps_, {});
    const QStringList known = std::exchange(stamps_, {});
    if ((!named.isEmpty() && !server_->QueryExecute(insertFileStampsByName(named)).toBool()) ||
        (!known.isEmpty() && !server_->QueryExecute(replaceFileStamps(known)).toBool())) {
        fail(errors_.take());
        return false;
    }
    return true;
}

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
    loadFolders(cleanRoot);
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

}  // namespace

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
