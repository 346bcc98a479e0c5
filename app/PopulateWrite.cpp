#include <QFileInfo>

#include <algorithm>

#include "app/Catalogue.h"
#include "app/PopulateRun.h"
#include "framework/QueryLayer.h"
#include "framework/SearchKeys.h"

namespace populate_run {

namespace {

const QString kMusicInsert = QStringLiteral(
    "INSERT INTO Music(Music_Title,Artist_Code,My_Rating,Genre_Code,Album_Code,"
    "Album_Track,Year,Bitrate,FileType,Stereo,Quality,Composer,Path_Code,"
    "Filename,Date_Registration,Comment) VALUES ");
constexpr qsizetype kMusicColumns = 16;
constexpr qsizetype kFilenameCell = 13;

QString valuesOf(const PendingRow& row) {
    QStringList literals;
    literals.reserve(row.cells.size());
    for (const Value& cell : row.cells) {
        literals.append(C2SQL(cell));
    }
    return QLatin1Char('(') + literals.join(QLatin1Char(',')) + QLatin1Char(')');
}

NamedStamp namedStampOf(const PendingRow& row) {
    return {row.pathCode, exactLiteral(row.cells.at(kFilenameCell).toText()), row.stamp};
}

}  // namespace

bool Populator::flush() {
    if (pending_.isEmpty()) {
        return writeStamps();
    }
    const QList<PendingRow> rows = std::exchange(pending_, {});
    if (auto* sqlite = dynamic_cast<SqliteConnection*>(server_->_oDbConnection_.get())) {
        return flushBound(*sqlite, rows) && writeStamps();
    }
    // A server is sent many rows in one statement: one round trip a batch.
    QStringList values;
    values.reserve(rows.size());
    for (const PendingRow& row : rows) {
        values.append(valuesOf(row));
    }
    if (server_->QueryExecute(kMusicInsert + values.join(QLatin1Char(',')) + QLatin1Char(';'))
            .toBool()) {
        written_ += int(rows.size());
        for (const PendingRow& row : rows) {
            newStamps_.append(namedStampOf(row));
        }
        return writeStamps();
    }
    if (!refusalSurvived(errors_.take(), rows.size())) {
        return false;
    }
    // One row may spoil the statement: each alone, to keep the others.  A
    // row the catalogue refuses while it still takes the others is skipped.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const PendingRow& row = rows.at(i);
        if (server_->QueryExecute(kMusicInsert + values.at(i) + QLatin1Char(';')).toBool()) {
            ++written_;
            newStamps_.append(namedStampOf(row));
            continue;
        }
        const QString why = errors_.take();
        --summary_.pending;
        if (!refusalSurvived(why, rows.size() - i - 1)) {
            return false;
        }
        skip(row.file, QStringLiteral("the catalogue refused it: ") + why);
    }
    return writeStamps();
}

SqliteConnection::Prepared* Populator::musicInsert(SqliteConnection& sqlite, qsizetype rows) {
    auto& prepared = musicInserts_[rows];
    if (!prepared) {
        const QString row = QLatin1Char('(') +
                            QStringList(kMusicColumns, QStringLiteral("?")).join(QLatin1Char(',')) +
                            QLatin1Char(')');
        prepared = sqlite.prepare(kMusicInsert + QStringList(rows, row).join(QLatin1Char(',')) +
                                  QStringLiteral(" RETURNING Music_Code, Path_Code, Filename"));
    }
    return prepared.get();
}

bool Populator::flushBound(SqliteConnection& sqlite, const QList<PendingRow>& rows) {
    // The rows are bound to a statement prepared once for their number, not
    // written out as text for the engine to parse again in every batch.
    // Many rows a statement still: the engine keeps a statement's undo of
    // the pages it changes (the trigger's and sixteen indexes') once for all
    // of its rows, which one row a statement multiplied tenfold.
    SqliteConnection::Prepared* together = musicInsert(sqlite, rows.size());
    if (!stampInsert_) {
        stampInsert_ = sqlite.prepare(QStringLiteral(
            "INSERT INTO Music_File(Music_Code,File_Size,File_Time) VALUES (?,?,?)"));
    }
    bool ran = false;
    bool stored = false;
    const bool cancelled = together && stampInsert_ && vora::runWatched(sqlite, false, [&] {
        ran = true;
        stored = storeBound(sqlite, *together, rows);
    });
    if (!ran) {  // not prepared, or the action was cancelled before
        summary_.pending -= int(rows.size());
        fail(cancelled || !together || !stampInsert_ ? errors_.take()
                                                     : QStringLiteral("the catalogue is busy"));
        return false;
    }
    return stored;
}

