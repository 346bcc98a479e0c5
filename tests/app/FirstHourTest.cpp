// What a new user meets in the first hour with the catalogue, through its
// real windows: the questions of a deletion asked over the record they are
// about, the first focus and the Tab order of a record form.

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTableView>
#include <QWindow>

#include <optional>

#include "framework/EngineChoice.h"
#include "framework/WriteAccess.h"
#include "platform/QtProgress.h"
#include "platform/QtMessages.h"
#include "support/ScopedInstall.h"
#include "tests/app/CatalogueWindows.h"
#include "tests/app/ProgramFixture.h"
#include "tests/OtherUsersLock.h"

#include <unistd.h>

namespace {

// Answers every question No, and notes for each what the user saw then:
// whether the window named was on show, exposed and the active one.
class WatchingSink final : public platform::MessageSink {
public:
    explicit WatchingSink(QString window) : window_(std::move(window)) {
        previous_ = platform::setMessageSink(this);
    }
    ~WatchingSink() override { platform::setMessageSink(previous_); }
    WatchingSink(const WatchingSink&) = delete;
    WatchingSink& operator=(const WatchingSink&) = delete;

    void showBox(platform::BoxIcon, const QString&, const QString& text) override {
        texts.append(text);
    }
    bool askYesNo(const QString&, const QString& text) override {
        texts.append(text);
        const QWidget* w = platform::findWindow(window_);
        seen.append(w && w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed() &&
                    QApplication::activeWindow() == w);
        return answers.isEmpty() ? false : answers.takeFirst();
    }

    QStringList texts;
    QList<bool> seen;
    QList<bool> answers;

private:
    QString window_;
    platform::MessageSink* previous_ = nullptr;
};

bool readOnlyBox(const QWidget* w) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
        return edit->isReadOnly();
    }
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(w)) {
        return memo->isReadOnly();
    }
    return false;
}

class FirstHourTest : public CatalogueWindowsTest {};

// Both questions of a deletion come over the Delete form, which shows the
// record, never over the browse it was started from.
TEST_P(FirstHourTest, DeleteAsksOverTheRecordItDeletes) {
    exec("INSERT INTO Genre (Genre_Name) VALUES ('Blues')");
    const QString grid = gridOf("Genre");
    inBrowse("Genre", "Genre_Name", [&] {
        for (const QList<bool>& answers : {QList<bool>{false}, QList<bool>{true, false}}) {
            WatchingSink sink(formOf("Genre"));
            sink.answers = answers;
            set(grid, "Table_Grid", 1);
            click(grid, "BTN_Delete");
            ASSERT_EQ(sink.texts.size(), answers.size());
            EXPECT_EQ(sink.texts.first(), "Do you really wish to DELETE record?");
            EXPECT_EQ(sink.seen, QList<bool>(answers.size(), true));
            EXPECT_EQ(gridRows(grid), 1);
        }
    });
}

// A new Music record puts the focus where the user types first, the title,
// and Tab never stops on a box that cannot be edited.
TEST_P(FirstHourTest, TheMusicFormFocusesTheTitleAndTabSkipsReadOnlyBoxes) {
    const QString form = formOf("Music");
    inBrowse("Music", "Music_Title", [&] {
        onForm("Music", "BTN_Insert", [&] {
            QWidget* window = platform::findWindow(form);
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window, 2000));
            EXPECT_EQ(window->focusWidget(), platform::findControl(form, "Music_Title"));
            QStringList stops;
            for (int i = 0; i < 40; ++i) {
                QWidget* now = QApplication::focusWidget();
                ASSERT_NE(now, nullptr);
                EXPECT_FALSE(readOnlyBox(now)) << now->objectName().toStdString();
                stops.append(now->objectName());
                QTest::keyClick(now, Qt::Key_Tab);
            }
            // The boxes a user fills in are all reached.
            for (const char* name : {"Music_Title", "Album_Track", "Year", "Bitrate"}) {
                EXPECT_TRUE(stops.contains(name)) << name << ": " << stops.join(' ').toStdString();
            }
            WindowSteps::key(form, Qt::Key_Escape);
        });
    });
}

