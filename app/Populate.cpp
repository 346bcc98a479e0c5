#include "app/Populate.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "app/Catalogue.h"
#include "app/CatalogueCallbacks.h"
#include "framework/QueryLayer.h"
#include "framework/SqlValue.h"
#include "framework/Vora.h"

namespace {

QString rightTrimmed(QString text) {
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == QLatin1Char(' ')) {
        --n;
    }
    text.truncate(n);
    return text;
}

// A tag as the catalogue stores it: outer blanks gone, a double quote as the
// single quote every stored text has instead (C2SQL), no control
// characters, cut to the column's length.
QString storedText(const QString& tag, std::optional<int> length) {
    QString text = tag;
    for (QChar& c : text) {
        if (c.category() == QChar::Other_Control) {
            c = QLatin1Char(' ');
        }
    }
    text = text.trimmed();
    text.replace(QLatin1Char('"'), QLatin1Char('\''));
    if (length && text.size() > *length) {
        text.truncate(*length);
        if (!text.isEmpty() && text.back().isHighSurrogate()) {
            text.chop(1);
        }
        text = text.trimmed();
    }
    return text;
}

// How names are matched: ignoring case (the stored text has no outer blanks).
QString nameKey(const QString& name) {
    return name.trimmed().toCaseFolded();
}

qint64 numberOf(const Value& cell) {
    return SQL2VALUE(cell, QStringLiteral("N")).toInt();
}

// The file system's names are stored exactly as they are, so the file is
// found again: the text literal would turn a double quote into a single one.
QString exactLiteral(const QString& text) {
    return C2SQL(Value(text), QStringLiteral("B"));
}

// A lookup table (Artist, Album, Genre): rows found by name ignoring case
// and outer blanks, or created.
class Lookup {
public:
    Lookup(VORA* server, const QString& tableName, const QString& photoField = QString())
        : table_(server->Get_oTable(tableName)),
          key_(tableName + QStringLiteral("_Code")),
          name_(tableName + QStringLiteral("_Name")),
          photo_(photoField),
          exactEngine_(server->_cMotor_ == QLatin1String("SQLITE")) {
        if (const VORA_Field* f = table_ ? table_->Field(name_) : nullptr) {
            length_ = f->_nLen_;
        }
    }

    bool isValid() const { return table_ != nullptr; }
    VORA_Table* table() const { return table_; }

    // Every row once, so the run asks the engine only about new names.
    void load() {
        const Value rows =
            table_->Select(columns() + QStringLiteral(", ") + name_, QString(), key_);
        for (const Value& row : rows.toList()) {
            const ValueList& cells = row.toList();
            const qint64 code = numberOf(cells.value(0));
            codes_.insert(nameKey(rightTrimmed(cells.value(cells.size() - 1).toText())), code);
            if (!photo_.isEmpty() && numberOf(cells.value(1)) != 0) {
                withPhoto_.insert(code);
            }
        }
    }

    // The code of the name; 0 for an empty one, -1 when it could not be stored.
    qint64 codeOf(const QString& tag) {
        const QString name = storedText(tag, length_);
        if (name.isEmpty()) {
            return 0;
        }
        const QString key = nameKey(name);
        if (const auto it = codes_.constFind(key); it != codes_.constEnd()) {
            return *it;
        }
        // A server may know it already: stored by another user since the
        // run began, or the same name to its own comparison (MySQL's
        // collations ignore accents).  SQLite compares exactly, and every
        // row was read when the run began.
        qint64 code = exactEngine_ ? 0 : find(name);
        if (code == 0) {
            const QString insert = QStringLiteral("INSERT INTO ") + table_->_cTableName_ +
                                   QLatin1Char('(') + name_ + QStringLiteral(") VALUES (") +
                                   C2SQL(Value(name)) + QStringLiteral(");");
            if (!table_->Write(insert) || (code = find(name)) == 0) {
                return -1;
            }
        }
        codes_.insert(key, code);
        return code;
    }

