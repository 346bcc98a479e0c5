// The browse window on the smallest supported screen (1024 x 768), opened
// modally over a main window and inspected from inside its event loop.

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QSettings>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

#include <sqlite3.h>

#include "browse/BrowseQuery.h"
#include "browse/BrowseRows.h"
#include "browse/BrowseWindow.h"
#include "framework/MysqlConnection.h"
#include "framework/SqliteConnection.h"
#include "platform/BusyCursor.h"
#include "platform/QtProgress.h"
#include "platform/Controls.h"
#include "platform/Windows.h"
#include "print/PrintDialog.h"
#include "platform/WindowGuard.h"
#include "tests/OtherUsersLock.h"
#include "tests/browse/BrowseFixture.h"

namespace {

// The listing keeps the browse's order: the folded titles, then the key.
const QString kTitleOrder =
    "(SELECT Music_Key.Music_Title FROM Music_Key WHERE Music_Key.Music_Code = "
    "Music.Music_Code), Music.Music_Code";
// "Artist starts by Bob", on the folded names.
const QString kBobFilter =
    "Artist.Artist_Code IN (SELECT Artist_Code FROM Artist_Key WHERE Artist_Key.Artist_Name >= "
    "'bob' and Artist_Key.Artist_Name < 'bob" +
    QString::fromUcs4(U"\U0010FFFF") + "') and Music.Artist_Code = Artist.Artist_Code";

// The browse is modal, so a test cannot open it and inspect it from the next statement. inBrowse
// queues the check first and the browse's own event loop runs it. The other helpers find windows
// and controls by name, and mean the Music browse unless told otherwise.
class BrowseWindowTest : public BrowseTest {
protected:
    void SetUp() override {
        BrowseTest::SetUp();
        // The main window the browses are opened from: 1024 x 718.
        platform::createWindow("Main_Win", {.kind = platform::WindowKind::Main,
                                            .caption = "Lumbrel 1.0",
                                            .at = {.width = 1024, .height = 718}});
        platform::activateMain("Main_Win");
    }
    void TearDown() override {
        // The windows go first, while the server is still there, because the base's TearDown
        // resets it.
        platform::releaseAllWindows();
        BrowseTest::TearDown();
    }

    // Opens the browse through the guard, runs the check inside it, closes it.
    void inBrowse(VORA_Table* table, const GridDecl& decl, const std::function<void()>& check,
                  bool close = true) {
        // Set only from inside the event loop. Without the test on it at the end, a browse that
        // never opened would skip the check and its expectations, and the test would still pass.
        bool ran = false;
        // The timer has to be queued before the browse opens: VORA_GRID does not return until the
        // browse is closed, and a zero timer fires once that wait starts handling events. The
        // lambda may hold references to this function's locals for the same reason, since the
        // function is still on the stack then.
        QTimer::singleShot(0, [&] {
            ran = true;
            check();
            // A check that was to close the browse itself and did not must
            // still end the modal wait, so the test fails instead of hanging.
            if (!table->_Grid_Window.isEmpty()) {
                // With close left true this is the normal way out. False says that the check
                // closes the browse itself, by a key or by choosing a record, so a browse still
                // open here fails the test.
                EXPECT_TRUE(close) << "the browse stayed open";
                GRID_DESTROY(table);
            }
        });
        EVAL_MYWINPROCESS([&] { VORA_GRID(table, decl); });
        EXPECT_TRUE(ran);
    }
    static GridDecl musicDecl(bool selectMode = false) {
        return {.orderField = "Music_Title",
                .colourScheme = 1,
                .picture = "Menu_Musics",
                .selectMode = selectMode};
    }
    static Value prop(const QString& control, const QString& property,
                      const QString& window = kMusicWin) {
        return platform::getProperty(window, control, property);
    }
    // The rectangle is in the window's own coordinates, however deeply the control is nested. A
    // control that is not found gives an empty rectangle at 0, 0 of width 0, which matches none of
    // the places expected by the layout test.
    static QRect at(const QString& control, const QString& window = kMusicWin) {
        QWidget* w = platform::findControl(window, control);
        return w ? QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()) : QRect();
    }
    // The button's slots run before click() returns, so the caller can read the result on the next
    // line. Qt ignores click() on a disabled button. The assertion on a missing control leaves
    // only this helper, and the caller carries on.
    static void click(const QString& control, const QString& window = kMusicWin) {
        auto* button = qobject_cast<QAbstractButton*>(platform::findControl(window, control));
        ASSERT_NE(button, nullptr) << control;
        button->click();
    }
    // Prints the titles from the open Music browse through its Print button
    // (on a printer that is not there) and returns the listing's statements.
    QStringList printTitles() {
        QStringList statements;
        bool inDialog = false;
        // The print dialog has a modal wait of its own, so it is worked the same way as the
        // browse: the timer is queued first and fires inside the dialog that BTN_Print opens. The
        // browse must already be open, so this is called from within a check.
        QTimer::singleShot(0, [&] {
            inDialog = platform::isWindowDefined("Win_Print");
            EXPECT_EQ(platform::windowOpacity(kMusicWin), 180);
            const QString win = "Win_Print";
            // Position 2 in the field list is the title, which is why the listings expected by the
            // callers select Music.Music_Title alone.
            platform::setProperty(win, "Lst_Fields", "Value", Value(ValueList{2}));
            // The list is replaced by one made-up name, so no real printer is used. The listing's
            // statement is still run before the dialog reports that it cannot reach the printer.
            platform::setProperty(win, "Lst_Printer", "Items", Value(QStringList{"Nowhere"}));
            platform::setProperty(win, "Lst_Printer", "Value", 1);
            ADDFIELD();
            // Observed only from here, so that whatever the dialog read while opening stays out of
            // the list. The callers expect exactly one statement, the listing itself.
            Statements seen;
            click("Btn_Printing", win);
            statements = seen.seen;
            // A dialog left open would keep the click on BTN_Print below from returning, so it is
            // released and the test fails instead of hanging.
            if (platform::isWindowDefined(win)) {
                ADD_FAILURE() << "the print dialog stayed open";
                platform::releaseWindow(win);
            }
        });
        click("BTN_Print");
        EXPECT_TRUE(inDialog);
        EXPECT_EQ(platform::windowOpacity(kMusicWin), 255);
        return statements;
    }
    void insertSongs(int count) {
        for (int i = 1; i <= count; ++i) {
            // The number is padded to four digits so that the order of the titles is the order of
            // the codes. Unpadded, "Song 10" would sort before "Song 2" and the first row of a
            // page could not be foretold. Codes start at 1 on each call, so the table has to be
            // empty beforehand.
            insertSong({.code = i, .title = QStringLiteral("Song %1").arg(i, 4, 10, QChar('0'))});
        }
    }
};

