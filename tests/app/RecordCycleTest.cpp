// The catalogue worked by hand through its windows on a 1024 x 768 desktop,
// on each engine (an SQLite file, and a database on a private MariaDB server
// started by the test): browses opened from the main window, record forms
// opened from their toolbars, values typed into the controls, Save, Cancel
// and Escape, the questions of a deletion answered from a script, lookups
// chosen in their select-mode browses, a listing on paper, and what the
// database holds afterwards.

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "app/CatalogueCallbacks.h"
#include "framework/SqlValue.h"
#include "platform/PrintDevice.h"
#include "print/PrintLayout.h"
#include "print/ReportRun.h"
#include "tests/PdfProbe.h"
#include "tests/app/CatalogueWindows.h"
#include "tests/app/GeneratedAudio.h"

namespace {

using platform::BoxIcon;

// A small but real picture.
QByteArray pngPicture(QRgb colour) {
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class RecordCycleTest : public CatalogueWindowsTest {
protected:
    // The expressions joined by "|" into one text, in the engine's words.
    QString joined(const QStringList& expressions) const {
        return mariaDb() ? "CONCAT(" + expressions.join(", '|', ") + ")"
                         : expressions.join(" || '|' || ");
    }
    // A trigger that refuses every INSERT or UPDATE of the table.
    QString refusal(const QString& name, const QString& event, const QString& tableName) const {
        return mariaDb() ? QStringLiteral(
                               "CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW "
                               "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'not now'")
                               .arg(name, event, tableName)
                         : QStringLiteral(
                               "CREATE TRIGGER %1 BEFORE %2 ON %3 "
                               "BEGIN SELECT RAISE(ABORT, 'not now'); END")
                               .arg(name, event, tableName);
    }

    QStringList column(const QString& statement) {
        QStringList texts;
        const Value rows = server->QueryExecute(statement);
        for (const Value& row : rows.toList()) {
            const Value& cell = row.toList().first();
            // A blob comes back as its bytes on MariaDB, as text on SQLite.
            texts.append(cell.isBlob() ? QString::fromUtf8(cell.toBytes()) : SQL2STRING(cell));
        }
        return texts;
    }
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString fileName = files.filePath(name);
        QFile file(fileName);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return fileName;
    }

    QTemporaryDir files;
};

// Insert, Edit, Delete refused by a No, and Delete, on every lookup table,
// each through its own browse and form.
TEST_P(RecordCycleTest, EveryLookupTableRunsTheWholeCycle) {
    struct Case {
        QString table;
        QString nameField;
        bool fromFolderDialog;  // the name is read-only and comes from the folder button
        QString description;
    };
    const Case cases[] = {
        {"Artist", "Artist_Name", false, "Table of Artists"},
        {"Album", "Album_Name", false, "Table of Albums"},
        {"Genre", "Genre_Name", false, "Table of Genres"},
        {"Path", "Path_Name", true, "Table of Paths"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        const QString form = formOf(c.table);
        const QString grid = gridOf(c.table);
        const auto type = [&](const QString& name) {
            if (c.fromFolderDialog) {
                dialogs.answerNext(name);
                click(form, "Get_Path_Folder");
            } else {
                set(form, c.nameField, name);
            }
            EXPECT_EQ(value(form, c.nameField), Value(name));
        };
        const QString names = "SELECT " + c.nameField + " FROM " + c.table + " ORDER BY 1";
        boxes.clear();
        inBrowse(c.table, c.nameField, [&] {
            onForm(c.table, "BTN_Insert", [&] {
                type("/m/Beta");
                click(form, "Btn_Save");
            });
            onForm(c.table, "BTN_Insert", [&] {
                type("/m/Alpha");
                click(form, "Btn_Save");
            });
            EXPECT_EQ(column(names), QStringList({"/m/Alpha", "/m/Beta"}));
            ASSERT_EQ(gridRows(grid), 2);
            EXPECT_TRUE(gridRow(grid, 1).contains("/m/Alpha"));
            EXPECT_EQ(value(grid, "Table_Grid"), Value(1));

            // Escape writes nothing, and takes the form's picture file along.
            QString picture;
            onForm(c.table, "BTN_Insert", [&] {
                type("/m/Never");
                if (VORA_Field* photo = table(c.table)->Field(c.table + "_Photo")) {
                    picture = photo->_Cargo_.toList().value(0).toText();
                    EXPECT_TRUE(QFile::exists(picture));
                }
                WindowSteps::key(form, Qt::Key_Escape);
            });
            EXPECT_EQ(column(names), QStringList({"/m/Alpha", "/m/Beta"}));
            EXPECT_TRUE(picture.isEmpty() || !QFile::exists(picture));

            // Editing the second row keeps it selected.
            set(grid, "Table_Grid", 2);
            onForm(c.table, "BTN_Update", [&] {
                EXPECT_EQ(value(form, c.nameField), Value("/m/Beta"));
                type("/m/Gamma");
                click(form, "Btn_Save");
            });
            EXPECT_EQ(column(names), QStringList({"/m/Alpha", "/m/Gamma"}));
            EXPECT_EQ(value(grid, "Table_Grid"), Value(2));
            EXPECT_TRUE(gridRow(grid, 2).contains("/m/Gamma"));

            // A No to either question deletes nothing; two Yes delete.
            for (const QList<bool>& answers : {QList<bool>{false}, {true, false}, {true, true}}) {
                boxes.clear();
                for (bool answer : answers) {
                    boxes.answerNext(answer);
                }
                set(grid, "Table_Grid", 1);
                click(grid, "BTN_Delete");  // the Delete form asks, and closes by itself
                ASSERT_EQ(boxes.count(), answers.size());
                EXPECT_EQ(boxes.entries()[0].text, "Do you really wish to DELETE record?");
                EXPECT_EQ(boxes.entries()[0].title, "Delete - " + c.description);
                if (answers.size() == 2) {
                    EXPECT_EQ(boxes.entries()[1].text,
                              "Last Warning!\nConfirm registry EXCLUSION?");
                }
            }
            EXPECT_EQ(column(names), QStringList({"/m/Gamma"}));
            EXPECT_EQ(gridRows(grid), 1);
        });
        EXPECT_EQ(ends.endCount(), 0);
    }
}

// Edit the fifth row of page 3 and come back to it; an insertion keeps the
// page and selects its first row; with a filter that the edit no longer
// matches, the current page of the whole table shows.
TEST_P(RecordCycleTest, TheBrowseReloadsOnItsPageAndRow) {
    for (int i = 1; i <= 30; ++i) {
        exec(QStringLiteral("INSERT INTO Genre (Genre_Name) VALUES ('Genre %1')")
                 .arg(i, 2, 10, QChar('0')));
    }
    const QString grid = gridOf("Genre");
    const QString form = formOf("Genre");
    VORA_Table* genre = table("Genre");
    inBrowse("Genre", "Genre_Name", [&] {
        set(grid, "Grid_Spinner", 10);
        set(grid, "Grid_tbox_Page", "3");
        GRID_GOTONUMBERPAGE(genre);
        ASSERT_EQ(gridRow(grid, 5).contains("Genre 25"), true);
        set(grid, "Table_Grid", 5);
        onForm("Genre", "BTN_Update", [&] {
            set(form, "Genre_Name", "Genre 25 edited");
            click(form, "Btn_Save");
        });
        EXPECT_EQ(value(grid, "Grid_tbox_Page").toText(), "3");
        EXPECT_EQ(value(grid, "Table_Grid"), Value(5));
        EXPECT_TRUE(gridRow(grid, 5).contains("Genre 25 edited"));

        set(grid, "Table_Grid", 7);
        onForm("Genre", "BTN_Insert", [&] {
            set(form, "Genre_Name", "Genre 00");
            click(form, "Btn_Save");
        });
        EXPECT_EQ(value(grid, "Grid_tbox_Page").toText(), "3");
        EXPECT_EQ(value(grid, "Table_Grid"), Value(1));
        EXPECT_TRUE(gridRow(grid, 1).contains("Genre 20"));  // one row later than before

        // Search for the edited one, then edit it out of the search.
        set(grid, "TextBox_Grid_Search_For", "edited");
        set(grid, "Combo_Search_Condition", 2);  // contains
        OPER_TABLE(genre, "Search");
        ASSERT_EQ(gridRows(grid), 1);
        onForm("Genre", "BTN_Update", [&] {
            set(form, "Genre_Name", "Genre 25");
            click(form, "Btn_Save");
        });
        EXPECT_EQ(gridRows(grid), 10);
        EXPECT_TRUE(gridRow(grid, 1).contains("Genre 00"));
    });
}

TEST_P(RecordCycleTest, ADeletionRefusedByADependencyAsksNothing) {
    exec("INSERT INTO Artist (Artist_Code, Artist_Name) VALUES (1, 'Bob Dylan'), (2, 'Nobody')");
    for (int i = 1; i <= 3; ++i) {
        exec(QStringLiteral("INSERT INTO Music (Music_Title, Artist_Code, Genre_Code, Album_Code, "
                            "Path_Code, My_Rating, FileType, Quality, Filename, "
                            "Date_Registration) VALUES ('Song %1', 1, 0, 0, 0, 1, 1, 1, "
                            "'f%1.mp3', '2020-01-01')")
                 .arg(i));
    }
    const QString grid = gridOf("Artist");
    inBrowse("Artist", "Artist_Name", [&] {
        set(grid, "Table_Grid", 1);  // Bob Dylan
        boxes.answerNext(true);
        boxes.answerNext(true);
        click(grid, "BTN_Delete");
        ASSERT_EQ(boxes.count(), 1) << boxTexts().join("\n").toStdString();
        EXPECT_FALSE(boxes.last().question);
        EXPECT_EQ(boxes.last().icon, BoxIcon::Exclamation);
        EXPECT_EQ(boxes.last().title, "Exclusion Prohibited");
        EXPECT_EQ(boxes.last().text,
                  "There are 3 Records in Table of Musics using this Table of Artists");
    });
    EXPECT_EQ(column("SELECT Artist_Name FROM Artist ORDER BY 1"),
              QStringList({"Bob Dylan", "Nobody"}));
}

// Each refused value shows its box, brings its page forward and focuses its
// control; the form stays open until the value is put right.
TEST_P(RecordCycleTest, ValidationRefusesBadValuesOnTheirPage) {
    exec("INSERT INTO Artist (Artist_Code, Artist_Name) VALUES (1, 'Bob Dylan')");
    exec("INSERT INTO Path (Path_Code, Path_Name) VALUES (1, '/a'), (2, '/b')");
    exec(
        "INSERT INTO Music (Music_Code, Music_Title, Artist_Code, Path_Code, Filename, Year, "
        "Bitrate, Genre_Code, Album_Code, My_Rating, FileType, Quality, Date_Registration) "
        "VALUES (1, 'One', 1, 1, 'same.mp3', 1999, 128, 0, 0, 1, 1, 1, '2020-01-01'), "
        "(2, 'Two', 1, 2, 'same.mp3', 1999, 128, 0, 0, 1, 1, 1, '2020-01-01'), "
        "(3, 'Three', 1, 1, 'other.mp3', 1999, 128, 0, 0, 1, 1, 1, '2020-01-01'), "
        "(4, 'Four', 9, 1, 'four.mp3', 1999, 128, 0, 0, 1, 1, 1, '2020-01-01')");
    VORA_Table* music = table("Music");
    const QString form = formOf("Music");
    const QString grid = gridOf("Music");
    const int nextYear = VORA_DATE().toDate().year() + 1;

    struct Case {
        QString field;
        Value bad;
        Value good;
        QString header;
        QString allowed;  // what the box adds after the specified text
    };
    const QString years = QStringLiteral("Enter a value between 1877 and %1").arg(nextYear - 1);
    const Case cases[] = {
        {"Year", 1876, 1877, "(Year)", years},
        {"Year", nextYear, 0, "(Year)", years},
    };
    inBrowse("Music", "Music_Title", [&] {
        set(grid, "Table_Grid", 2);  // "One" comes after "Four"
        ASSERT_TRUE(gridRow(grid, 2).contains("One"));
        onForm("Music", "BTN_Update", [&] {
            for (const Case& c : cases) {
                SCOPED_TRACE(c.field.toStdString());
                boxes.clear();
                set(form, "Win_Tab", 1);
                set(form, c.field, c.bad);
                click(form, "Btn_Save");
                ASSERT_TRUE(platform::isWindowDefined(form));
                ASSERT_EQ(boxes.count(), 1);
                EXPECT_EQ(boxes.last().title, "Validation");
                EXPECT_EQ(boxes.last().text,
                          "The Field  '" + c.header + "' Is Invalid!\n" + c.allowed);
                const int page = *music->Field(c.field)->_Ctrl_Page_;
                EXPECT_EQ(value(form, "Win_Tab"), Value(page));
                EXPECT_EQ(platform::findWindow(form)->focusWidget(),
                          platform::findControl(form, c.field));
                set(form, c.field, c.good);
            }
            // Every format's bit rate is taken, a lossless one too (the
            // rule refuses no value its five-digit mask lets through).
            set(form, "Bitrate", 1411);
            // Only the title changed: no index field, so nothing is looked up.
            set(form, "Music_Title", "One again");
            click(form, "Btn_Save");
        });
        EXPECT_EQ(column("SELECT Year FROM Music WHERE Music_Code=1"), QStringList({"0"}));
        // (read back as shown, thousands grouped)
        EXPECT_EQ(column("SELECT Bitrate FROM Music WHERE Music_Code=1"), QStringList({"1.411"}));

        // Another folder holds a file of the name: that is no duplicate.
        set(grid, "Table_Grid", 4);
        ASSERT_TRUE(gridRow(grid, 4).contains("Two"));
        onForm("Music", "BTN_Update", [&] {
            set(form, "Filename", "other.mp3");
            click(form, "Btn_Save");
        });
        EXPECT_EQ(column("SELECT Filename FROM Music WHERE Music_Code=2"),
                  QStringList({"other.mp3"}));

        // The same folder and file name as another record is.
        set(grid, "Table_Grid", 3);
        ASSERT_TRUE(gridRow(grid, 3).contains("Three"));
        onForm("Music", "BTN_Update", [&] {
            boxes.clear();
            set(form, "Win_Tab", 2);
            set(form, "Filename", "same.mp3");
            click(form, "Btn_Save");
            ASSERT_TRUE(platform::isWindowDefined(form));
            ASSERT_EQ(boxes.count(), 1);
            EXPECT_EQ(boxes.last().title, "Validation");
            EXPECT_EQ(boxes.last().text,
                      "Is Invalid!\nKey Field Already Exists!\n"
                      "Another record has the same 'Path Code' and 'Filename'.");
            EXPECT_EQ(value(form, "Win_Tab"), Value(*music->Field("Filename")->_Ctrl_Page_));
            WindowSteps::key(form, Qt::Key_Escape);
        });

        // A code whose artist is gone.
        set(grid, "Table_Grid", 1);
        ASSERT_TRUE(gridRow(grid, 1).contains("Four"));
        onForm("Music", "BTN_Update", [&] {
            boxes.clear();
            click(form, "Btn_Save");
            ASSERT_TRUE(platform::isWindowDefined(form));
            ASSERT_EQ(boxes.count(), 1);
            EXPECT_EQ(boxes.last().text, "The Field  'Artist Code' Is Invalid!");
            EXPECT_EQ(platform::findWindow(form)->focusWidget(),
                      platform::findControl(form, "Artist_Code"));
            WindowSteps::key(form, Qt::Key_Escape);
        });
    });
    EXPECT_EQ(column("SELECT Filename FROM Music WHERE Music_Code=3"), QStringList({"other.mp3"}));

    // A name that another artist has.
    inBrowse("Artist", "Artist_Name", [&] {
        onForm("Artist", "BTN_Insert", [&] {
            boxes.clear();
            set(formOf("Artist"), "Artist_Name", "Bob Dylan");
            click(formOf("Artist"), "Btn_Save");
            ASSERT_EQ(boxes.count(), 1);
            EXPECT_EQ(boxes.last().text,
                      "Is Invalid!\nKey Field Already Exists!\n"
                      "Another record has the same 'Name'.");
            click(formOf("Artist"), "Btn_Cancel");
        });
    });
    EXPECT_EQ(column("SELECT COUNT(*) FROM Artist"), QStringList({"1"}));
}

// A write the database refuses leaves the form open with what was typed;
// once the cause is gone, Save writes the same record.
TEST_P(RecordCycleTest, AFailedWriteKeepsTheFormAndItsValues) {
    exec("INSERT INTO Artist (Artist_Code, Artist_Name) VALUES (1, 'Bob Dylan')");
    const QByteArray photo = pngPicture(qRgb(200, 30, 30));
    const QString form = formOf("Artist");
    const QString grid = gridOf("Artist");
    inBrowse("Artist", "Artist_Name", [&] {
        exec(refusal("Refuse_Artist", "UPDATE", "Artist"));
        QString temporary;
        set(grid, "Table_Grid", 1);
        onForm("Artist", "BTN_Update", [&] {
            set(form, "Artist_Name", "Robert Zimmerman");
            dialogs.answerNext(writeFile("photo.png", photo));
            click(form, "Artist_Photo");
            temporary = table("Artist")->Field("Artist_Photo")->_cPicture_;
            boxes.clear();
            click(form, "Btn_Save");
            ASSERT_TRUE(platform::isWindowDefined(form));
            EXPECT_EQ(boxes.last().icon, BoxIcon::Stop);
            EXPECT_TRUE(boxes.last().text.startsWith("Failure Write Record:\nTable Artist\n"));
            EXPECT_EQ(value(form, "Artist_Name"), Value("Robert Zimmerman"));
            EXPECT_TRUE(QFile::exists(temporary));

            exec("DROP TRIGGER Refuse_Artist");
            click(form, "Btn_Save");
        });
        EXPECT_FALSE(QFile::exists(temporary));
        EXPECT_TRUE(gridRow(grid, 1).contains("Robert Zimmerman"));
    });
    // The loaded record was updated, photo and all, as uppercase hexadecimal.
    EXPECT_EQ(column("SELECT " + joined({"Artist_Code", "Artist_Name"}) + " FROM Artist"),
              QStringList({"1|Robert Zimmerman"}));
    EXPECT_EQ(column("SELECT Artist_Photo FROM Artist"),
              QStringList({QString::fromLatin1(photo.toHex().toUpper())}));

    // A failed insert, then Cancel: nothing is written, the files are gone.
    inBrowse("Artist", "Artist_Name", [&] {
        exec(refusal("Refuse_New", "INSERT", "Artist"));
        QString picture;
        onForm("Artist", "BTN_Insert", [&] {
            set(form, "Artist_Name", "Joan Baez");
            click(form, "Btn_Save");
            ASSERT_TRUE(platform::isWindowDefined(form));
            EXPECT_EQ(value(form, "Artist_Name"), Value("Joan Baez"));
            picture = table("Artist")->Field("Artist_Photo")->_Cargo_.toList().value(0).toText();
            EXPECT_TRUE(QFile::exists(picture));
            click(form, "Btn_Cancel");
        });
        EXPECT_FALSE(picture.isEmpty());
        EXPECT_FALSE(QFile::exists(picture));
    });
    EXPECT_EQ(column("SELECT COUNT(*) FROM Artist"), QStringList({"1"}));
}

// A new music record from the Music browse: its defaults, an artist and a
// folder chosen in their select-mode browses, and what Save stores.
TEST_P(RecordCycleTest, AMusicRecordPicksItsLookupsFromTheirBrowses) {
    const QByteArray photo = pngPicture(qRgb(20, 90, 200));
    exec(QStringLiteral("INSERT INTO Artist (Artist_Code, Artist_Name, Artist_Photo) VALUES "
                        "(1, 'Bob Dylan', '%1'), (2, 'Nina Simone', '')")
             .arg(pictureToText(photo)));
    exec("INSERT INTO Path (Path_Code, Path_Name) VALUES (1, '/music')");
    exec("INSERT INTO Genre (Genre_Code, Genre_Name) VALUES (1, 'Folk')");
    exec("INSERT INTO Album (Album_Code, Album_Name) VALUES (1, 'Blonde on Blonde')");
    VORA_Table* music = table("Music");
    const QString form = formOf("Music");
    const QString artists = gridOf("Artist");
    QStringList temporaries;

    inBrowse("Music", "Music_Title", [&] {
        onForm("Music", "BTN_Insert", [&] {
            const auto item = [&](const QString& control) {
                return platform::getProperty(form, control, "Item", value(form, control)).toText();
            };
            EXPECT_EQ(item("My_Rating"), "Not Evaluated");
            EXPECT_EQ(item("FileType"), "MP3");
            EXPECT_EQ(item("Quality"), "");
            EXPECT_EQ(value(form, "Stereo"), Value(true));
            EXPECT_EQ(value(form, "Date_Registration"), VORA_DATE());
            for (const char* name : {"Artist_Name", "Album_Name", "Genre_Name", "Path_Name"}) {
                EXPECT_EQ(value(form, name).toText(), "") << name;
            }
            for (const char* picture : {"Artist_Photo", "Album_Photo"}) {
                EXPECT_EQ(platform::getProperty(form, picture, "Picture").toText(), "Form_NoPhoto");
            }

            // Escape in the lookup changes nothing.
            windows.whenShown(artists, [&] { WindowSteps::key(artists, Qt::Key_Escape); });
            click(form, "Get_Artist_Code");
            EXPECT_EQ(value(form, "Artist_Code").toInt(), 0);
            EXPECT_EQ(value(form, "Artist_Name").toText(), "");

            // Enter on a row chooses it: code, name and photo follow.
            windows.whenShown(artists, [&] {
                ASSERT_TRUE(gridRow(artists, 1).contains("Bob Dylan"));
                set(artists, "Table_Grid", 1);
                WindowSteps::key(artists, Qt::Key_Return);
            });
            click(form, "Get_Artist_Code");
            EXPECT_EQ(value(form, "Artist_Code").toInt(), 1);
            EXPECT_EQ(value(form, "Artist_Name").toText(), "Bob Dylan");
            const QString shown = platform::getProperty(form, "Artist_Photo", "Picture").toText();
            QFile file(shown);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << shown.toStdString();
            EXPECT_EQ(file.readAll(), photo);

            windows.whenShown(gridOf("Path"), [&] {
                set(gridOf("Path"), "Table_Grid", 1);
                WindowSteps::key(gridOf("Path"), Qt::Key_Return);
            });
            click(form, "Get_Path_Code");
            EXPECT_EQ(value(form, "Path_Name").toText(), "/music");

            set(form, "Music_Title", "Visions of Johanna");
            set(form, "Filename", "visions.mp3");
            set(form, "Year", 1966);
            for (const char* picture : {"Artist_Photo", "Album_Photo"}) {
                temporaries.append(music->Field(picture)->_Cargo_.toList().value(0).toText());
            }
            click(form, "Btn_Save");
        });
    });
    EXPECT_EQ(column("SELECT " +
                     joined({"Music_Title", "Artist_Code", "Path_Code", "Genre_Code", "Album_Code",
                             "Year", "My_Rating", "FileType", "Stereo", "Quality", "Filename",
                             "Date_Registration"}) +
                     " FROM Music"),
              QStringList({"Visions of Johanna|1|1|0|0|1966|1|1|1|1|visions.mp3|" +
                           VORA_DATE().toDate().toString("yyyy-MM-dd")}));
    for (const QString& temporary : temporaries) {
        EXPECT_FALSE(temporary.isEmpty());
        EXPECT_FALSE(QFile::exists(temporary)) << temporary.toStdString();
    }
    EXPECT_EQ(boxes.count(), 0) << boxTexts().join("\n").toStdString();
}

// What the forms save is stored whole: a photo of a few hundred KB with the
// longest name, and a comment of more than 64 KB; saved again unchanged,
// every column stays as it was.
TEST_P(RecordCycleTest, ALargePhotoAndALongCommentAreSavedWhole) {
    const QByteArray photo = noisePngPicture(977);
    ASSERT_GT(photo.size(), 200 * 1024);
    const QString name = QString(59, QChar(0x00C9)) + "'";
    const QString form = formOf("Artist");
    inBrowse("Artist", "Artist_Name", [&] {
        onForm("Artist", "BTN_Insert", [&] {
            set(form, "Artist_Name", name);
            dialogs.answerNext(writeFile("large.png", photo));
            click(form, "Artist_Photo");
            click(form, "Btn_Save");
        });
    });
    const QString hex = pictureToText(photo);
    const QStringList stored = column("SELECT Artist_Photo FROM Artist");
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().size(), hex.size());
    EXPECT_TRUE(stored.first() == hex);
    EXPECT_EQ(column("SELECT Artist_Name FROM Artist"), QStringList({name}));

    exec("INSERT INTO Path (Path_Code, Path_Name) VALUES (1, '/music')");
    exec("INSERT INTO Genre (Genre_Code, Genre_Name) VALUES (1, 'Folk')");
    exec("INSERT INTO Album (Album_Code, Album_Name) VALUES (1, 'Songs')");
    exec(
        "INSERT INTO Music (Music_Title, Artist_Code, My_Rating, Genre_Code, Album_Code, "
        "Album_Track, Year, Bitrate, FileType, Stereo, Quality, Composer, Path_Code, Filename, "
        "Date_Registration, Comment) VALUES ('Long', 1, 1, 1, 1, 0, 0, 0, 1, 1, 1, '', 1, "
        "'long.mp3', '2016-02-29', 'short')");
    QString comment;
    while (comment.size() < 60000) {
        comment += QString::fromUtf8("Ünïcödé 音楽 it's a \\ long note; ");
    }
    ASSERT_GT(comment.toUtf8().size(), 64 * 1024);
    const QString music = formOf("Music");
    const QString everything =
        "SELECT " +
        joined({"Music_Title", "Artist_Code", "My_Rating", "Genre_Code", "Album_Code",
                "Album_Track", "Year", "Bitrate", "FileType", "Stereo", "Quality", "Composer",
                "Path_Code", "Filename", "Date_Registration", "Comment"}) +
        " FROM Music";
    // Saves; a form the save leaves open fails the test and is cancelled.
    const auto save = [&] {
        click(music, "Btn_Save");
        if (platform::isWindowDefined(music)) {
            ADD_FAILURE() << "not saved: " << boxTexts().join("\n").left(2000).toStdString();
            click(music, "Btn_Cancel");
        }
    };
    QStringList before;
    inBrowse("Music", "Music_Title", [&] {
        onForm("Music", "BTN_Update", [&] {
            set(music, "Comment", Value::memo(comment));
            save();
        });
        before = column(everything);
        onForm("Music", "BTN_Update", save);
    });
    EXPECT_TRUE(column("SELECT Comment FROM Music") == QStringList({comment}));
    EXPECT_TRUE(column(everything) == before);
    EXPECT_EQ(column("SELECT Artist_Photo FROM Artist"), stored);
    EXPECT_EQ(boxes.count(), 0) << boxTexts().join("\n").left(2000).toStdString();
}

// The Music listing on paper, with the names its lookups join in.
TEST_P(RecordCycleTest, AListingOfTheCatalogueOnPaper) {
    exec("INSERT INTO Artist (Artist_Code, Artist_Name) VALUES (1, 'Bob Dylan'), (2, 'Odetta')");
    exec("INSERT INTO Path (Path_Code, Path_Name) VALUES (1, '/music')");
    exec(
        "INSERT INTO Music (Music_Title, Artist_Code, Path_Code, Filename, Year, Bitrate, "
        "Genre_Code, Album_Code, My_Rating, FileType, Quality, Date_Registration) VALUES "
        "('Visions', 1, 1, 'v.mp3', 1966, 320, 0, 0, 1, 1, 1, '2020-01-01'), "
        "('Waterboy', 2, 1, 'w.mp3', 1956, 128, 0, 0, 1, 1, 1, '2020-01-01'), "
        "('Nameless', 7, 1, 'n.mp3', 1990, 128, 0, 0, 1, 1, 1, '2020-01-01')");
    VORA_Table* music = table("Music");
    const QString file = files.filePath("listing.pdf");
    const print::RunOutcome outcome = print::runReport(
        music, print::printColumnDescriptors(music),
        {.selection = {"Music Title", "Artist", "Path"}, .printerName = "PDF"}, "Music.Year > 1950",
        "Music_Title", [file](const QString&, platform::PageOrientation orientation) {
            return platform::PrintDevice::forPdfFile(file, orientation);
        });
    ASSERT_EQ(outcome, print::RunOutcome::Printed) << boxTexts().join("\n").toStdString();
    QString error;
    QStringList words;
    for (const pdfprobe::Word& word : pdfprobe::words(file, &error)) {
        words.append(word.text);
    }
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    for (const char* expected : {"Visions", "Bob", "Dylan", "Waterboy", "Odetta", "Nameless"}) {
        EXPECT_TRUE(words.contains(expected)) << expected;
    }
    EXPECT_LT(words.indexOf("Nameless"), words.indexOf("Visions"));
    EXPECT_LT(words.indexOf("Visions"), words.indexOf("Waterboy"));
    EXPECT_EQ(boxes.count(), 0) << boxTexts().join("\n").toStdString();
}

CATALOGUE_ON_BOTH_ENGINES(RecordCycleTest);

}  // namespace