    bool hasPhoto(qint64 code) const { return withPhoto_.contains(code); }

    bool setPhoto(qint64 code, const QByteArray& picture) {
        const QString update = QStringLiteral("UPDATE ") + table_->_cTableName_ +
                               QStringLiteral(" SET ") + photo_ + QLatin1Char('=') +
                               C2SQL(Value(pictureToText(picture)), QStringLiteral("B")) +
                               QStringLiteral(" WHERE ") + key_ + QLatin1Char('=') +
                               C2SQL(Value(code)) + QLatin1Char(';');
        if (!table_->Write(update)) {
            return false;
        }
        withPhoto_.insert(code);
        return true;
    }

private:
    // The key, and for a table with a photo whether the row has one.
    QString columns() const {
        QString columns = key_;
        if (!photo_.isEmpty()) {
            columns +=
                QStringLiteral(", CASE WHEN %1 IS NULL OR %1 = '' THEN 0 ELSE 1 END").arg(photo_);
        }
        return columns;
    }

    qint64 find(const QString& name) {
        const Value rows = table_->Select(columns(), name_ + QLatin1Char('=') + C2SQL(Value(name)),
                                          key_, qint64{1});
        const ValueList& list = rows.toList();
        if (list.isEmpty()) {
            return 0;
        }
        const ValueList& cells = list.first().toList();
        const qint64 code = numberOf(cells.value(0));
        if (!photo_.isEmpty() && numberOf(cells.value(1)) != 0) {
            withPhoto_.insert(code);
        }
        return code;
    }

    VORA_Table* table_;
    QString key_;
    QString name_;
    QString photo_;
    bool exactEngine_;
    std::optional<int> length_;
    QHash<QString, qint64> codes_;
    QSet<qint64> withPhoto_;
};

// A folder: its "Path" row (code 0 until it is needed) and the file names
// already catalogued in it.
struct Folder {
    qint64 code = 0;
    QSet<QString> files{};
    bool filesRead = false;
};

// Music rows per INSERT: the engine parses one statement for many rows.
constexpr int kRowsPerInsert = 50;

// What reading one file gave.
struct FileRead {
    QString file{};
    std::optional<MusicFileTags> tags{};
    QString reason{};
};

// Reads the files' tags, in order, on a thread of its own, a few files ahead
// of the writer, so that the catalogue's work overlaps the reading instead
// of adding to it.  Only TagLib runs on that thread; every statement stays
// on the caller's.  Destroying it stops the reading and waits for it.
class ReadAhead {
public:
    explicit ReadAhead(QStringList files) : files_(std::move(files)) {
        thread_ = std::thread([this] { work(); });
    }
    ~ReadAhead() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The next file's result; the files come in the order given.
    FileRead next() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return !ready_.empty(); });
        FileRead read = std::move(ready_.front());
        ready_.pop_front();
        lock.unlock();
        changed_.notify_all();
        return read;
    }