TEST_F(BrowseWindowTest, LayoutOnTheSmallestScreen) {
    insertCatalogue();
    inBrowse(music, musicDecl(), [&] {
        QWidget* window = platform::findWindow(kMusicWin);
        ASSERT_NE(window, nullptr);
        // musicDecl gives no size, so this is the size the browse takes by itself: the full height
        // of the main window and 50 less than its width of 1024.
        EXPECT_EQ(window->size(), QSize(974, 718));
        EXPECT_EQ(window->windowTitle(), "Table of Musics");
        EXPECT_EQ(music->_Grid_SplitChild, "Win_Grid_SplitChild_Music");
        EXPECT_EQ(platform::windowOpacity("Main_Win"), 180);

        // The places hang together, so moving one usually moves others. The page buttons are 75
        // wide and 90 apart: 604, 694, 784, 874. The search text starts at 370 and is 509 wide,
        // ending at 879, ten short of Btn_Search at 889, which in turn ends at 964, ten short of
        // the window's 974.
        struct Place {
            const char* name;
            int col;
            int row;
            int width;
        };
        // W = 974, H = 718: R1..R4 = 493, 523, 563, 628.
        const Place places[] = {
            {"Grid_LABEL_TotalRecords", 10, 493, 120},
            {"Grid_TXT_TotalRecords", 140, 493, 180},
            {"Lbl_OrderByField", 264, 493, 180},
            {"Combo_OrderByField", 454, 493, 200},
            {"Grid_Label_Page", 694, 493, 60},
            {"Grid_tbox_Page", 764, 493, 60},
            {"Grid_Label_PageOf", 834, 493, 20},
            {"Grid_LABEL_TotalPage", 864, 493, 60},
            {"Grid_First", 604, 523, 75},
            {"Grid_Prev", 694, 523, 75},
            {"Grid_Next", 784, 523, 75},
            {"Grid_Last", 874, 523, 75},
            {"Lbl_Search_Field", 10, 583, 200},
            {"Combo_Search_Field", 10, 598, 200},
            {"Combo_Search_Condition", 220, 598, 140},
            {"TextBox_Grid_Search_For", 370, 598, 509},
            {"Grid_Label_Slider", 370, 628, 200},
            {"Grid_Spinner", 370, 643, 60},
            {"Btn_Search", 889, 613, 75},
            {"Table_Grid", 5, 100, 959},
        };
        for (const auto& p : places) {
            const QRect r = at(p.name);
            EXPECT_EQ(r.topLeft(), QPoint(p.col, p.row)) << p.name;
            EXPECT_EQ(r.width(), p.width) << p.name;
        }
        // From row 100 the grid reaches 483, ten above the first row of controls at 493.
        EXPECT_EQ(at("Table_Grid").height(), 383);
        EXPECT_EQ(prop("Grid_TXT_TotalRecords", "Caption"), Value("Records"));
        EXPECT_EQ(prop("Lbl_Search_Frame", "Caption").toText().trimmed(), "Filters");
        EXPECT_EQ(prop("Combo_Search_Condition", "ItemCount"), Value(10));
        // Combo values count from 1. The order combo starts on the declaration's order field, and
        // the search combo starts on the same field.
        EXPECT_EQ(prop("Combo_OrderByField", "Value"), Value(2));  // "Music Title"
        EXPECT_EQ(prop("Combo_Search_Field", "Value"), Value(2));
        EXPECT_EQ(prop("Grid_Label_Child", "Caption", music->_Grid_SplitChild),
                  Value("Table of Musics"));
        for (const char* name :
             {"BTN_Insert", "BTN_Update", "BTN_Delete", "BTN_Print", "BTN_Exit"}) {
            EXPECT_NE(platform::findControl(kMusicWin, name), nullptr) << name;
        }
        EXPECT_EQ(prop("Grid_Spinner", "Value"), Value(100));
        EXPECT_TRUE(prop("TextBox_Grid_Search_For", "Visible").toBool());
        EXPECT_FALSE(prop("Combo_Grid_Search_For", "Visible").toBool());
        EXPECT_EQ(prop("Table_Grid", "ItemCount"), Value(6));
        EXPECT_EQ(prop("Grid_LABEL_TotalRecords", "Value"), Value("6"));
    });
    // The dimming ends with the browse. The window name is emptied, which is how the other tests
    // tell that a browse is closed, and the success flag stays false because no record was chosen.
    EXPECT_EQ(platform::windowOpacity("Main_Win"), 255);
    EXPECT_TRUE(music->_Grid_Window.isEmpty());
    EXPECT_FALSE(music->_Grid_lSucess);
}

