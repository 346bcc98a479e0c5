#pragma once

// The run behind POPULATE_FOLDER (Populate.h), for its own files only: the
// walk and the order of the work in Populate.cpp, the catalogue's side
// (batches, rows, stamps) in PopulateWrite.cpp.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/FileStamps.h"
#include "app/MusicFiles.h"
#include "app/Populate.h"
#include "app/PopulateBound.h"
#include "app/PopulateKnown.h"
#include "app/PopulateLookup.h"
#include "app/ReadAhead.h"
#include "app/WriteErrors.h"
#include "framework/SqlValue.h"
#include "framework/SqliteConnection.h"
#include "framework/Transaction.h"
#include "framework/Vora.h"

namespace populate_run {

inline qint64 numberOf(const Value& cell) {
    // Most cells come typed; the general conversion is for the others.
    return cell.isNumber() ? qint64(cell.toInt()) : SQL2VALUE(cell, QStringLiteral("N")).toInt();
}

// The file system's names are stored exactly as they are, so the file is
// found again.
inline QString exactLiteral(const QString& text) {
    return C2SQL(Value(text), QStringLiteral("B"));
}

// A folder: its "Path" row (code 0 until it is needed) and, when it had
// one when the run began, its number among the known files' folders.
struct Folder {
    static constexpr quint32 kNotKnown = 0xffffffff;
    qint64 code = 0;
    quint32 known = kNotKnown;
};

// A "Music" row read, not written yet.
struct PendingRow {
    QString file;
    ValueList cells;  // in the order of the INSERT's columns
    qint64 pathCode = 0;
    FileStamp stamp{};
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
          genres_(server, errors_, QStringLiteral("Genre")),
          pathInsert_(server, QStringLiteral("INSERT INTO Path(Path_Name) VALUES (?)")) {}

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
    // names, with the files catalogued in each and their stamps: two
    // statements, however many folders the catalogue knows, their rows
    // taken as they come.  `alive` is asked every few hundred rows; false
    // stops the reading.  `expected` is about how many files and name bytes
    // there may be (the walk's), to take their room at once.
    DbConnection::ReadOutcome loadFolders(const QString& root, qsizetype expectedFiles,
                                          qsizetype expectedBytes,
                                          const std::function<bool()>& alive);
    bool ensurePath(const QString& name, Folder& folder);
    // Whether the file can be stored (its names fit their columns); when
    // not, why, in `reason`.
    bool storable(const QString& folderName, const QString& fileName, QString* reason) const;
    // The row's values from the file's tags, by "Music" column; empty when
    // a lookup could not be stored.
    std::optional<QList<std::pair<QString, Value>>> rowOf(const MusicFileTags& tags,
                                                          const QString& fileName,
                                                          Folder& folder);
    // The "Music" columns the tags give, in the order rowOf() gives them.
    static const QStringList& tagColumns();
    // The tag columns of a changed file's row as they are, for update() to
    // write only what changed; null when the row is not there.  Read a few
    // hundred files at a time, in one statement, so a run that finds every
    // file changed never holds them all.  `failed` when the engine refused.
    const ValueList* storedTagsOf(qint64 code, bool* failed);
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
    // The same on SQLite: the rows and their stamps bound to statements the
    // engine parsed once for the run.
    bool flushBound(SqliteConnection& sqlite, const QList<PendingRow>& rows);
    bool storeBound(SqliteConnection& sqlite, SqliteConnection::Prepared& together,
                    const QList<PendingRow>& rows);
    // The INSERT of that many "Music" rows, which gives their codes; null
    // when the engine refuses it.
    SqliteConnection::Prepared* musicInsert(SqliteConnection& sqlite, qsizetype rows);
    // false when the catalogue takes no transaction; a connection lost since
    // the last commit is opened again once.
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
    // After the catalogue refused a statement of the batch: true while the
    // batch lives on; otherwise the run stops with the reason and the rows
    // still to write (stillPending) are no longer counted as pending.
    bool refusalSurvived(const QString& why, qsizetype stillPending);

    VORA* server_;
    VORA_Table* music_;
    VORA_Table* path_;
    WriteErrors errors_;
    Lookup artists_;
    Lookup albums_;
    Lookup genres_;
    BoundStatement pathInsert_;
    std::optional<Transaction> batch_;
    QHash<QString, Folder> folders_;
    KnownFiles known_;                           // every known folder's catalogued files
    QStringList knownFolders_;                   // those folders' names, by their number
    // A changed file's row, by the set of columns that changed (one bit each,
    // in the order of tagColumns()).
    std::map<quint32, BoundStatement> musicUpdates_;
    // The changed files' rows, in the order the run reaches them, and the
    // tag columns of those read last, by code.
    std::vector<qint64> changedCodes_;
    size_t chunkFrom_ = 0;    // the first of those read last
    size_t changedFrom_ = 0;  // the first not read yet
    QHash<qint64, ValueList> storedTags_;
    QList<PendingRow> pending_;
    int written_ = 0;              // rows written in the open transaction
    int rewritten_ = 0;            // rows updated in the open transaction
    QList<NamedStamp> newStamps_;  // of the rows written, not stamped yet
    QStringList stamps_;           // of known rows, not written yet
    QHash<int, bool> years_;
    QHash<int, bool> bitrates_;
    // Values and lengths that stay the same for every file of a run.
    Value today_;
    Value notEvaluated_;
    Value emptyQuality_;
    std::optional<int> titleLength_;
    std::optional<int> composerLength_;
    std::optional<int> pathLength_;
    std::optional<int> fileLength_;
    PopulateSummary summary_;
    // SQLite's statements for new rows, by their number, and for a stamp:
    // each prepared at its first use.
    std::map<qsizetype, std::unique_ptr<SqliteConnection::Prepared>> musicInserts_;
    std::unique_ptr<SqliteConnection::Prepared> stampInsert_;
};

}  // namespace populate_run