private:
    // Covers can be large: only this many files are held read.
    static constexpr size_t kAhead = 32;

    void work() {
        for (const QString& file : files_) {
            FileRead read{.file = file};
            read.tags = readMusicFile(file, &read.reason);
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [this] { return stop_ || ready_.size() < kAhead; });
            if (stop_) {
                return;
            }
            ready_.push_back(std::move(read));
            lock.unlock();
            changed_.notify_all();
        }
    }

    const QStringList files_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<FileRead> ready_;
    bool stop_ = false;
    std::thread thread_;
};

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
        if (summary_.reasons.size() < kPopulateReasons) {
            summary_.reasons.append(QFileInfo(file).fileName() + QStringLiteral(": ") + reason);
        }
    }
    int item(const QString& field, const QString& caption) const {
        const VORA_Field* f = music_->Field(field);
        return f ? int(f->_aItems_.indexOf(caption)) + 1 : 0;
    }
    std::optional<int> length(const QString& field) const {
        const VORA_Field* f = music_->Field(field);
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

    // Every "Path" row once, by its exact name.
    void loadFolders();
    Folder& folderOf(const QString& name);
    bool ensurePath(const QString& name, Folder& folder);
    // Whether the file can be stored (its names fit their columns); when
    // not, why, in `reason`.
    bool storable(const QString& folderName, const QString& fileName, QString* reason) const;
    // false when the catalogue refused a write.
    bool catalogue(const FileRead& read, const QString& folderName, const QString& fileName,
                   Folder& folder);
    // Writes the rows read since the last flush, in one statement.
    bool flush();
    bool beginBatch();
    bool commitBatch();

    VORA* server_;
    VORA_Table* music_;
    VORA_Table* path_;
    Lookup artists_;
    Lookup albums_;
    Lookup genres_;
    QHash<QString, Folder> folders_;
    QStringList pending_;  // rows not written yet, as value lists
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
    const QString insert =
        QStringLiteral(
            "INSERT INTO Music(Music_Title,Artist_Code,My_Rating,Genre_Code,Album_Code,"
            "Album_Track,Year,Bitrate,FileType,Stereo,Quality,Composer,Path_Code,"
            "Filename,Date_Registration,Comment) VALUES ") +
        pending_.join(QLatin1Char(',')) + QLatin1Char(';');
    const bool written = music_->Write(insert);
    if (!written) {
        summary_.added -= int(pending_.size());  // none of them is stored
    }
    pending_.clear();
    return written;
}

bool Populator::beginBatch() {
    if (server_->_cMotor_ == QLatin1String("SQLITE")) {
        // Straight to the engine: QueryExecute would wrap the BEGIN itself
        // in a transaction.  Every statement it runs until the COMMIT then
        // joins this one.
        return VORA_EXSQLITE(server_->_oDbConnection_.get(), QStringLiteral("begin transaction"));
    }
    if (server_->_cMotor_ == QLatin1String("MYSQL")) {
        return server_->QueryExecute(QStringLiteral("START TRANSACTION")).toBool();
    }
    return false;
}

bool Populator::commitBatch() {
    if (server_->_cMotor_ == QLatin1String("SQLITE")) {
        DbConnection* connection = server_->_oDbConnection_.get();
        if (VORA_EXSQLITE(connection, QStringLiteral("commit transaction"))) {
            return true;
        }
        VORA_EXSQLITE(connection, QStringLiteral("rollback transaction"));
        return false;
    }
    if (server_->_cMotor_ == QLatin1String("MYSQL")) {
        return server_->QueryExecute(QStringLiteral("COMMIT")).toBool();
    }
    return false;
}

Folder& Populator::folderOf(const QString& name) {
    auto it = folders_.find(name);
    if (it == folders_.end()) {
        it = folders_.insert(name, Folder());  // a folder new to the catalogue
    }
    Folder& folder = *it;
    if (folder.code != 0 && !folder.filesRead) {
        const Value names = music_->Select(
            QStringLiteral("Filename"), QStringLiteral("Path_Code=") + C2SQL(Value(folder.code)));
        for (const Value& row : names.toList()) {
            folder.files.insert(rightTrimmed(row.toList().value(0).toText()));
        }
    }
    folder.filesRead = true;
    return folder;
}