TEST_F(BrowseWindowTest, PagingAtTheEdges) {
    struct Case {
        int records;
        QString pages;
        int rowsOnFirst;
        bool nextEnabled;
    };
    // The page size is 100. No rows still make one page, numbered 1; exactly 100 fill a page
    // without starting a second; 101 give two pages, with 100 rows on the first. Only then can
    // Next and Last be used, while First and Prev are off in each case because the browse opens on
    // page 1.
    const Case cases[] = {
        {0, "1", 0, false}, {99, "1", 99, false}, {100, "1", 100, false}, {101, "2", 100, true}};
    for (const auto& c : cases) {
        // insertSongs numbers from 1 again for each case, so the songs of the case before must be
        // gone first.
        exec("DELETE FROM Music");
        insertSongs(c.records);
        inBrowse(music, musicDecl(), [&] {
            EXPECT_EQ(prop("Grid_LABEL_TotalPage", "Value").toText(), c.pages) << c.records;
            EXPECT_EQ(prop("Grid_tbox_Page", "Value").toText(), "1");
            EXPECT_EQ(prop("Table_Grid", "ItemCount"), Value(c.rowsOnFirst));
            EXPECT_FALSE(prop("Grid_First", "Enabled").toBool());
            EXPECT_FALSE(prop("Grid_Prev", "Enabled").toBool());
            EXPECT_EQ(prop("Grid_Next", "Enabled").toBool(), c.nextEnabled);
            EXPECT_EQ(prop("Grid_Last", "Enabled").toBool(), c.nextEnabled);
        });
    }
}

// Every read of the catalogue a page move or a search makes happens under
// the busy cursor, and the cursor is the user's again afterwards.
TEST_F(BrowseWindowTest, PageMovesAndSearchesShowTheBusyCursorWhileTheyRead) {
    insertSongs(250);
    inBrowse(music, musicDecl(), [&] {
        // One entry for each statement, telling whether the busy cursor was up when it was run.
        // The list must also be tested for being empty, because an empty list contains no false
        // and would pass without a single read.
        QList<bool> busy;
        const ScopedInstall<vora::StatementObserver> watch{
            vora::setStatementObserver,
            [&busy](const QString&) { busy.append(platform::busyCursorShown()); }};
        // The order matters: with three pages the moves go 1 to 2, 2 to 3, 3 to 2 and 2 to 1, so
        // each button is enabled when its turn comes and has something to read.
        for (const char* button : {"Grid_Next", "Grid_Last", "Grid_Prev", "Grid_First"}) {
            SCOPED_TRACE(button);
            busy.clear();
            click(button);
            EXPECT_FALSE(busy.isEmpty());
            EXPECT_FALSE(busy.contains(false));
            EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        }
        busy.clear();
        // The titles run from "Song 0001" to "Song 0250", so none starts with this text, and the
        // reads watched here are those of a search that finds nothing.
        platform::setProperty(kMusicWin, "TextBox_Grid_Search_For", "Value", Value("Song 1"));
        click("Btn_Search");
        EXPECT_FALSE(busy.isEmpty());
        EXPECT_FALSE(busy.contains(false));
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    });
}

TEST_F(BrowseWindowTest, PageMovesTypedPagesAndTheSpinner) {
    insertSongs(250);
    inBrowse(music, musicDecl(), [&] {
        click("Grid_Next");
        EXPECT_EQ(prop("Grid_tbox_Page", "Value").toText(), "2");
        click("Grid_Last");
        EXPECT_EQ(prop("Grid_tbox_Page", "Value").toText(), "3");
        // 250 rows at 100 a page leave 50 for page 3, which starts at row 201.
        EXPECT_EQ(prop("Table_Grid", "ItemCount"), Value(50));
        EXPECT_EQ(
            platform::getProperty(kMusicWin, "Table_Grid", "Item", 1).toList().value(1).toText(),
            "Song 0201");
        const struct {
            const char* typed;
            const char* page;
        } typed[] = {{"0", "1"}, {"-3", "1"}, {"abc", "1"}, {"99999", "3"}, {"2", "2"}};
        // A number below 1 and a text that is no number both lead to page 1, and one beyond the
        // end leads to page 3, the last. The box is then rewritten with the page really shown. The
        // final 2 proves that a valid number is taken as typed.
        for (const auto& t : typed) {
            platform::setProperty(kMusicWin, "Grid_tbox_Page", "Value", QString(t.typed));
            GRID_GOTONUMBERPAGE(music);
            EXPECT_EQ(prop("Grid_tbox_Page", "Value").toText(), t.page) << t.typed;
        }
        // More rows per page while on a late page: the next load clamps.
        click("Grid_Last");
        // At 500 a page the 250 rows make a single page. Prev from page 3 would ask for page 2,
        // which no longer exists, so the browse must settle on page 1 and show all the rows.
        platform::setProperty(kMusicWin, "Grid_Spinner", "Value", 500);
        click("Grid_Prev");
        EXPECT_EQ(prop("Grid_LABEL_TotalPage", "Value").toText(), "1");
        EXPECT_EQ(prop("Grid_tbox_Page", "Value").toText(), "1");
        EXPECT_EQ(prop("Table_Grid", "ItemCount"), Value(250));
    });
}

