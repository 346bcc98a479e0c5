#include "app/Populate.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include "app/Catalogue.h"
#include "app/PopulateLookup.h"
#include "app/ReadAhead.h"
#include "framework/QueryLayer.h"
#include "framework/SqlValue.h"
#include "framework/Vora.h"
#include "platform/Messages.h"

namespace {

qint64 numberOf(const Value& cell) {
    return SQL2VALUE(cell, QStringLiteral("N")).toInt();
}

// The file system's names are stored exactly as they are, so the file is
// found again.
QString exactLiteral(const QString& text) {
    return C2SQL(Value(text), QStringLiteral("B"));
}

// The boxes the catalogue would show while the run writes: a refused file
// is skipped and the run goes on, so its reason belongs in the summary, not
// in a box per file.  Questions still reach the user.
class WriteErrors final : public platform::MessageSink {
public:
    WriteErrors() : previous_(platform::setMessageSink(this)) {}
    ~WriteErrors() override { platform::setMessageSink(previous_); }
    WriteErrors(const WriteErrors&) = delete;
    WriteErrors& operator=(const WriteErrors&) = delete;

    void showBox(platform::BoxIcon, const QString&, const QString& text) override {
        // The engine's words come first, before the statement they refused.
        const qsizetype query = text.indexOf(QStringLiteral(" Query : "));
        if (query >= 0 && last_.isEmpty()) {
            last_ = text.left(query).trimmed();
        } else if (last_.isEmpty()) {
            last_ = text.section(QLatin1Char('\n'), 0, 0).trimmed();
        }
    }
    bool askYesNo(const QString& title, const QString& text) override {
        return previous_ ? previous_->askYesNo(title, text) : false;
    }

    // The first error since the last take, and forgets it.
    QString take() {
        QString text = last_.isEmpty() ? QStringLiteral("the catalogue refused a write") : last_;
        last_.clear();
        return text;
    }

private:
    platform::MessageSink* previous_;
    QString last_;
};

// A folder: its "Path" row (code 0 until it is needed) and the file names
// already catalogued in it.
struct Folder {
    qint64 code = 0;
    QSet<QString> files{};
};

// A "Music" row read, not written yet.
struct PendingRow {
    QString file;
    QString values;  // the parenthesised value list
};

// Music rows per INSERT: the engine parses one statement for many rows.
constexpr int kRowsPerInsert = 50;

class Populator {
public:
    explicit Populator(VORA* server)
        : server_(server),
          music_(server->Get_oTable(QStringLiteral("Music"))),
          path_(server->Get_oTable(QStringLiteral("Path"))),
          artists_(server, QStringLiteral("Artist")),
          albums_(server, QStringLiteral("Album"), QStringLiteral("Album_Photo")),
          genres_(server, QStringLiteral("Genre")) {}

    bool isValid() const {
        return music_ && path_ && artists_.isValid() && albums_.isValid() && genres_.isValid();
    }

    PopulateSummary run(const QString& folder, const PopulateProgress& progress);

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

    // Every "Path" row once, by its exact name, and the files catalogued
    // under the root, in one statement each.
    void loadFolders(const QString& root);
    bool ensurePath(const QString& name, Folder& folder);
    // Whether the file can be stored (its names fit their columns); when
    // not, why, in `reason`.
    bool storable(const QString& folderName, const QString& fileName, QString* reason) const;
    // false when the catalogue refused a write.
    bool catalogue(const FileRead& read, const QString& folderName, const QString& fileName,
                   Folder& folder);
    // Writes the rows read since the last flush, in one statement; a row
    // the catalogue refuses alone is skipped with its reason.  false when
    // it took none of them.
    bool flush();
    bool beginBatch();
    bool commitBatch();
    // Whether the transaction begun is still open after a failed write.
    bool transactionAlive();
    qint64 connectionId();
    void rollbackBatch();

    VORA* server_;
    VORA_Table* music_;
    VORA_Table* path_;
    Lookup artists_;
    Lookup albums_;
    Lookup genres_;
    WriteErrors errors_;
    QHash<QString, Folder> folders_;
    QList<PendingRow> pending_;
    int written_ = 0;  // rows written in the open transaction
    qint64 batchConnection_ = -1;  // the server session the transaction lives in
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
        return true;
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
        return true;
    }
    const QString together = errors_.take();
    if (!transactionAlive()) {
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
            continue;
        }
        const QString why = errors_.take();
        --summary_.pending;
        if (!transactionAlive()) {
            summary_.pending -= int(rows.size() - i - 1);
            fail(why);
            return false;
        }
        skip(row.file, QStringLiteral("the catalogue refused it: ") + why);
    }
    return true;
}