void Populator::loadFolders() {
    const Value rows = path_->Select(QStringLiteral("Path_Code, Path_Name"), QString(),
                                     QStringLiteral("Path_Code"));
    for (const Value& row : rows.toList()) {
        const ValueList& cells = row.toList();
        const QString name = rightTrimmed(cells.value(1).toText());
        if (!folders_.contains(name)) {
            folders_.insert(name, Folder{.code = numberOf(cells.value(0))});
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
    // As for the names: a server may hold the folder under its own
    // comparison, SQLite's rows were all read when the run began.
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
                                C2SQL(Value(tags->channels >= 2)),
                                emptyQuality_,
                                C2SQL(Value(storedText(tags->composer, composerLength_))),
                                n(folder.code),
                                exactLiteral(fileName),
                                today_,
                                C2SQL(Value(storedText(tags->comment, std::nullopt)))};
    pending_.append(QLatin1Char('(') + values.join(QLatin1Char(',')) + QLatin1Char(')'));
    if (pending_.size() >= kRowsPerInsert && !flush()) {
        return false;
    }
    if (!tags->cover.isEmpty() && album > 0 && !albums_.hasPhoto(album) &&
        !albums_.setPhoto(album, tags->cover)) {
        return false;
    }
    folder.files.insert(fileName);
    ++summary_.added;
    return true;
}

PopulateSummary Populator::run(const QString& root, const PopulateProgress& progress) {
    const QStringList files = findMusicFiles(root);
    summary_.found = int(files.size());
    artists_.load();
    albums_.load();
    genres_.load();
    loadFolders();
    today_ = C2SQL(VORA_DATE());
    notEvaluated_ =
        C2SQL(Value(item(QStringLiteral("My_Rating"), QStringLiteral("Not Evaluated"))));
    emptyQuality_ = C2SQL(Value(item(QStringLiteral("Quality"), QString())));
    titleLength_ = length(QStringLiteral("Music_Title"));
    composerLength_ = length(QStringLiteral("Composer"));
    pathLength_ = [&] {
        const VORA_Field* f = path_->Field(QStringLiteral("Path_Name"));
        return f ? f->_nLen_ : std::nullopt;
    }();
    fileLength_ = length(QStringLiteral("Filename"));

    // The walk gives clean absolute paths: the folder is all before the last
    // separator.
    const auto split = [](const QString& file) {
        const qsizetype slash = file.lastIndexOf(QLatin1Char('/'));
        return std::pair{slash > 0 ? file.left(slash) : QStringLiteral("/"), file.mid(slash + 1)};
    };
    // Which files will be read, known before any is: those not catalogued
    // yet whose names can be stored.
    QStringList toRead;
    for (const QString& file : files) {
        const auto [folderName, fileName] = split(file);
        if (storable(folderName, fileName, nullptr) &&
            !folderOf(folderName).files.contains(fileName)) {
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
        if (!open) {
            if (!beginBatch()) {
                summary_.failed = true;
                break;
            }
            open = true;
        }
        Folder& folder = folderOf(folderName);
        if (folder.files.contains(fileName)) {
            ++summary_.present;
            continue;
        }
        FileRead read = reader.next();
        if (read.file != file) {  // never expected: read it here, in step
            read = FileRead{.file = file};
            read.tags = readMusicFile(file, &read.reason);
        }
        if (!catalogue(read, folderName, fileName, folder)) {
            summary_.failed = true;
            break;
        }
        if (++inBatch >= kPopulateBatch) {
            inBatch = 0;
            open = false;
            if (!flush() || !commitBatch()) {
                summary_.failed = true;
                break;
            }
        }
    }
    if (open && (!flush() || !commitBatch())) {
        summary_.failed = true;
    }
    if (progress && !summary_.cancelled && !summary_.failed) {
        progress(summary_.done(), summary_.found, QString());
    }
    return summary_;
}

}  // namespace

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

QString populateSummaryText(const PopulateSummary& summary) {
    QString text = QStringLiteral(
                       "Audio files found: %1\nAdded: %2\nAlready present: %3\n"
                       "Skipped: %4")
                       .arg(summary.found)
                       .arg(summary.added)
                       .arg(summary.present)
                       .arg(summary.skipped);
    if (!summary.reasons.isEmpty()) {
        text += QStringLiteral("\n\n") + summary.reasons.join(QLatin1Char('\n'));
        if (summary.skipped > summary.reasons.size()) {
            text += QStringLiteral("\n...");
        }
    }
    if (summary.cancelled) {
        text += QStringLiteral("\n\nCancelled after %1 of %2 files.")
                    .arg(summary.done())
                    .arg(summary.found);
    } else if (summary.failed) {
        text += QStringLiteral("\n\nStopped: the catalogue refused a write.");
    }
    return text;
}
