// Edit and Save with nothing changed, through the real browses and forms of
// the catalogue, on each engine: every column of the row stays byte for
// byte, with every value at its column's limit (the longest text, non-ASCII
// included; the largest whole number the engine holds; the edges of the
// validated fields; a photo of some hundred kilobytes; a long comment).
// The row is read back raw, past the program's own query layer.  Also: a
// NUL character is refused by the form check and by the browse's search,
// before any statement is built.

#include <QDate>
#include <QRandomGenerator>

#include <sqlite3.h>

#include "framework/SqlValue.h"
#include "tests/app/CatalogueWindows.h"

namespace {

using platform::BoxIcon;

// Characters of one to four bytes in UTF-8, one and two UTF-16 units.
const QStringList kMixedCharacters = {"a", "é", "坂", "本", "龍", "一", "😀", "Z", "ü", "🎵"};

// `count` characters (an emoji is one) from the mix, starting at `seed`.
QString textOf(int count, int seed) {
    QString text;
    for (int i = 0; i < count; ++i) {
        text += kMixedCharacters.at((i + seed) % kMixedCharacters.size());
    }
    return text;
}

// The photo as the catalogue stores it: uppercase hexadecimal of its bytes.
QString photoOf(int kilobytes, quint32 seed) {
    QByteArray bytes(kilobytes * 1024, Qt::Uninitialized);
    QRandomGenerator random(seed);
    for (char& byte : bytes) {
        byte = char(random.bounded(256));
    }
    return QString::fromLatin1(bytes.toHex().toUpper());
}

// A column and the value stored in it.
struct Cell {
    QString column;
    Value value;  // a whole number, a text, or a date
};

struct RowCase {
    QString name;
    QString table;
    QList<Cell> cells;
};

QString literalOf(const Value& value) {
    if (value.isInteger()) {
        return QString::number(value.toInt());
    }
    if (value.isDate()) {
        return "'" + value.toDate().toString("yyyy-MM-dd") + "'";
    }
    QString text = value.toText();
    return "'" + text.replace("'", "''") + "'";
}

// A value as plain text: what it says, whatever the type that carries it.
QString plainOf(const Value& value) {
    if (value.isBlob()) {
        return QString::fromUtf8(value.toBytes());
    }
    if (value.isLogical()) {
        return value.toBool() ? "1" : "0";
    }
    if (value.isDate()) {
        return value.toDate().toString("yyyy-MM-dd");
    }
    if (value.isInteger()) {
        return QString::number(value.toInt());
    }
    return value.toText();
}

class UnchangedSaveTest : public CatalogueWindowsTest {
protected:
    qint64 largestInteger() const {
        // SQLite's INTEGER is 64 bits; MariaDB's INT is 32.
        return mariaDb() ? 2147483647LL : 9223372036854775807LL;
    }

    QStringList storedColumns(const QString& tableName) const {
        QStringList columns;
        VORA_Table* t = table(tableName);
        for (const QString& name : t->_aFields_) {
            if (!t->Field(name)->_lVirtual_) {
                columns.append(t->Field(name)->_cName_);
            }
        }
        return columns;
    }