TEST_F(BrowseWindowTest, SearchesOnOwnJoinedAndItemColumns) {
    insertCatalogue();
    inBrowse(music, musicDecl(), [&] {
        // "Artist" (a joined column), "Starts By" Bob.
        const int artistPos = int(music->_Grid_aSearchField.indexOf("Artist_Name")) + 1;
        // The combos count from 1 and indexOf from 0, hence the + 1 above. A field that is not in
        // the list would give 0, which is no entry of the combo.
        platform::setProperty(kMusicWin, "Combo_Search_Field", "Value", artistPos);
        platform::setProperty(kMusicWin, "TextBox_Grid_Search_For", "Value", QString("Bob"));
        click("Btn_Search");
        // Songs 1 and 5 are Bob Dylan's, 2 and 4 Bob Marley's, so there are rows to look at. The
        // test for more than 0 matters because the loop below would pass untried on an empty
        // result.
        const qint64 bobs = *music->_Grid_nRecords;
        EXPECT_GT(bobs, 0);
        EXPECT_EQ(prop("Table_Grid", "ItemCount"), Value(int(bobs)));
        for (int row = 1; row <= bobs; ++row) {
            EXPECT_TRUE(platform::getProperty(kMusicWin, "Table_Grid", "Item", row)
                            .toList()
                            .value(2)
                            .toText()
                            .startsWith("Bob"));
        }

        // An item column switches the value entry to a combo of its items.
        const int stereoPos = int(music->_Grid_aSearchField.indexOf("Stereo")) + 1;
        platform::setProperty(kMusicWin, "Combo_Search_Field", "Value", stereoPos);
        EXPECT_FALSE(prop("TextBox_Grid_Search_For", "Visible").toBool());
        EXPECT_TRUE(prop("Combo_Grid_Search_For", "Visible").toBool());
        EXPECT_EQ(prop("Combo_Grid_Search_For", "Items"), Value(QStringList{"Yes", "No"}));
        platform::setProperty(kMusicWin, "Combo_Grid_Search_For", "Value", 2);   // "No"
        platform::setProperty(kMusicWin, "Combo_Search_Condition", "Value", 3);  // "Equal to"
        // The filter holds the stored value, not the caption: "No" is the second item and stands
        // for 0 in the column. Only the text of the filter is asked for here; the search button is
        // not pressed.
        EXPECT_EQ(OPER_TABLE(music, "Filter"), "Music.Stereo = '0'");
        // The title search below is meant to run under the first condition and not under "Equal
        // to".
        platform::setProperty(kMusicWin, "Combo_Search_Condition", "Value", 1);

        // Nothing found: say so, drop the filter, clear the text.
        const int titlePos = int(music->_Grid_aSearchField.indexOf("Music_Title")) + 1;
        platform::setProperty(kMusicWin, "Combo_Search_Field", "Value", titlePos);
        platform::setProperty(kMusicWin, "TextBox_Grid_Search_For", "Value", QString("zzz"));
        boxes.clear();
        click("Btn_Search");
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().text, "Not Found Filtering");
        EXPECT_EQ(boxes.last().title, "Search");
        EXPECT_EQ(prop("TextBox_Grid_Search_For", "Value").toText(), "");
        // All six songs are back, not the four of the earlier search for Bob: a search that finds
        // nothing leaves no filter behind.
        EXPECT_EQ(prop("Table_Grid", "ItemCount"), Value(6));
    });
}