bool Populator::transactionAlive() {
    if (server_->_cMotor_ == QLatin1String("SQLITE")) {
        // SQLite ends the transaction itself on some errors (a full disk):
        // a BEGIN is refused only inside one.
        DbConnection* connection = server_->_oDbConnection_.get();
        if (VORA_EXSQLITE(connection, QStringLiteral("begin transaction"))) {
            VORA_EXSQLITE(connection, QStringLiteral("rollback transaction"));
            return false;
        }
        errors_.take();
        return true;
    }
    // A server connection that was lost took its transaction with it, and
    // the next statement runs on a new one.
    return connectionId() == batchConnection_;
}

qint64 Populator::connectionId() {
    const Value rows = server_->QueryExecute(QStringLiteral("SELECT CONNECTION_ID()"));
    const ValueList& list = rows.toList();
    if (list.isEmpty()) {
        errors_.take();
        return -1;
    }
    return numberOf(list.first().toList().value(0));
}

bool Populator::beginBatch() {
    if (server_->_cMotor_ == QLatin1String("SQLITE")) {
        // Straight to the engine: QueryExecute would wrap the BEGIN itself
        // in a transaction.  Every statement it runs until the COMMIT then
        // joins this one.
        return VORA_EXSQLITE(server_->_oDbConnection_.get(), QStringLiteral("begin transaction"));
    }
    if (server_->_cMotor_ == QLatin1String("MYSQL")) {
        batchConnection_ = connectionId();
        return batchConnection_ >= 0 &&
               server_->QueryExecute(QStringLiteral("START TRANSACTION")).toBool();
    }
    return false;
}

bool Populator::commitBatch() {
    bool committed = false;
    if (server_->_cMotor_ == QLatin1String("SQLITE")) {
        committed =
            VORA_EXSQLITE(server_->_oDbConnection_.get(), QStringLiteral("commit transaction"));
    } else if (server_->_cMotor_ == QLatin1String("MYSQL")) {
        if (connectionId() != batchConnection_) {
            fail(QStringLiteral("The connection to the server was lost."));
            written_ = 0;
            return false;
        }
        committed = server_->QueryExecute(QStringLiteral("COMMIT")).toBool();
    }
    if (!committed) {
        const QString why = errors_.take();
        rollbackBatch();
        fail(why);
        return false;
    }
    // Only now are they stored.
    summary_.added += written_;
    summary_.pending -= written_;
    written_ = 0;
    return true;
}

void Populator::rollbackBatch() {
    if (server_->_cMotor_ == QLatin1String("SQLITE")) {
        VORA_EXSQLITE(server_->_oDbConnection_.get(), QStringLiteral("rollback transaction"));
    } else if (server_->_cMotor_ == QLatin1String("MYSQL")) {
        server_->QueryExecute(QStringLiteral("ROLLBACK"));
    }
    errors_.take();
    written_ = 0;
}

void Populator::loadFolders(const QString& root) {
    QHash<qint64, QString> names;
    const Value rows = path_->Select(QStringLiteral("Path_Code, Path_Name"), QString(),
                                     QStringLiteral("Path_Code"));
    for (const Value& row : rows.toList()) {
        const ValueList& cells = row.toList();
        const QString name = cells.value(1).toText();
        if (!folders_.contains(name)) {
            const qint64 code = numberOf(cells.value(0));
            folders_.insert(name, Folder{.code = code});
            names.insert(code, name);
        }
    }
    // The files of the root and of the folders under it: their names begin
    // with the root and a separator, which sort between these two bounds
    // (the byte after '/' is '0'), compared exactly on both engines.
    const QString under = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    const QString beyond = under.chopped(1) + QLatin1Char('0');
    const Value files = server_->QueryExecute(
        QStringLiteral("SELECT Music.Path_Code, Music.Filename FROM Music, Path WHERE "
                       "Music.Path_Code = Path.Path_Code AND (Path.Path_Name = ") +
        exactLiteral(root) + QStringLiteral(" OR (Path.Path_Name >= ") + exactLiteral(under) +
        QStringLiteral(" AND Path.Path_Name < ") + exactLiteral(beyond) + QStringLiteral("))"));
    for (const Value& row : files.toList()) {
        const ValueList& cells = row.toList();
        const auto name = names.constFind(numberOf(cells.value(0)));
        if (name != names.constEnd()) {
            folders_[*name].files.insert(cells.value(1).toText());
        }
    }
}