    // Each stored column of the table's one row, raw: on SQLite its storage
    // class and bytes, on MariaDB its bytes, read past the program.
    QStringList rawRow(const QString& tableName) const {
        QStringList expressions;
        for (const QString& column : storedColumns(tableName)) {
            expressions.append(mariaDb() ? "HEX(" + column + ")"
                                         : "typeof(" + column + ") || ':' || hex(" + column + ")");
        }
        const QString select = "SELECT " + expressions.join(", ") + " FROM " + tableName;
        if (mariaDb()) {
            QString error;
            const QList<QStringList> rows = PrivateMariaDb::shared().query(
                "SELECT " + expressions.join(", ") + " FROM `" + database + "`." + tableName,
                &error);
            EXPECT_TRUE(error.isEmpty()) << error;
            EXPECT_EQ(rows.size(), 1);
            return rows.value(0);
        }
        sqlite3* db = nullptr;
        QStringList cells;
        EXPECT_EQ(sqlite3_open_v2(QString(dir.path() + "/Lumbrel.SQLite").toUtf8().constData(),
                                  &db, SQLITE_OPEN_READONLY, nullptr),
                  SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, select.toUtf8().constData(), -1, &statement, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(db);
        int rows = 0;
        while (statement && sqlite3_step(statement) == SQLITE_ROW) {
            ++rows;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                cells.append(QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(statement, i))));
            }
        }
        EXPECT_EQ(rows, 1);
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return cells;
    }

    // What the raw reading of a value as stored should give.
    QString rawOf(const Value& value) const {
        if (value.isInteger()) {
            const QByteArray digits = QByteArray::number(value.toInt());
            return mariaDb() ? QString::number(value.toInt(), 16).toUpper()
                             : "integer:" + QString::fromLatin1(digits.toHex().toUpper());
        }
        const QByteArray bytes = plainOf(value).toUtf8();
        return (mariaDb() ? "" : "text:") + QString::fromLatin1(bytes.toHex().toUpper());
    }

    void insert(const RowCase& row) {
        QStringList columns;
        QStringList literals;
        for (const Cell& cell : row.cells) {
            columns.append(cell.column);
            literals.append(literalOf(cell.value));
        }
        exec("INSERT INTO " + row.table + " (" + columns.join(", ") + ") VALUES (" +
             literals.join(", ") + ")");
    }

    // Opens the table's only row on its Edit form, checks what the form shows
    // and presses Save.
    void saveUnchanged(const RowCase& row, const std::function<void()>& onTheForm) {
        const QString form = formOf(row.table);
        inBrowse(row.table, storedColumns(row.table).value(1), [&] {
            ASSERT_EQ(gridRows(gridOf(row.table)), 1);
            set(gridOf(row.table), "Table_Grid", 1);
            onForm(row.table, "BTN_Update", [&] {
                onTheForm();
                click(form, "Btn_Save");
                if (platform::isWindowDefined(form)) {
                    ADD_FAILURE() << "Save kept the form open: "
                                  << boxTexts().join("\n").toStdString();
                    click(form, "Btn_Cancel");
                }
            });
        });
    }

    QList<RowCase> lookupRows() const {
        const qint64 largest = largestInteger();
        return {
            {"Artist",
             "Artist",
             {{"Artist_Code", largest},
              {"Artist_Name", textOf(60, 0)},
              {"Artist_Photo", photoOf(300, 1)}}},
            {"Album",
             "Album",
             {{"Album_Code", 123456}, {"Album_Name", textOf(60, 3)}, {"Album_Photo", photoOf(200, 2)}}},
            {"Genre", "Genre", {{"Genre_Code", 100001}, {"Genre_Name", textOf(30, 5)}}},
            {"Path", "Path", {{"Path_Code", largest - 1}, {"Path_Name", textOf(150, 7)}}},
        };
    }

    QList<RowCase> musicRows() const {
        const qint64 largest = largestInteger();
        const int thisYear = VORA_DATE().toDate().year();
        const auto music = [&](const QString& name, qint64 code, qint64 artist, qint64 album,
                               qint64 genre, qint64 track, int year, int bitrate, int choice,
                               bool stereo, const QDate& date, const QString& comment) {
            return RowCase{name,
                           "Music",
                           {{"Music_Code", code},
                            {"Music_Title", textOf(60, int(code % 7))},
                            {"Artist_Code", artist},
                            {"My_Rating", choice == 1 ? 1 : 6},
                            {"Genre_Code", genre},
                            {"Album_Code", album},
                            {"Album_Track", track},
                            {"Year", year},
                            {"Bitrate", bitrate},
                            {"FileType", choice == 1 ? 1 : 2},
                            {"Stereo", stereo ? 1 : 0},
                            {"Quality", choice == 1 ? 1 : 6},
                            {"Composer", textOf(60, 2)},
                            {"Path_Code", largest - 1},
                            {"Filename", textOf(100, 4)},
                            {"Date_Registration", date},
                            {"Comment", comment}}};
        };
        return {
            // Every lookup at its limit, the lowest validated values, a
            // comment past 64 KB.
            music("lookups at their limits", largest, largest, 123456, 100001, 150, 1877, 32, 6,
                  false, QDate(9999, 12, 31), textOf(40000, 1)),
            // No artist, album or genre; the highest validated values.
            music("largest track", 100001, 0, 0, 0, largest, thisYear, 320, 1, true,
                  QDate(2024, 2, 29), textOf(1, 0)),
            music("year and bit rate not given", 123456, 0, 0, 0, 0, 0, 0, 1, true,
                  QDate(2000, 1, 1), ""),
        };
    }

    // The row as stored before and after an unchanged Save, and what the
    // program then holds as written.
    void expectUnchanged(const RowCase& row, const std::function<void()>& onTheForm) {
        SCOPED_TRACE(row.name.toStdString());
        const QStringList columns = storedColumns(row.table);
        const QStringList before = rawRow(row.table);
        ASSERT_EQ(before.size(), columns.size());
        // Stored as given, to begin with.
        for (const Cell& cell : row.cells) {
            const int i = int(columns.indexOf(cell.column));
            EXPECT_TRUE(before.value(i) == rawOf(cell.value))
                << cell.column << " was stored as " << before.value(i).size() / 2
                << " bytes, not " << rawOf(cell.value).size() / 2 << " as given";
        }
        boxes.clear();
        saveUnchanged(row, onTheForm);
        EXPECT_EQ(boxes.count(), 0) << boxTexts().join("\n").toStdString();
        const QStringList after = rawRow(row.table);
        ASSERT_EQ(after.size(), columns.size());
        VORA_Table* t = table(row.table);
        for (int i = 0; i < columns.size(); ++i) {
            const QString shown = before.value(i).left(60);
            EXPECT_TRUE(after.value(i) == before.value(i))
                << columns.at(i) << " changed: " << shown << "... (" << before.value(i).size()
                << " characters) became " << after.value(i).left(60) << "... ("
                << after.value(i).size() << " characters)";
        }
        // What the program wrote is what it was given, and so what is stored.
        for (const Cell& cell : row.cells) {
            const QString written = plainOf(t->Field(cell.column)->_xValue_);
            EXPECT_TRUE(written == plainOf(cell.value))
                << cell.column << " written as " << written.left(60) << " ("
                << written.size() << " characters)";
        }
    }
};