TEST_F(BrowseWindowTest, SelectModeChoosesARecord) {
    insertCatalogue();
    inBrowse(
        artist, {.orderField = "Artist_Name", .colourScheme = 2, .selectMode = true},
        [&] {
            const QString win = "Win_Grid_Artist";
            EXPECT_NE(platform::findControl(win, "BTN_Insert"), nullptr);
            EXPECT_NE(platform::findControl(win, "BTN_Exit"), nullptr);
            // Choosing a record leaves only Insert and Exit of the five buttons that the ordinary
            // browse has.
            EXPECT_EQ(platform::findControl(win, "BTN_Update"), nullptr);
            EXPECT_EQ(platform::findControl(win, "BTN_Delete"), nullptr);
            EXPECT_EQ(platform::findControl(win, "BTN_Print"), nullptr);
            EXPECT_EQ(prop("Grid_Label_Child", "Caption", artist->_Grid_SplitChild),
                      Value("Table of Artists (Consulting)"));
            EXPECT_TRUE(
                platform::getProperty(win, "StatusBar", "Item", 1).toText().contains("SELECT"));
            // Every artist is listed, the one without music too (count 0).
            EXPECT_EQ(platform::getProperty(win, "Table_Grid", "ItemCount"), Value(3));
            // By name the third artist is Nina Simone, who has no songs, and the third cell of her
            // row is the count.
            EXPECT_EQ(
                platform::getProperty(win, "Table_Grid", "Item", 3).toList().value(2).toText(),
                "0");
            // Row 2 by name is Bob Marley. Consult takes the selected row, closes the browse and
            // sets the success flag, which is why inBrowse is told not to expect an open window.
            // The table's fields keep the chosen record after the window is gone, and the caller
            // reads it from there.
            platform::setProperty(win, "Table_Grid", "Value", 2);
            OPER_TABLE(artist, "Consult");
        },
        false);
    EXPECT_TRUE(artist->_Grid_lSucess);
    EXPECT_TRUE(artist->_Grid_Window.isEmpty());
    EXPECT_EQ(artist->Field("Artist_Name")->_xValue_, Value("Bob Marley"));
}

TEST_F(BrowseWindowTest, RefusalsAndRecordCommandsWithoutRows) {
    // No rows are inserted in this test, so the record commands meet an empty grid. The second
    // VORA_GRID must return at once with its message; if it opened, the check would be stuck in
    // another modal wait.
    inBrowse(music, musicDecl(), [&] {
        // A second browse of the same table is refused.
        VORA_GRID(music, musicDecl());
        // At least one and not exactly one, since opening the browse on empty lookup tables can
        // leave a message of its own. For the refusal, the last message is the one that counts.
        ASSERT_GE(boxes.count(), 1);
        EXPECT_EQ(boxes.last().text, "Grid Existing For Table!");
        boxes.clear();
        OPER_TABLE(music, "Edit");
        EXPECT_EQ(boxes.last().text, "No Records");
        OPER_TABLE(music, "Delete");
        EXPECT_EQ(boxes.last().text, "Select a Record");
        OPER_TABLE(music, "Print");
        EXPECT_EQ(boxes.last().text, "No Records");
        EXPECT_FALSE(platform::isWindowDefined("Win_Print"));
    });
    // The Music table warns about its empty lookup tables, then opens.
    boxes.clear();
    bool opened = false;
    // The hook's result decides whether the browse opens. Here it shows a message and returns
    // true, so the browse follows; the one set further down returns false, and no window appears.
    music->_bBeforeGrid_ = [] {
        platform::MsgExclamation("There are no records of Paths!", "Attention");
        return true;
    };
    inBrowse(music, musicDecl(), [&] { opened = !music->_Grid_Window.isEmpty(); });
    EXPECT_TRUE(opened);
    ASSERT_GE(boxes.count(), 1);
    EXPECT_EQ(boxes.entries().first().title, "Attention");
    music->_bBeforeGrid_ = [] { return false; };
    boxes.clear();
    // Called directly and not through inBrowse, because a browse that is turned down never runs
    // the queued check and inBrowse would count that as a failure.
    VORA_GRID(music, musicDecl());
    EXPECT_TRUE(music->_Grid_Window.isEmpty());
}

TEST_F(BrowseWindowTest, EscapeClosesTheBrowse) {
    bool closedByKey = false;
    inBrowse(
        music, musicDecl(),
        [&] {
            QWidget* window = platform::findWindow(kMusicWin);
            window->activateWindow();
            // A window has a focus widget to receive the key only once it is active, so this waits
            // for the window system. If it never becomes active the check ends here, closedByKey
            // stays false and inBrowse closes the browse.
            ASSERT_TRUE(QTest::qWaitForWindowActive(window));
            QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, Qt::Key_Escape);
            closedByKey = music->_Grid_Window.isEmpty();
        },
        false);
    if (!closedByKey) {
        ADD_FAILURE() << "Escape did not close the browse";
    }
}

TEST_F(BrowseWindowTest, AnExtraButtonSeesTheSelectedRecord) {
    insertCatalogue();
    QString seenTitle;
    QString seenOrder;
    QString seenPicture;
    GridDecl decl = musicDecl();
    // Larger than the main window's width of 1024 on purpose, so that a width cut down to fit
    // would differ from the 1100 that the hook should be handed.
    decl.width = 1100;
    decl.height = 700;
    decl.extraButtons = {{.name = "Play",
                          .caption = "Play",
                          .picture = "Artist_ExtraButtom",
                          .hook = [&](VORA_Table* table, const QString& order, int width, int,
                                      const QString& picture) {
                              // The hook reads the title from the table's field and not from the
                              // grid, so the selected row must have been loaded into the table
                              // before the hook is called.
                              seenTitle = table->Field("Music_Title")->_xValue_.toText();
                              seenOrder = order + "/" + QString::number(width);
                              seenPicture = picture;
                          }}};
    inBrowse(music, decl, [&] {
        ASSERT_NE(platform::findControl(kMusicWin, "Play"), nullptr);
        platform::setProperty(kMusicWin, "Table_Grid", "Value", 3);
        const QString third =
            platform::getProperty(kMusicWin, "Table_Grid", "Item", 3).toList().value(1).toText();
        click("Play");
        EXPECT_EQ(seenTitle.trimmed(), third);
    });
    EXPECT_EQ(seenOrder, "Music_Title/1100");  // as given, before any bounding
    EXPECT_EQ(seenPicture, "Artist_ExtraButtom");
}