// Every column of the Music browse shows its whole caption and its cells
// whole in the grid's own font ("Not Evaluated", a four-digit year); a
// width the user dragged stays through a refresh.
TEST_P(FirstHourTest, GridColumnsShowWholeCaptionsAndCells) {
    exec("INSERT INTO Artist (Artist_Code, Artist_Name) VALUES (1, 'Odetta')");
    exec("INSERT INTO Path (Path_Code, Path_Name) VALUES (1, '/music')");
    exec("INSERT INTO Genre (Genre_Code, Genre_Name) VALUES (1, 'Folk')");
    exec("INSERT INTO Album (Album_Code, Album_Name) VALUES (1, 'Songs')");
    exec(
        "INSERT INTO Music (Music_Title, Artist_Code, My_Rating, Genre_Code, Album_Code, "
        "Album_Track, Year, Bitrate, FileType, Stereo, Quality, Composer, Path_Code, Filename, "
        "Date_Registration, Comment) VALUES ('Song', 1, 1, 1, 1, 12, 1999, 320, 1, 1, 1, '', 1, "
        "'song.mp3', '2016-02-29', '')");
    const QString grid = gridOf("Music");
    inBrowse("Music", "Music_Title", [&] {
        auto* view = qobject_cast<QTableView*>(platform::findControl(grid, "Table_Grid"));
        ASSERT_NE(view, nullptr);
        QHeaderView* header = view->horizontalHeader();
        const QStringList cells = gridRow(grid, 1);
        ASSERT_EQ(cells.size(), header->count());
        EXPECT_TRUE(cells.contains("Not Evaluated")) << cells.join('|').toStdString();
        for (int i = 0; i < header->count(); ++i) {
            const QString caption = view->model()->headerData(i, Qt::Horizontal).toString();
            SCOPED_TRACE(caption.toStdString());
            EXPECT_GE(header->sectionSize(i), header->sectionSizeHint(i));
            EXPECT_GT(header->sectionSize(i),
                      view->fontMetrics().horizontalAdvance(cells.at(i)) + 4)
                << cells.at(i).toStdString();
        }
        header->resizeSection(1, 333);
        click(grid, "Btn_Search");
        EXPECT_EQ(header->sectionSize(1), 333);
    });
}

// The browse's Export button asks for the file (".csv" added), writes every
// row of the search on show under the grid's captions, and says how many;
// a cancelled save dialog writes nothing.
TEST_P(FirstHourTest, TheExportButtonWritesTheRowsOfTheSearchOnShow) {
    exec("INSERT INTO Genre (Genre_Name) VALUES ('Blues'), ('Bossa, Nova'), ('Forró'), "
         "('Rock')");
    const QString grid = gridOf("Genre");
    const QString file = dir.path() + "/genres";
    platform::QtProgressSink sink;
    const ScopedInstall<platform::ProgressSink*> installed(platform::setProgressSink, &sink);
    inBrowse("Genre", "Genre_Name", [&] {
        click(grid, "BTN_Export");  // the save dialog is cancelled
        ASSERT_EQ(dialogs.count(), 1);
        EXPECT_EQ(dialogs.last().kind, platform::DialogRecorder::Kind::SaveFile);
        EXPECT_EQ(boxes.count(), 0);

        // The search under the order's column, as the browse opens.
        set(grid, "TextBox_Grid_Search_For", QString("B"));
        click(grid, "Btn_Search");
        ASSERT_EQ(gridRows(grid), 2);
        dialogs.answerNext(file);
        click(grid, "BTN_Export");
        ASSERT_EQ(boxes.count(), 1) << boxTexts().join("\n").toStdString();
        EXPECT_EQ(boxes.last().text, "2 rows exported to " + file + ".csv.");
    });
    QFile written(file + ".csv");
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    EXPECT_TRUE(bytes.startsWith("Code,Description of Genre,Music Count\r\n"))
        << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("\r\n1,Blues,0\r\n")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains(",\"Bossa, Nova\",0\r\n")) << bytes.toStdString();
    EXPECT_FALSE(bytes.contains("Forró")) << bytes.toStdString();
}