TEST_P(UnchangedSaveTest, EveryColumnOfEveryTableStaysByteForByte) {
    const QList<RowCase> lookups = lookupRows();
    for (const RowCase& row : lookups) {
        insert(row);
    }
    for (const RowCase& row : lookups) {
        expectUnchanged(row, [&] {
            const Cell& name = row.cells.at(1);
            EXPECT_EQ(value(formOf(row.table), name.column), name.value);
        });
    }
    for (const RowCase& row : musicRows()) {
        exec("DELETE FROM Music");
        insert(row);
        expectUnchanged(row, [&] {
            const QString form = formOf("Music");
            // Codes and track whole in their boxes; the names of the lookups
            // whole beside them.
            for (const char* code : {"Artist_Code", "Album_Code", "Genre_Code", "Path_Code",
                                     "Album_Track"}) {
                const Cell* cell = nullptr;
                for (const Cell& c : row.cells) {
                    cell = c.column == QLatin1String(code) ? &c : cell;
                }
                EXPECT_EQ(value(form, code), cell->value) << code;
            }
            for (const RowCase& lookup : lookups) {
                const qint64 code = value(form, lookup.table + "_Code").toInt();
                if (code == lookup.cells.at(0).value.toInt()) {
                    EXPECT_EQ(value(form, lookup.table + "_Name"), lookup.cells.at(1).value)
                        << lookup.table;
                }
            }
        });
    }
    EXPECT_EQ(ends.endCount(), 0);
}

// A NUL character pasted into a text field or a memo is refused by the form
// check, naming the field, and nothing is written; the same in the search
// box of a browse.  No statement is built from it, so no engine complains.
TEST_P(UnchangedSaveTest, ANulCharacterIsRefusedBeforeAnyStatement) {
    exec("INSERT INTO Artist (Artist_Code, Artist_Name) VALUES (1, 'Bob Dylan')");
    exec("INSERT INTO Path (Path_Code, Path_Name) VALUES (1, '/music')");
    exec(
        "INSERT INTO Music (Music_Code, Music_Title, Artist_Code, Path_Code, Filename, Year, "
        "Bitrate, Genre_Code, Album_Code, My_Rating, FileType, Quality, Date_Registration) "
        "VALUES (1, 'One', 1, 1, 'one.mp3', 1999, 128, 0, 0, 1, 1, 1, '2020-01-01')");
    const QString nul = QString(QChar(0));
    struct Case {
        QString table;
        QString field;
        QString header;
        QString text;
    };
    const Case cases[] = {
        {"Artist", "Artist_Name", "Name", "Bob" + nul + "Dylan"},
        {"Music", "Music_Title", "Music Title", nul},
        {"Music", "Comment", "Comment", "a long story" + nul},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field.toStdString());
        const QString form = formOf(c.table);
        inBrowse(c.table, storedColumns(c.table).value(1), [&] {
            set(gridOf(c.table), "Table_Grid", 1);
            onForm(c.table, "BTN_Update", [&] {
                boxes.clear();
                set(form, c.field, c.text);
                click(form, "Btn_Save");
                ASSERT_TRUE(platform::isWindowDefined(form));
                ASSERT_EQ(boxes.count(), 1) << boxTexts().join("\n").toStdString();
                EXPECT_EQ(boxes.last().icon, BoxIcon::Exclamation);
                EXPECT_EQ(boxes.last().title, "Validation");
                EXPECT_EQ(boxes.last().text, "The Field  '" + c.header +
                                                 "' Is Invalid!\nNUL Character Not Allowed!");
                EXPECT_EQ(platform::findWindow(form)->focusWidget(),
                          platform::findControl(form, c.field));
                click(form, "Btn_Cancel");
            });
        });
    }
    EXPECT_EQ(rawRow("Artist").value(1), rawOf(Value("Bob Dylan")));

    // The search box: refused with a message, emptied, the whole table shown.
    inBrowse("Artist", "Artist_Name", [&] {
        const QString grid = gridOf("Artist");
        boxes.clear();
        set(grid, "Combo_Search_Field", 2);  // Name
        set(grid, "TextBox_Grid_Search_For", "Bob" + nul);
        click(grid, "Btn_Search");
        ASSERT_EQ(boxes.count(), 1) << boxTexts().join("\n").toStdString();
        EXPECT_EQ(boxes.last().icon, BoxIcon::Exclamation);
        EXPECT_EQ(boxes.last().title, "Search");
        EXPECT_EQ(boxes.last().text,
                  "The expression Filter for 'Name' Is Invalid!\nNUL Character Not Allowed!");
        EXPECT_EQ(value(grid, "TextBox_Grid_Search_For"), Value(""));
        EXPECT_EQ(gridRows(grid), 1);
    });
}

CATALOGUE_ON_BOTH_ENGINES(UnchangedSaveTest);

}  // namespace