TEST_F(BrowseWindowTest, PrintListsUnderTheSearchAndOrderOnShow) {
    insertCatalogue();
    QStringList statements;
    inBrowse(music, musicDecl(), [&] {
        // The search "Artist starts by Bob", applied.
        const int artistPos = int(music->_Grid_aSearchField.indexOf("Artist_Name")) + 1;
        platform::setProperty(kMusicWin, "Combo_Search_Field", "Value", artistPos);
        platform::setProperty(kMusicWin, "TextBox_Grid_Search_For", "Value", QString("Bob"));
        click("Btn_Search");
        statements = printTitles();
    });
    ASSERT_EQ(statements.size(), 1);
    // The join is there only because the filter names Artist, as the title alone is selected. The
    // listing without a filter in the next test has no join.
    EXPECT_EQ(statements.first(),
              "SELECT Music.Music_Title FROM Music LEFT JOIN Artist ON Music.Artist_Code = "
              "Artist.Artist_Code WHERE " +
                  kBobFilter + " ORDER BY " + kTitleOrder + ";");
    ASSERT_FALSE(boxes.entries().isEmpty());
    EXPECT_EQ(boxes.last().text, "Not connected to Printer Nowhere");
}

TEST_F(BrowseWindowTest, PrintListsWhatTheGridShowsNotASearchLeftUnapplied) {
    insertCatalogue();
    const QString all = "SELECT Music.Music_Title FROM Music ORDER BY " + kTitleOrder + ";";
    const QString bob =
        "SELECT Music.Music_Title FROM Music LEFT JOIN Artist ON Music.Artist_Code = "
        "Artist.Artist_Code WHERE " +
        kBobFilter + " ORDER BY " + kTitleOrder + ";";
    struct Case {
        const char* name;
        bool applyBob;           // "Artist starts by Bob" refreshed first
        bool chooseStereoAfter;  // then "Stereo" chosen (its list shows "Yes"), not refreshed
        QString expected;
    };
    // "Bob" is typed in all three cases, but only the second presses the search button. The
    // listing must follow what was last applied: a text or field changed afterwards shows in the
    // controls and not in the rows.
    const Case cases[] = {
        {"stereo chosen, never refreshed", false, true, all},
        {"bob applied, then stereo chosen", true, true, bob},
        {"bob typed, never refreshed", false, false, all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList statements;
        // No grid can have -1 rows, so a check that never got as far as counting cannot pass for a
        // real result.
        int rowsOnShow = -1;
        inBrowse(music, musicDecl(), [&] {
            const int artistPos = int(music->_Grid_aSearchField.indexOf("Artist_Name")) + 1;
            platform::setProperty(kMusicWin, "Combo_Search_Field", "Value", artistPos);
            platform::setProperty(kMusicWin, "TextBox_Grid_Search_For", "Value", QString("Bob"));
            if (c.applyBob) {
                click("Btn_Search");
            }
            if (c.chooseStereoAfter) {
                const int stereoPos = int(music->_Grid_aSearchField.indexOf("Stereo")) + 1;
                platform::setProperty(kMusicWin, "Combo_Search_Field", "Value", stereoPos);
                ASSERT_EQ(prop("Combo_Grid_Search_For", "Value"), Value(1));  // "Yes"
            }
            rowsOnShow = int(prop("Table_Grid", "ItemCount").toInt());
            statements = printTitles();
        });
        EXPECT_EQ(rowsOnShow, c.applyBob ? 4 : 6);
        ASSERT_EQ(statements.size(), 1);
        EXPECT_EQ(statements.first(), c.expected);
    }
}

TEST_F(BrowseWindowTest, AHeaderClickOrdersByItsColumnAndASecondClickTurnsItRound) {
    insertCatalogue();
    // The field names are filled in when the browse sets up its columns, so this has to be called
    // inside a check. It counts from 0 like the header's sections; gridCellText counts from 1,
    // hence the + 1 in firstTitle.
    const auto sectionOf = [&](const QString& field) {
        const QStringList& names = music->_Grid_aFieldName;
        for (int i = 0; i < names.size(); ++i) {
            if (names.at(i).compare(field, Qt::CaseInsensitive) == 0) {
                return i;
            }
        }
        return -1;
    };
    // The grid's columns are known once the browse has set them up.
    int titleSection = -1;
    // The section is a place in the header, counted from 0 over the grid's columns, and artistPos
    // a place in the combos, counted from 1 over the search fields. They are declared out here
    // because the second browse below uses the sections again.
    int artistSection = -1;
    int artistPos = 0;
    const auto header = [] {
        // Looked up on each call, so that no pointer to a header is carried over from the first
        // browse to the second.
        auto* view = qobject_cast<QTableView*>(platform::findControl(kMusicWin, "Table_Grid"));
        return view ? view->horizontalHeader() : nullptr;
    };
    const auto clickCaption = [&](int section) {
        QHeaderView* h = header();
        ASSERT_NE(h, nullptr);
        // The viewport receives the mouse in a Qt item view, so the click goes there. Five pixels
        // in from the section's left edge keep it on the caption and off the border, where a press
        // would start a resize.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(section) + 5, h->height() / 2));
    };
    const auto firstTitle = [&] { return gridCellText(music, 1, titleSection + 1); };
    QStringList statements;
    inBrowse(music, musicDecl(), [&] {
        titleSection = sectionOf("Music_Title");
        artistSection = sectionOf("Artist_Name");
        artistPos = int(music->_Grid_aSearchField.indexOf("Artist_Name")) + 1;
        ASSERT_GE(titleSection, 0);
        ASSERT_GE(artistSection, 0);
        ASSERT_NE(header(), nullptr);
        EXPECT_TRUE(header()->isSortIndicatorShown());
        EXPECT_EQ(header()->sortIndicatorSection(), titleSection);
        EXPECT_EQ(header()->sortIndicatorOrder(), Qt::AscendingOrder);

        clickCaption(artistSection);
        EXPECT_EQ(prop("Combo_OrderByField", "Value"), Value(artistPos));
        EXPECT_EQ(header()->sortIndicatorSection(), artistSection);
        EXPECT_EQ(header()->sortIndicatorOrder(), Qt::AscendingOrder);
        // Songs 3 and 6 both lack an artist's name, one with code 0 and one whose artist is gone,
        // and the lower music code decides between them.
        EXPECT_EQ(firstTitle(), "100% Pure Love");  // no artist: first

        clickCaption(artistSection);
        // The combo has no notion of direction, so it stays on the same entry; only the header's
        // arrow and the order text tell the two clicks apart.
        EXPECT_EQ(prop("Combo_OrderByField", "Value"), Value(artistPos));
        EXPECT_EQ(header()->sortIndicatorSection(), artistSection);
        EXPECT_EQ(header()->sortIndicatorOrder(), Qt::DescendingOrder);
        EXPECT_EQ(music->_Grid_cOrderBy, "Artist.Artist_Name DESC");
        EXPECT_EQ(firstTitle(), "100 Years");  // Bob Marley's, the higher code first
        statements = printTitles();
    });
    // The listing keeps the order and its direction.
    ASSERT_EQ(statements.size(), 1);
    // Both keys must turn round. If only the artist did, songs by the same artist would stay in
    // ascending order of code on paper and not match the grid.
    EXPECT_TRUE(statements.first().endsWith(" DESC, Music.Music_Code DESC;")) << statements.first();

    // Opened again, as it was left; the order combo turns it back ascending.
    inBrowse(music, musicDecl(), [&] {
        ASSERT_NE(header(), nullptr);
        // musicDecl asks for the title again, so the artist shown here can only come from the
        // order remembered when the first browse was closed.
        EXPECT_EQ(header()->sortIndicatorSection(), artistSection);
        EXPECT_EQ(header()->sortIndicatorOrder(), Qt::DescendingOrder);
        EXPECT_EQ(firstTitle(), "100 Years");
        const auto records = music->_Grid_nRecords;
        Statements seen;
        platform::setProperty(kMusicWin, "Combo_OrderByField", "Value",
                              int(music->_Grid_aSearchField.indexOf("Music_Title")) + 1);
        EXPECT_EQ(header()->sortIndicatorSection(), titleSection);
        EXPECT_EQ(header()->sortIndicatorOrder(), Qt::AscendingOrder);
        // A new order re-reads the page; the count the search gives is kept.
        EXPECT_FALSE(seen.seen.join(" ").contains("COUNT(")) << seen.seen.join("\n").toStdString();
        EXPECT_EQ(music->_Grid_nRecords, records);
        // The page is composed afresh without a search and read again. Equal rows prove that the
        // grid was really reloaded in the new order and not just given a new arrow.
        EXPECT_EQ(music->_Grid_Items,
                  VORA_SERVER()->QueryExecute(composeBrowseStatements(music, QString()).page));
    });
    // The remembered order outlives the browse and this test. Left in the settings, it would make
    // a later Music browse open by artist descending where its test expects the title.
    QSettings().remove("Browse");
}

TEST_F(BrowseWindowTest, TheOneBoxFindsAcrossTitleArtistAlbumAndComposer) {
    insertCatalogue();
    inBrowse(music, musicDecl(), [&] {
        QWidget* box = platform::findControl(kMusicWin, "TextBox_Grid_Find");
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisible());
        // Each word may be found in a different column: "vis" is in the title, "dyl" in the
        // artist's name. Song 5 is Bob Dylan's too but has no "vis", so exactly one row shows that
        // all the words are needed.
        platform::setProperty(kMusicWin, "TextBox_Grid_Find", "Value", QString("dyl vis"));
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(prop("Grid_LABEL_TotalRecords", "Value").toText(), "1");
        EXPECT_EQ(gridCellText(music, 1, 2), "Visions of Johanna");

        platform::setProperty(kMusicWin, "TextBox_Grid_Find", "Value", QString("nothing here"));
        QTest::keyClick(box, Qt::Key_Return);
        // The boxes are not cleared beforehand, so a count of 1 also says that opening on filled
        // lookup tables and the search that succeeded left no message.
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().text, "Not Found Filtering");
        EXPECT_EQ(prop("TextBox_Grid_Find", "Value").toText(), "");
        EXPECT_EQ(prop("Grid_LABEL_TotalRecords", "Value").toText(), "6");
    });
}