bool Populator::ensurePath(const QString& name, Folder& folder) {
    if (folder.code != 0) {
        return true;
    }
    const auto find = [&] {
        const Value rows = path_->Select(QStringLiteral("Path_Code"),
                                         QStringLiteral("Path_Name=") + exactLiteral(name),
                                         QStringLiteral("Path_Code"), qint64{1});
        return rows.toList().isEmpty() ? qint64{0}
                                       : numberOf(rows.toList().first().toList().value(0));
    };
    // A server may hold the folder since the run began (another user);
    // SQLite's rows were all read when the run began.
    if (server_->_cMotor_ != QLatin1String("SQLITE")) {
        folder.code = find();
    }
    if (folder.code == 0) {
        const QString insert =
            QStringLiteral("INSERT INTO Path(Path_Name) VALUES (") + exactLiteral(name) + ");";
        if (!path_->Write(insert)) {
            return false;
        }
        folder.code = find();
    }
    return folder.code != 0;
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

bool Populator::catalogue(const FileRead& read, const QString& folderName, const QString& fileName,
                          Folder& folder) {
    const std::optional<MusicFileTags>& tags = read.tags;
    if (!tags) {
        skip(read.file, read.reason);
        return true;
    }
    const qint64 artist = artists_.codeOf(tags->artist);
    const qint64 album = albums_.codeOf(tags->album);
    const qint64 genre = genres_.codeOf(tags->genre);
    if (artist < 0 || album < 0 || genre < 0 || !ensurePath(folderName, folder)) {
        fail(errors_.take());
        return false;
    }
    QString title = storedText(tags->title, titleLength_);
    if (title.isEmpty()) {
        title = storedText(QFileInfo(fileName).completeBaseName(), titleLength_);
    }
    const auto n = [](qint64 number) { return C2SQL(Value(number)); };
    const QStringList values = {C2SQL(Value(title)),
                                n(artist),
                                notEvaluated_,
                                n(genre),
                                n(album),
                                n(tags->track),
                                n(ruled(QStringLiteral("Year"), tags->year, years_)),
                                n(ruled(QStringLiteral("Bitrate"), tags->bitrate, bitrates_)),
                                n(musicFileType(fileName)),
                                C2SQL(Value(tags->channels != 1)),
                                emptyQuality_,
                                C2SQL(Value(storedText(tags->composer, composerLength_))),
                                n(folder.code),
                                exactLiteral(fileName),
                                today_,
                                C2SQL(Value(storedText(tags->comment, std::nullopt)))};
    pending_.append(
        {read.file, QLatin1Char('(') + values.join(QLatin1Char(',')) + QLatin1Char(')')});
    ++summary_.pending;
    if (pending_.size() >= kRowsPerInsert && !flush()) {
        return false;
    }
    if (!tags->cover.isEmpty() && album > 0 && !albums_.hasPhoto(album) &&
        !albums_.setPhoto(album, tags->cover)) {
        fail(errors_.take());
        return false;
    }
    return true;
}

PopulateSummary Populator::run(const QString& root, const PopulateProgress& progress) {
    QStringList unnamable;
    const QStringList files = findMusicFiles(root, &unnamable);
    summary_.found = int(files.size() + unnamable.size());
    for (const QString& file : unnamable) {
        skip(file, QStringLiteral("its name is not valid UTF-8"));
    }
    artists_.load();
    albums_.load();
    genres_.load();
    const QString cleanRoot = QDir::cleanPath(QFileInfo(root).absoluteFilePath());
    loadFolders(cleanRoot);
    today_ = C2SQL(VORA_DATE());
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
    const auto known = [this](const QString& folderName, const QString& fileName) {
        const auto it = folders_.constFind(folderName);
        return it != folders_.constEnd() && it->files.contains(fileName);
    };
    // Which files will be read, known before any is: those not catalogued
    // yet whose names can be stored.
    QStringList toRead;
    for (const QString& file : files) {
        const auto [folderName, fileName] = split(file);
        if (storable(folderName, fileName, nullptr) && !known(folderName, fileName)) {
            toRead.append(file);
        }
    }
    ReadAhead reader(toRead);

    bool open = false;
    int inBatch = 0;
    for (const QString& file : files) {
        if (progress && !progress(summary_.done(), summary_.found, file)) {
            summary_.cancelled = true;
            break;
        }
        const auto [folderName, fileName] = split(file);
        QString reason;
        if (!storable(folderName, fileName, &reason)) {
            skip(file, reason);
            continue;
        }
        if (known(folderName, fileName)) {
            ++summary_.present;
            continue;
        }
        if (!open) {
            if (!beginBatch()) {
                fail(errors_.take());
                break;
            }
            open = true;
        }
        FileRead read = reader.next();
        if (read.file != file) {  // never expected: read it here, in step
            read = FileRead{.file = file};
            read.tags = readMusicFile(file, &read.reason);
        }
        if (!catalogue(read, folderName, fileName, folders_[folderName])) {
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

PopulateSummary POPULATE_FOLDER(const QString& folder, const PopulateProgress& progress) {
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
    return populator.run(folder, progress);
}