// An export that waits (another user holds the table) shows its progress
// box; its Cancel stops the export, leaves no file (not even a half-written
// one beside it) and no box, and once the other user lets go the browse
// reads on.  The wait, not the catalogue's size, brings the box, so the test
// holds on a machine of any speed.
TEST_P(FirstHourTest, CancelOnTheExportBoxLeavesNoFileAndTheBrowseReadsOn) {
    constexpr int kRows = 1000;
    exec(mariaDb() ? QStringLiteral("INSERT INTO Genre (Genre_Name) SELECT CONCAT('Genre ', seq) "
                                    "FROM seq_1_to_%1")
                         .arg(kRows)
                   : QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                    "FROM n WHERE i < %1) INSERT INTO Genre (Genre_Name) "
                                    "SELECT 'Genre ' || i FROM n")
                         .arg(kRows));
    const QString grid = gridOf("Genre");
    const QString file = dir.path() + "/genres";
    platform::QtProgressSink sink;
    const ScopedInstall<platform::ProgressSink*> installed(platform::setProgressSink, &sink);
    inBrowse("Genre", "Genre_Name", [&] {
        const QStringList firstRow = gridRow(grid, 1);
        bool cancelled = false;
        const auto progressBox = []() -> QWidget* {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->isVisible() && w->objectName() == platform::QtProgressSink::objectName()) {
                    return w;
                }
            }
            return nullptr;
        };
        windows.when(
            [&] { return progressBox() != nullptr; },
            [&] {
                auto* button = progressBox()->findChild<QAbstractButton*>();
                ASSERT_NE(button, nullptr);
                EXPECT_EQ(button->text(), "Cancel");
                cancelled = true;
                button->click();
            },
            "the export's progress box", 0);
        dialogs.answerNext(file);
        std::optional<OtherUsersLock> lock;
        lock.emplace(server->_oDbConnection_.get(), QStringLiteral("Genre"));
        click(grid, "BTN_Export");
        lock.reset();
        EXPECT_TRUE(cancelled);
        EXPECT_EQ(boxes.count(), 0) << boxTexts().join("\n").toStdString();
        EXPECT_EQ(QDir(dir.path()).entryList({"genres*"}, QDir::Files | QDir::Hidden),
                  QStringList());
        for (const QWidget* w : QApplication::topLevelWidgets()) {
            EXPECT_FALSE(w->isVisible() &&
                         w->objectName() == platform::QtProgressSink::objectName())
                << "the progress box stayed";
        }
        // The browse is as it was and reads on.
        EXPECT_EQ(gridRow(grid, 1), firstRow);
        click(grid, "Grid_Next");
        EXPECT_NE(gridRow(grid, 1), firstRow);
        EXPECT_EQ(boxes.count(), 0) << boxTexts().join("\n").toStdString();
    });
}

// How the user left the Music browse (rows per page, order, a column's
// width, its place and the main window's) is how it opens after the program
// has ended and started again.
TEST_F(ProgramTest, ABrowseOpensAsItWasLeftInTheLastRun) {
    const QString grid = gridOf("Music");
    struct Seen {
        Value rows, order;
        int width = 0;
        QPoint browseAt, mainAt;
    };
    const auto run = [&](const std::function<void()>& change) {
        Seen seen;
        EXPECT_TRUE(startProgram());
        WindowSteps windows;
        windows.whenShown(grid, [&] {
            seen = {platform::getProperty(grid, "Grid_Spinner", "Value"),
                    platform::getProperty(grid, "Combo_OrderByField", "Value"),
                    qobject_cast<QTableView*>(platform::findControl(grid, "Table_Grid"))
                        ->horizontalHeader()
                        ->sectionSize(2),
                    platform::findWindow(grid)->pos(), platform::findWindow("Main_Win")->pos()};
            change();
            WindowSteps::key(grid, Qt::Key_Escape);
        });
        qobject_cast<QAbstractButton*>(platform::findControl("Main_Win", "btn_Musics"))->click();
        windows.finish();
        stopProgram();
        vora::resetServer();
        return seen;
    };
    int yearPosition = 0;
    const Seen first = run([&] {
        yearPosition =
            int(VORA_SERVER()->Get_oTable("Music")->_Grid_aSearchField.indexOf("Year")) + 1;
        ASSERT_GT(yearPosition, 0);
        platform::setProperty(grid, "Grid_Spinner", "Value", 30);
        platform::setProperty(grid, "Combo_OrderByField", "Value", yearPosition);
        qobject_cast<QTableView*>(platform::findControl(grid, "Table_Grid"))
            ->horizontalHeader()
            ->resizeSection(2, 222);
        // The user moves both windows.
        platform::findWindow(grid)->move(37, 21);
        platform::findWindow("Main_Win")->move(3, 4);
    });
    EXPECT_EQ(first.rows, Value(100));
    EXPECT_NE(first.order, Value(yearPosition));
    EXPECT_NE(first.width, 222);
    EXPECT_NE(first.browseAt, QPoint(37, 21));
    const Seen second = run([&] {
        // Moved where no screen is (a screen unplugged since, say).
        platform::findWindow(grid)->move(5000, 4000);
    });
    EXPECT_EQ(second.rows, Value(30));
    EXPECT_EQ(second.order, Value(yearPosition));
    EXPECT_EQ(second.width, 222);
    EXPECT_EQ(second.browseAt, QPoint(37, 21));
    EXPECT_EQ(second.mainAt, QPoint(3, 4));
    // Off every screen: it opens where the program puts it.
    EXPECT_EQ(run([] {}).browseAt, first.browseAt);
    EXPECT_EQ(ends.endCount(), 0);
}

