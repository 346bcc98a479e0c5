// A browse's rows written to CSV: fields quoted as RFC 4180 asks, and the
// whole file read back by a real CSV reader (Python's csv module) giving
// exactly the captions and cells the grid shows, for every row of the search
// and order on show, on both engines; a cancelled or failed export leaves no
// file behind.

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include "browse/BrowseExport.h"
#include "browse/BrowseQuery.h"
#include "browse/BrowseRows.h"
#include "tests/browse/BrowseFixture.h"

namespace {

TEST(CsvField, QuotesOnlyWhatNeedsIt) {
    const struct {
        const char* text;
        const char* written;
    } cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"line\nbreak", "\"line\nbreak\""},
        {"cr\rhere", "\"cr\rhere\""},
        {" blanks kept ", " blanks kept "},
        {"Sigur Rós; ça va", "Sigur Rós; ça va"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(csvField(QString::fromUtf8(c.text)), QString::fromUtf8(c.written)) << c.text;
    }
    EXPECT_EQ(csvRecord({"a", "b,c", "ü"}), QByteArray("a,\"b,c\",\xc3\xbc\r\n"));
}

// The records of a CSV file as Python's csv module reads them (strict RFC
// 4180 dialect, UTF-8).
QList<QStringList> readWithPython(const QString& fileName) {
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv, json, sys\n"
                                 "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                 "    rows = list(csv.reader(f, strict=True))\n"
                                 "sys.stdout.write(json.dumps(rows))\n"),
                  fileName});
    if (!python.waitForFinished(30000) || python.exitCode() != 0) {
        ADD_FAILURE() << python.readAllStandardError().toStdString();
        return {};
    }
    QList<QStringList> records;
    for (const QJsonValue& row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        QStringList fields;
        for (const QJsonValue& field : row.toArray()) {
            fields.append(field.toString());
        }
        records.append(fields);
    }
    return records;
}

// Songs 1 to count, titled "Song N", in one statement.
void insertSongs(int count) {
    QStringList values;
    for (int code = 1; code <= count; ++code) {
        values.append(QStringLiteral("(%1, 'Song %1', 0, 1, 0, 0, 1, 1999, 192, 1, 1, 1, '', 0, "
                                     "'f%1.mp3', '2015-03-07')")
                          .arg(code));
    }
    execOrFail(VORA_SERVER(),
               QStringLiteral("INSERT INTO Music (Music_Code, Music_Title, Artist_Code, My_Rating, "
                              "Genre_Code, Album_Code, Album_Track, Year, Bitrate, FileType, "
                              "Stereo, Quality, Composer, Path_Code, Filename, "
                              "Date_Registration) VALUES ") +
                   values.join(QLatin1Char(',')));
}

class ExportTest : public BrowseTest, public ::testing::WithParamInterface<const char*> {
protected:
    bool onMariaDb() const override { return QLatin1String(GetParam()) == QLatin1String("MariaDB"); }

    // The grid's cells of the page on show, which holds every row here.
    QList<QStringList> pageCells(VORA_Table* table) {
        table->_Grid_Items = readBrowsePage(table, table->_Grid_cWhere);
        QList<QStringList> rows;
        const qsizetype count = table->_Grid_Items.toList().size();
        for (int r = 1; r <= count; ++r) {
            QStringList cells;
            for (int c = 1; c <= table->_Grid_aFieldName.size(); ++c) {
                cells.append(gridCellText(table, r, c));
            }
            rows.append(cells);
        }
        return rows;
    }

    QString file(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
};

TEST_P(ExportTest, ARealCsvReaderGetsBackTheCaptionsAndEveryCellAsTheGridShowsIt) {
    insertCatalogue();
    const QString longest = QString(59, QChar(0x00E9)) + QString::fromUtf8("\xF0\x9F\x8E\xB5");
    const QStringList titles = {
        "Comma, and \"quotes\"", "Two\nlines", "Carriage\r\nreturn", "Sigur Rós — Hoppípolla",
        "日本語のタイトル", longest, "  blanks before", "ends in a comma,"};
    for (int i = 0; i < titles.size(); ++i) {
        insertSong({100 + i, titles.at(i), 1 + i % 2, 1, 1, 0, true, 1, titles.at(i), 1});
    }
    openBrowse(music, QStringLiteral("Music_Title"));
    for (const QString& where : {QString(), QStringLiteral("Music.Artist_Code = 1")}) {
        music->_Grid_cWhere = where;
        const QList<QStringList> expected = pageCells(music);
        ASSERT_GE(expected.size(), 5);
        const ExportResult result = exportBrowseCsv(music, file("music.csv"));
        ASSERT_EQ(result.outcome, ExportOutcome::Written) << result.error.toStdString();
        EXPECT_EQ(result.rows, expected.size());

        const QList<QStringList> read = readWithPython(file("music.csv"));
        ASSERT_EQ(read.size(), expected.size() + 1) << where.toStdString();
        EXPECT_EQ(read.first(), music->_Grid_aFieldHeader);
        EXPECT_EQ(read.mid(1), expected) << where.toStdString();
    }
    // The titles themselves come back byte for byte (no trailing blanks to
    // lose among them), and the lines end in CR LF.
    music->_Grid_cWhere.clear();
    ASSERT_EQ(exportBrowseCsv(music, file("music.csv")).outcome, ExportOutcome::Written);
    const qsizetype titleColumn = music->_Grid_aFieldName.indexOf(QStringLiteral("Music_Title"));
    ASSERT_GE(titleColumn, 0);
    QStringList exported;
    for (const QStringList& record : readWithPython(file("music.csv")).mid(1)) {
        exported.append(record.at(titleColumn));
    }
    for (const QString& title : titles) {
        EXPECT_TRUE(exported.contains(title)) << title.toStdString();
    }
    QFile raw(file("music.csv"));
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));  // no byte-order mark
    EXPECT_EQ(boxes.count(), 0);
}