class BrowseCancelTest : public BrowseWindowTest, public ::testing::WithParamInterface<const char*> {
protected:
    // Asked by the base's SetUp when it chooses the engine. The tests of BrowseWindowTest itself
    // are not repeated for each parameter; only those written for this class are.
    bool onMariaDb() const override { return QLatin1String(GetParam()) == "MariaDB"; }
};

// A read that waits shows the progress box after about a second; its Cancel
// stops the read and the browse stays as it was: same page, same rows, same
// row chosen, no message.  Once the other user lets go, the browse reads on.
TEST_P(BrowseCancelTest, ACancelledReadLeavesTheBrowseAsItWas) {
    insertSongs(250);
    // Declared before the object that installs it, so it is destroyed after it and is never gone
    // while still installed.
    platform::QtProgressSink sink;
    const ScopedInstall<platform::ProgressSink*> installed(platform::setProgressSink, &sink);
    inBrowse(music, musicDecl(), [&] {
        click("Grid_Next");
        // Page 2 and row 5 are chosen so that a fall back to the first page or a lost selection
        // would show in the comparison.
        platform::setProperty(kMusicWin, "Table_Grid", "Value", 5);
        const auto shown = [] {
            return QStringList{
                prop("Grid_tbox_Page", "Value").toText(),
                prop("Grid_LABEL_TotalRecords", "Value").toText(),
                prop("Table_Grid", "ItemCount").toText(),
                prop("Table_Grid", "Value").toText(),
                prop("Grid_Next", "Enabled").toText(),
                platform::getProperty(kMusicWin, "Table_Grid", "Item", 1).toList().value(1).toText()};
        };
        const QStringList before = shown();
        ASSERT_EQ(before.first(), "2");
        const int boxesBefore = boxes.count();  // the open's note on empty lookups
        {
            // Held only for this block. The reads inside it have to wait, and the one after the
            // block has to get through.
            const OtherUsersLock lock(VORA_SERVER()->_oDbConnection_.get());
            QElapsedTimer since;
            qint64 boxAfterMs = -1;
            QTimer presser;
            // click() does not return while the read waits, so the test cannot press Cancel in its
            // next statement. This timer keeps firing during the wait, looks for the visible box
            // and presses its button. The test on boxAfterMs limits it to one press per read.
            QObject::connect(&presser, &QTimer::timeout, [&] {
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    auto* cancel = w->findChild<QAbstractButton*>();
                    if (w->objectName() == "ProgressBox" && w->isVisible() && cancel &&
                        boxAfterMs < 0) {
                        boxAfterMs = since.elapsed();
                        EXPECT_EQ(cancel->text(), "Cancel");
                        EXPECT_EQ(w->windowTitle(), "Please wait");
                        cancel->click();
                    }
                }
            });
            presser.start(20);
            for (const char* button : {"Grid_Next", "Grid_Last", "Btn_Search"}) {
                SCOPED_TRACE(button);
                if (QLatin1String(button) == "Btn_Search") {
                    platform::setProperty(kMusicWin, "TextBox_Grid_Search_For", "Value",
                                          Value("Song 1"));
                }
                boxAfterMs = -1;
                since.start();
                click(button);
                // A little under the second it should take, to allow for timer slack. It also
                // fails when no box came up at all, as the value is then still -1.
                EXPECT_GE(boxAfterMs, 800);
                EXPECT_LT(since.elapsed(), 4000);  // well before the engine gives up
                EXPECT_EQ(shown(), before);
                EXPECT_EQ(boxes.count(), boxesBefore);
                EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
            }
        }
        // The typed text was never applied, because its search was cancelled. It is emptied so
        // that the last read is a plain page move.
        platform::setProperty(kMusicWin, "TextBox_Grid_Search_For", "Value", Value(""));
        click("Grid_Next");
        // From page 2 one step leads to page 3. Had a cancelled Next or Last moved the browse's
        // own page number without showing it, this would come out differently.
        EXPECT_EQ(prop("Grid_tbox_Page", "Value").toText(), "3");
        EXPECT_EQ(boxes.count(), boxesBefore);
    });
}

// The engine's name becomes the end of the test's name. GoogleTest accepts only letters, digits
// and underscores there, so a new parameter has to keep to them.
INSTANTIATE_TEST_SUITE_P(Engines, BrowseCancelTest, ::testing::Values("SQLite", "MariaDB"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             return std::string(param.param);
                         });

TEST(RowColours, SchemesOutsideTheRangeAreSchemeOne) {
    // 0 and 8 lie just outside the range at either end and fall back to scheme 1. No scheme at all
    // is held to a fixed colour, and so is scheme 5, which lies inside the range.
    EXPECT_EQ(gridRowColours(0).evenRgb, gridRowColours(1).evenRgb);
    EXPECT_EQ(gridRowColours(8).oddRgb, gridRowColours(1).oddRgb);
    EXPECT_EQ(gridRowColours(std::nullopt).evenRgb, qRgb(147, 220, 255));
    EXPECT_EQ(gridRowColours(5).oddRgb, qRgb(125, 255, 158));
}

}  // namespace