// A record form opens where the user last moved it, per table, after the
// program has ended and started again; a place off every screen is not
// taken.  (A form cannot be resized: its size is the program's.)
TEST_F(ProgramTest, AFormOpensWhereItWasLeftInTheLastRun) {
    const QString grid = gridOf("Music");
    const QString form = formOf("Music");
    const auto run = [&](const std::function<void()>& change) {
        QPoint at;
        EXPECT_TRUE(startProgram());
        WindowSteps windows;
        windows.whenShown(grid, [&] {
            windows.whenShown(form, [&] {
                at = platform::findWindow(form)->pos();
                change();
                WindowSteps::key(form, Qt::Key_Escape);
            });
            qobject_cast<QAbstractButton*>(platform::findControl(grid, "BTN_Insert"))->click();
            EXPECT_FALSE(platform::isWindowDefined(form));
            WindowSteps::key(grid, Qt::Key_Escape);
        });
        qobject_cast<QAbstractButton*>(platform::findControl("Main_Win", "btn_Musics"))->click();
        windows.finish();
        stopProgram();
        vora::resetServer();
        return at;
    };
    const QPoint first = run([&] { platform::findWindow(form)->move(43, 27); });
    EXPECT_NE(first, QPoint(43, 27));
    EXPECT_EQ(run([&] { platform::findWindow(form)->move(5000, 4000); }), QPoint(43, 27));
    // Off every screen: it opens where the program puts it.
    EXPECT_EQ(run([] {}), first);
    EXPECT_EQ(ends.endCount(), 0);
}

// A box whose title is empty carries the program's name, as the desktop
// shows it; a box with a title keeps it.
TEST(ProgramNameTest, ABoxWithoutTitleIsTitledWithTheProgramsName) {
    nameProgram();
    platform::QtMessageSink sink;
    platform::MessageSink* previous = platform::setMessageSink(&sink);
    WindowSteps windows;
    QStringList titles;
    std::function<void()> answer = [&] {
        windows.when([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); },
                     [&] {
                         auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                         titles.append(box->windowTitle());
                         box->buttons().first()->click();
                     },
                     "a message box");
    };
    answer();
    platform::MsgStop("Unable To Continue");
    answer();
    platform::MsgInfo("Saved", "Validation");
    windows.finish();
    platform::setMessageSink(previous);
    EXPECT_EQ(titles, QStringList({"Lumbrel", "Validation"}));
}

// For the life of the object, the process acts as a user without rights to
// the catalogue's files: as root, the user "nobody" (root writes any file);
// otherwise the user it is.
class ActingAsNobody {
public:
    ActingAsNobody() {
        if (geteuid() == 0) {
            switched_ = setegid(kNobody) == 0 && seteuid(kNobody) == 0;
        }
    }
    ~ActingAsNobody() {
        if (switched_) {
            EXPECT_EQ(seteuid(0), 0);
            EXPECT_EQ(setegid(0), 0);
        }
    }
    ActingAsNobody(const ActingAsNobody&) = delete;
    ActingAsNobody& operator=(const ActingAsNobody&) = delete;
    bool ok() const { return switched_ || geteuid() != 0; }

private:
    static constexpr uid_t kNobody = 65534;
    bool switched_ = false;
};

