// A browse's rows written to CSV: fields quoted as RFC 4180 asks, and the
// whole file read back by a real CSV reader (Python's csv module) giving
// exactly the captions and cells the grid shows, for every row of the search
// and order on show, on both engines; a cancelled or failed export leaves no
// file behind.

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
    QStringList values;
    for (int code = 1; code <= 3000; ++code) {
        values.append(QStringLiteral("(%1, 'Song %1', 0, 1, 0, 0, 1, 1999, 192, 1, 1, 1, '', 0, "
                                     "'f%1.mp3', '2015-03-07')")
                          .arg(code));
    }
    exec(QStringLiteral("INSERT INTO Music (Music_Code, Music_Title, Artist_Code, My_Rating, "
                        "Genre_Code, Album_Code, Album_Track, Year, Bitrate, FileType, Stereo, "
                        "Quality, Composer, Path_Code, Filename, Date_Registration) VALUES ") +
         values.join(QLatin1Char(',')));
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

INSTANTIATE_TEST_SUITE_P(Engines, ExportTest, ::testing::Values("SQLite", "MariaDB"),
                         [](const auto& param) { return std::string(param.param); });

}  // namespace