bool Populator::storeBound(SqliteConnection& sqlite, SqliteConnection::Prepared& together,
                           const QList<PendingRow>& rows) {
    // Seen as the one statement of many rows was.
    vora::observeStatement(together.text());
    vora::observeStatement(stampInsert_->text());
    // The engine gives each new row's code with the INSERT, by its folder
    // and name, so the stamp needs no look-up.
    QHash<std::pair<qint64, QString>, qint64> codes;
    const auto code = [&codes](const ValueList& row) {
        codes.insert({row.value(1).toInt(), row.value(2).toText()}, row.value(0).toInt());
        return true;
    };
    const auto stamp = [&](const PendingRow& row) {
        const Value& name = row.cells.at(kFilenameCell);  // blanks alone are stored empty
        const qint64 music = codes.value({row.pathCode, name.isEmpty() ? QString() : name.toText()});
        if (music <= 0 ||
            !sqlite.execute(*stampInsert_, {Value(music), Value(row.stamp.size),
                                            Value(row.stamp.time)})) {
            fail(errors_.take());
            return false;
        }
        ++written_;
        return true;
    };
    ValueList values;
    values.reserve(rows.size() * kMusicColumns);
    for (const PendingRow& row : rows) {
        values.append(row.cells);
    }
    if (sqlite.execute(together, values, code)) {
        return std::all_of(rows.cbegin(), rows.cend(), stamp);
    }
    if (!refusalSurvived(errors_.take(), rows.size())) {
        return false;
    }
    // One row may spoil the statement: each alone, to keep the others.
    SqliteConnection::Prepared* alone = musicInsert(sqlite, 1);
    for (qsizetype i = 0; alone && i < rows.size(); ++i) {
        const PendingRow& row = rows.at(i);
        if (sqlite.execute(*alone, row.cells, code)) {
            if (!stamp(row)) {
                return false;
            }
            continue;
        }
        const QString why = errors_.take();
        --summary_.pending;
        if (!refusalSurvived(why, rows.size() - i - 1)) {
            return false;
        }
        skip(row.file, QStringLiteral("the catalogue refused it: ") + why);
    }
    if (!alone) {
        fail(errors_.take());
        return false;
    }
    return true;
}

bool Populator::beginBatch() {
    DbConnection& connection = *server_->_oDbConnection_;
    batch_.emplace(connection);
    if (batch_->active()) {
        return true;
    }
    batch_.reset();
    // Begun right after a commit, nothing of the run is lost with the
    // connection: the server restarted, or ended the session.  Once more
    // on a new one, which the next statement opens.
    if (!connection.lost() || !pending_.isEmpty() || written_ + rewritten_ > 0) {
        return false;
    }
    errors_.take();
    batch_.emplace(connection);
    if (!batch_->active()) {
        batch_.reset();
        return false;
    }
    ++summary_.reconnected;
    return true;
}