// A catalogue the user may only read, with one Genre row: the start says so
// once, naming where it lives, the browse shows the rows, and Insert, Edit,
// Delete and Populate each say why they cannot run, with no form opened and
// nothing written.
void expectAReadOnlyStart(platform::MessageRecorder& boxes,
                          const platform::ProgramEndRecorder& ends, const QString& location) {
    ASSERT_TRUE(startProgram());
    EXPECT_FALSE(ends.ended());
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().icon, platform::BoxIcon::Information);
    EXPECT_TRUE(boxes.last().text.contains(location)) << boxes.last().text.toStdString();
    EXPECT_TRUE(boxes.last().text.contains("read-only"));
    boxes.clear();

    WindowSteps windows;
    const QString grid = gridOf("Genre");
    bool browsed = false;
    windows.whenShown(grid, [&] {
        browsed = true;
        EXPECT_EQ(platform::getProperty(grid, "Table_Grid", "ItemCount"), Value(1));
        platform::setProperty(grid, "Table_Grid", "Value", 1);
        for (const char* button : {"BTN_Insert", "BTN_Update", "BTN_Delete"}) {
            SCOPED_TRACE(button);
            boxes.clear();
            qobject_cast<QAbstractButton*>(platform::findControl(grid, button))->click();
            EXPECT_FALSE(platform::isWindowDefined(formOf("Genre")));
            ASSERT_EQ(boxes.count(), 1);
            EXPECT_EQ(boxes.last().icon, platform::BoxIcon::Exclamation);
            EXPECT_TRUE(boxes.last().text.contains("read-only")) << boxes.last().text.toStdString();
        }
        boxes.clear();
        platform::releaseWindow(grid);
    });
    qobject_cast<QAbstractButton*>(platform::findControl("Main_Win", "btn_Genre"))->click();
    windows.finish();
    EXPECT_TRUE(browsed);

    boxes.clear();
    qobject_cast<QAbstractButton*>(platform::findControl("Main_Win", "btn_Populate"))->click();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().text.startsWith("Populate is not possible"))
        << boxes.last().text.toStdString();
    stopProgram();
}

// A catalogue file the user may only read, in a folder they may only read.
TEST_F(ProgramTest, AReadOnlyCatalogueSaysSoAtStartAndRefusesChanges) {
    VORA* made = MYDATABASE();
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(made->QueryExecute("INSERT INTO Genre (Genre_Name) VALUES ('Blues')").toBool());
    vora::resetServer();
    const auto readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    const auto exe = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    ASSERT_TRUE(QFile::setPermissions("Lumbrel.SQLite", readOnly));
    ASSERT_TRUE(QFile::setPermissions(dir.path(), readOnly | exe));
    {
        ActingAsNobody nobody;
        ASSERT_TRUE(nobody.ok());
        expectAReadOnlyStart(boxes, ends, "Lumbrel.SQLite");
    }
    QFile::setPermissions(dir.path(), readOnly | exe | QFile::WriteOwner);
}

// A catalogue on a server, reached as a user granted SELECT only.
TEST_F(ProgramTest, AReadOnlyMariaDbCatalogueSaysSoAtStartAndRefusesChanges) {
    PrivateMariaDb& mariadb = PrivateMariaDb::shared();
    const QString error = mariadb.start();
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const QString database = PrivateMariaDb::uniqueDatabaseName("readonly");
    const EngineChoice owner{.engine = "MYSQL",
                             .host = mariadb.host(),
                             .port = mariadb.port(),
                             .user = mariadb.user(),
                             .database = database,
                             .password = mariadb.password()};
    vora::setEngineChoice(owner);
    VORA* made = MYDATABASE();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(VORA_TAKESWRITES(made));  // the owner may write
    ASSERT_TRUE(made->QueryExecute("INSERT INTO Genre (Genre_Name) VALUES ('Blues')").toBool());
    vora::resetServer();

    const QString reader = database + "_reader";
    QString failed;
    mariadb.query("CREATE USER '" + reader + "'@'%' IDENTIFIED BY 'Reader-s3cret'", &failed);
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    mariadb.query("GRANT SELECT ON `" + database + "`.* TO '" + reader + "'@'%'", &failed);
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    EngineChoice readOnly = owner;
    readOnly.user = reader;
    readOnly.password = "Reader-s3cret";
    vora::setEngineChoice(readOnly);
    expectAReadOnlyStart(boxes, ends, database);
    vora::setEngineChoice(std::nullopt);
    EXPECT_EQ(mariadb.scalar("SELECT COUNT(*) FROM `" + database + "`.Genre"), "1");
}

}  // namespace

CATALOGUE_ON_BOTH_ENGINES(FirstHourTest);