TEST_P(ExportTest, ACancelLeavesNoFileAndTheConnectionReadsOn) {
    insertSongs(3000);
    openBrowse(music, QStringLiteral("Music_Title"));

    // Stopped in the middle of the read, and again at its very end.
    for (const qint64 stopAt : {qint64(512), qint64(3000)}) {
        qint64 lastSeen = 0;
        const ExportResult result = exportBrowseCsv(music, file("stopped.csv"), [&](qint64 rows) {
            lastSeen = rows;
            return rows < stopAt;
        });
        EXPECT_EQ(result.outcome, ExportOutcome::Cancelled);
        EXPECT_EQ(lastSeen, stopAt);
        EXPECT_FALSE(QFile::exists(file("stopped.csv")));
        EXPECT_EQ(QDir(dir.path()).entryList({"stopped*"}, QDir::Files), QStringList());
        EXPECT_EQ(music->Count(), 3000);  // the connection answers the next statement
    }

    // An existing file is kept as it was when an export into it is cancelled.
    QFile old(file("kept.csv"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old\r\n");
    old.close();
    EXPECT_EQ(exportBrowseCsv(music, file("kept.csv"), [](qint64) { return false; }).outcome,
              ExportOutcome::Cancelled);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old\r\n"));

    // A folder that does not exist: said why, nothing written.
    const ExportResult failed = exportBrowseCsv(music, file("missing/folder.csv"));
    EXPECT_EQ(failed.outcome, ExportOutcome::Failed);
    EXPECT_FALSE(failed.error.isEmpty());
    EXPECT_EQ(boxes.count(), 0);
}

// On a server the connection can go in the middle of the rows: the session
// killed from another one, or the server itself gone.  The export ends as
// failed, says that no file was written, leaves none (nor its temporary
// file), and the next statement connects again.
class ExportOnServerTest : public BrowseTest {
protected:
    bool onMariaDb() const override { return true; }
    void TearDown() override {
        if (!PrivateMariaDb::shared().running()) {
            PrivateMariaDb::shared().start();
        }
        BrowseTest::TearDown();
    }
};

TEST_F(ExportOnServerTest, AConnectionLostHalfwayLeavesNoFileAndTheNextStatementReconnects) {
    // Rows of 8 kB each, 32 MB in all: far more than the sockets between
    // server and program buffer, so the server is still sending when the
    // connection goes.
    constexpr int kRows = 4000;
    insertSongs(kRows);
    exec(QStringLiteral("UPDATE Music SET Comment = REPEAT('c', 8000)"));
    openBrowse(music, QStringLiteral("Music_Code"),
               {QStringLiteral("Music_Code"), QStringLiteral("Music_Title"),
                QStringLiteral("Comment")});
    const QString file = dir.path() + QStringLiteral("/dropped.csv");
    PrivateMariaDb& mariadb = PrivateMariaDb::shared();
    for (const auto& c : mariadb.connectionDrops()) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        // Asked before the read: no other statement may run while the rows
        // stream.
        const qint64 session = server->QueryExecute("SELECT CONNECTION_ID()")
                                   .toList()
                                   .value(0)
                                   .toList()
                                   .value(0)
                                   .toInt();
        ASSERT_GT(session, 0);
        bool dropped = false;
        const ExportResult result = exportBrowseCsv(music, file, [&](qint64) {
            if (!dropped) {
                dropped = true;
                EXPECT_EQ(c.drop(session), QString());
            }
            return true;
        });
        ASSERT_TRUE(dropped);
        EXPECT_EQ(result.outcome, ExportOutcome::Failed);
        EXPECT_GE(result.rows, 256);
        EXPECT_LT(result.rows, kRows);
        EXPECT_EQ(result.error, QStringLiteral("the database stopped sending them after %1 rows, "
                                               "so no file was written")
                                    .arg(result.rows));
        EXPECT_EQ(QDir(dir.path()).entryList({"dropped*"}, QDir::Files | QDir::Hidden),
                  QStringList());
        // The query layer said why, once.
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_TRUE(boxes.last().text.startsWith("Error In Database Connection!\n"))
            << boxes.last().text.toStdString();

        if (!mariadb.running()) {
            const QString error = mariadb.start();
            ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        }
        // The next statement connects again, and the export runs whole.
        EXPECT_EQ(music->Count(), kRows);
        const ExportResult again = exportBrowseCsv(music, file);
        EXPECT_EQ(again.outcome, ExportOutcome::Written) << again.error.toStdString();
        EXPECT_EQ(again.rows, kRows);
        EXPECT_EQ(boxes.count(), 1);
        QFile::remove(file);
    }

    // A server gone before the first row: no file either, and said so.
    mariadb.kill();
    boxes.clear();
    const ExportResult none = exportBrowseCsv(music, file);
    EXPECT_EQ(none.outcome, ExportOutcome::Failed);
    EXPECT_EQ(none.rows, 0);
    EXPECT_EQ(none.error, "the database did not send them, so no file was written");
    EXPECT_EQ(QDir(dir.path()).entryList({"dropped*"}, QDir::Files | QDir::Hidden), QStringList());
    ASSERT_GE(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().text.startsWith("Error In Database Connection!\n"))
        << boxes.last().text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, ExportTest, ::testing::Values("SQLite", "MariaDB"),
                         [](const auto& param) { return std::string(param.param); });

}  // namespace