bool Populator::commitBatch() {
    if (batch_ && written_ + rewritten_ > 0) {
        // The batch's songs are folded for the searches in its own
        // transaction, while the run shows its progress, rather than all at
        // the next search, which would wait for the whole run's songs.  A
        // fold that fails leaves them to that search.
        foldSearchKeysNow(server_);
    }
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

bool Populator::refusalSurvived(const QString& why, qsizetype stillPending) {
    if (batchAlive()) {
        return true;
    }
    summary_.pending -= int(stillPending);
    fail(why);
    return false;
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

DbConnection::ReadOutcome Populator::loadFolders(const QString& root, qsizetype expectedFiles,
                                                 qsizetype expectedBytes,
                                                 const std::function<bool()>& alive) {
    // The root and the folders under it: their names begin with the root
    // and a separator, which sort between these two bounds (the byte after
    // '/' is '0'), compared exactly on both engines.  The folders' names
    // come once, their files by the folder's code: a long name is not read
    // again for every file, and every cell keeps its column's type.  The
    // rows are taken one by one as the engine gives them, so a catalogue of
    // any size is never held as cells; nothing else is asked meanwhile (a
    // server allows no other statement while it streams).
    const QString under = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    const QString beyond = under.chopped(1) + QLatin1Char('0');
    const QString within = QStringLiteral(" WHERE Path.Path_Name = ") + exactLiteral(root) +
                           QStringLiteral(" OR (Path.Path_Name >= ") + exactLiteral(under) +
                           QStringLiteral(" AND Path.Path_Name < ") + exactLiteral(beyond) +
                           QLatin1Char(')');
    constexpr int kRowsPerCall = 500;
    int rows = 0;
    const auto going = [&] { return ++rows % kRowsPerCall != 0 || alive(); };
    QHash<qint64, quint32> byCode;  // a known folder's number by its code
    const auto paths = VORA_SELECTEACH(
        server_, QStringLiteral("SELECT Path.Path_Code, Path.Path_Name FROM Path") + within,
        [&](const ValueList& cells) {
            const QString name = cells.value(1).toText();
            Folder& folder = folders_[name];
            if (folder.code == 0) {  // the first of two rows of one name stored before
                folder.code = numberOf(cells.value(0));
                folder.known = quint32(knownFolders_.size());
                knownFolders_.append(name);
                byCode.insert(folder.code, folder.known);
            }
            return going();
        });
    if (paths != DbConnection::ReadOutcome::Done || byCode.isEmpty()) {
        return paths;
    }
    // A rescan finds about the files it catalogued: their room is taken
    // once, not doubled again and again as the rows come.
    known_.reserve(expectedFiles, expectedBytes);
    // A file catalogued before stamps were kept has no stamp row: its code
    // there reads 0 (SQLite gives 0 for a missing number, a server null).
    const auto files = VORA_SELECTEACH(
        server_,
        QStringLiteral("SELECT Music.Path_Code, Music.Filename, Music.Music_Code, "
                       "Music_File.Music_Code, Music_File.File_Size, Music_File.File_Time FROM "
                       "Music JOIN Path ON Music.Path_Code = Path.Path_Code LEFT JOIN Music_File "
                       "ON Music_File.Music_Code = Music.Music_Code") +
            within,
        [&](const ValueList& cells) {
            const auto folder = byCode.constFind(numberOf(cells.value(0)));
            if (folder != byCode.constEnd()) {
                const bool stamped = numberOf(cells.value(3)) != 0;
                known_.add(*folder, cells.value(1).toText().toUtf8(), numberOf(cells.value(2)),
                           stamped ? FileStamp{numberOf(cells.value(4)), numberOf(cells.value(5))}
                                   : FileStamp{});
            }
            return going();
        });
    known_.seal();
    return files;
}

bool Populator::ensurePath(const QString& name, Folder& folder) {
    if (folder.code != 0) {
        return true;
    }
    // The engine gives the new row's code with the INSERT.  It may refuse
    // it as there already: another user stored it since the run began.
    if (pathInsert_.run({Value(name)})) {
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

std::optional<QList<std::pair<QString, Value>>> Populator::rowOf(const MusicFileTags& tags,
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
    const auto n = [](qint64 number) { return Value(number); };
    const QStringList& c = tagColumns();
    return QList<std::pair<QString, Value>>{
        {c[0], Value(title)},
        {c[1], n(artist)},
        {c[2], n(genre)},
        {c[3], n(album)},
        {c[4], n(tags.track)},
        {c[5], n(ruled(QStringLiteral("Year"), tags.year, years_))},
        {c[6], n(ruled(QStringLiteral("Bitrate"), tags.bitrate, bitrates_))},
        {c[7], n(musicFileType(fileName))},
        // Unknown channels keep the form's default, stereo.
        {c[8], Value(tags.channels != 1)},
        {c[9], Value(storedText(tags.composer, composerLength_))},
        {c[10], n(folder.code)}};
}

const QStringList& Populator::tagColumns() {
    static const QStringList columns = {
        QStringLiteral("Music_Title"), QStringLiteral("Artist_Code"), QStringLiteral("Genre_Code"),
        QStringLiteral("Album_Code"),  QStringLiteral("Album_Track"), QStringLiteral("Year"),
        QStringLiteral("Bitrate"),     QStringLiteral("FileType"),    QStringLiteral("Stereo"),
        QStringLiteral("Composer"),    QStringLiteral("Path_Code")};
    return columns;
}

namespace {

// Whether a value read from a file is what the row holds already.  Only a
// sure "yes" counts: anything else is written.
bool sameAsStored(const Value& stored, const Value& fresh) {
    if (fresh.isText()) {
        return stored.isText() && stored.toText() == fresh.toText();
    }
    if (fresh.isLogical()) {
        return (stored.isLogical() && stored.toBool() == fresh.toBool()) ||
               (stored.isInteger() && stored.toInt() == (fresh.toBool() ? 1 : 0));
    }
    return fresh.isInteger() && stored.isInteger() && stored.toInt() == fresh.toInt();
}

}  // namespace

const ValueList* Populator::storedTagsOf(qint64 code, bool* failed) {
    if (const auto known = storedTags_.constFind(code); known != storedTags_.constEnd()) {
        return &*known;
    }
    // Read with the last few hundred, and gone since (another user deleted it).
    const auto first = changedCodes_.begin();
    const auto read = first + qsizetype(changedFrom_);
    if (std::find(first + qsizetype(chunkFrom_), read, code) != read) {
        return nullptr;
    }
    // The changed files come in the order of the list: the next few hundred
    // from this one on, in one statement, in place of the last ones.
    const auto at = std::find(read, changedCodes_.end(), code);
    if (at == changedCodes_.end()) {
        return nullptr;
    }
    constexpr size_t kCodesPerStatement = 500;
    changedFrom_ = size_t(at - first);
    chunkFrom_ = changedFrom_;
    const size_t end = std::min(changedCodes_.size(), changedFrom_ + kCodesPerStatement);
    QStringList listed;
    for (size_t i = changedFrom_; i < end; ++i) {
        listed.append(QString::number(changedCodes_[i]));
    }
    storedTags_.clear();
    const auto outcome =
        VORA_SELECTEACH(server_,
                        QStringLiteral("SELECT Music_Code,") + tagColumns().join(QLatin1Char(',')) +
                            QStringLiteral(" FROM Music WHERE Music_Code IN (") +
                            listed.join(QLatin1Char(',')) + QLatin1Char(')'),
                        [&](const ValueList& cells) {
                            storedTags_.insert(numberOf(cells.value(0)), cells.mid(1));
                            return true;
                        });
    changedFrom_ = end;
    if (outcome != DbConnection::ReadOutcome::Done) {
        *failed = true;
        return nullptr;
    }
    const auto known = storedTags_.constFind(code);
    return known != storedTags_.constEnd() ? &*known : nullptr;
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
    ValueList values;
    for (const auto& [column, value] : *row) {
        values.append(value);
    }
    if (today_.isNull()) {  // asked of the engine, so only when a row is new
        today_ = VORA_DATE();
    }
    // In the order of the INSERT's columns.
    ValueList cells = {values[0],     values[1], notEvaluated_,    values[2],
                       values[3],     values[4], values[5],        values[6],
                       values[7],     values[8], emptyQuality_,    values[9],
                       values[10],    Value(fileName), today_,
                       Value(storedText(tags->comment, std::nullopt))};
    pending_.append({read.file, std::move(cells), folder.code, stamp});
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
    // Only the columns whose values changed are written: a retitled song
    // rewrites its title and the title's index, not the sixteen indexes of
    // every tag column.  One statement for each set of changed columns, on
    // SQLite parsed once for the run.
    bool failed = false;
    const ValueList* stored = storedTagsOf(code, &failed);
    if (failed) {
        fail(errors_.take());
        return false;
    }
    quint32 changed = 0;
    ValueList values;
    values.reserve(row->size() + 1);
    for (qsizetype i = 0; i < row->size(); ++i) {
        const Value& value = row->at(i).second;
        if (!stored || i >= stored->size() || !sameAsStored(stored->at(i), value)) {
            changed |= 1u << i;
            values.append(value);
        }
    }
    if (changed != 0) {
        auto update = musicUpdates_.find(changed);
        if (update == musicUpdates_.end()) {
            QStringList sets;
            for (qsizetype i = 0; i < row->size(); ++i) {
                if (changed & (1u << i)) {
                    sets.append(row->at(i).first + QStringLiteral("=?"));
                }
            }
            update =
                musicUpdates_
                    .try_emplace(changed, server_,
                                 QStringLiteral("UPDATE Music SET ") + sets.join(QLatin1Char(',')) +
                                     QStringLiteral(" WHERE Music_Code=?"))
                    .first;
        }
        values.append(Value(code));
        if (!update->second.run(values)) {
            fail(errors_.take());
            return false;
        }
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

}  // namespace populate_run
