// The print dialog on the smallest supported screen (1024 x 768), opened
// modally over a main window and worked from inside its event loop: its
// controls, the choice of columns, the fit of the line, and how it closes.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

#include "platform/BusyCursor.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/PrintDevice.h"
#include "platform/PrintPreview.h"
#include "platform/Remembered.h"
#include "platform/Windows.h"
#include "framework/Vora.h"
#include "print/PrintDialog.h"
#include "print/ReportRun.h"
#include "support/ScopedInstall.h"
#include "platform/WindowGuard.h"
#include "tests/PdfProbe.h"
#include "tests/WindowSteps.h"
#include "tests/doubles/DialogRecorder.h"
#include "tests/print/PrintFixture.h"

namespace {

// The helpers of the fixture below address the dialog by this name, so no test holds a widget
// pointer longer than the dialog lives.
const QString kWin = QStringLiteral("Win_Print");

class PrintDialogTest : public PrintTest {
protected:
    // The base set-up comes first because it builds the catalogue. The caption matters beyond
    // looks: OpeningState expects the footer text to be "Lumbrel 1.0", and the dialog is measured
    // against this main window's 718 pixels of height.
    void SetUp() override {
        PrintTest::SetUp();
        platform::createWindow("Main_Win", {.kind = platform::WindowKind::Main,
                                            .caption = "Lumbrel 1.0",
                                            .at = {.width = 1024, .height = 718}});
        platform::activateMain("Main_Win");
    }
    // Takes down the main window, and a dialog that a failed test left behind, so the next test
    // can define the same window names again.
    void TearDown() override { platform::releaseAllWindows(); }

    // Opens the dialog through the guard, runs the check inside it, and
    // closes it when the check left it open.
    void inDialog(VORA_Table* table, const std::function<void()>& check) {
        // Tells a check that passed from one that never ran: if the call below returned without
        // entering its event loop, the expectations inside would be skipped in silence.
        bool ran = false;
        // The timer has to be queued before the dialog opens, because the call that opens it does
        // not return until the dialog is closed. It then fires inside the dialog's own event loop.
        // The captures by reference hold for the same reason. A failed ASSERT in the check leaves
        // only the check, so the release below still runs and ends the modal call.
        QTimer::singleShot(0, [&] {
            ran = true;
            check();
            // Checks that press Cancel, Escape or Print may have closed the dialog already, and
            // then there is nothing left to release.
            if (platform::isWindowDefined(kWin)) {
                platform::releaseWindow(kWin);
            }
        });
        // The two empty optionals stand where OpenedByNameAndBoundedToTheScreen passes 5000 x
        // 5000, so here the dialog picks its own size.
        EVAL_MYWINPROCESS(
            [&] { VORA_PRINT(table, "", "", std::nullopt, std::nullopt, "Menu_Artists"); });
        EXPECT_TRUE(ran);
        EXPECT_FALSE(platform::isWindowDefined(kWin));
    }

    static Value prop(const QString& control, const QString& property) {
        return platform::getProperty(kWin, control, property);
    }
    // Callers read counts and message boxes straight after this call, without running events in
    // between, so the dialog's reaction to the new value must be finished when it returns. A
    // failed ASSERT leaves this helper only, not the calling test.
    static void set(const QString& control, const QString& property, const Value& value) {
        ASSERT_TRUE(platform::setProperty(kWin, control, property, value)) << control;
    }
    static QStringList items(const QString& control) {
        QStringList texts;
        // Kept in a named variable so that it outlives the loop. Written inside the for statement,
        // the temporary could be destroyed before the first pass, while its list was still being
        // walked.
        const Value all = prop(control, "Items");
        for (const Value& item : all.toList()) {
            texts.append(item.toText());
        }
        return texts;
    }
    // QAbstractButton::click() runs the connected handlers before it returns, so results can be
    // checked on the next line. A click that opens a modal window blocks until that window closes.
    // On a disabled button it does nothing, which is why the tests choose columns before they
    // press Print.
    static void click(const QString& control) {
        auto* button = qobject_cast<QAbstractButton*>(platform::findControl(kWin, control));
        ASSERT_NE(button, nullptr) << control;
        button->click();
    }
    // The two counts and whether Print can be pressed.
    static std::tuple<qint64, qint64, bool> counts() {
        // Compared as one tuple, so that the state of Print is tied to both numbers: it is off for
        // 0 columns, on from there up to and including the maximum, and off above it.
        return {prop("Txb_MaxColunms", "Value").toInt(),
                prop("Txb_CurrentColunms", "Value").toInt(),
                prop("Btn_Printing", "Enabled").toBool()};
    }
    // The position is relative to the control's top-level window, however deeply the control is
    // nested. A missing control gives a null rectangle of width 0, so a comparison fails instead
    // of dereferencing a null pointer.
    static QRect at(const QString& control, const QString& window = kWin) {
        QWidget* w = platform::findControl(window, control);
        return w ? QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()) : QRect();
    }
};

TEST_F(PrintDialogTest, OpeningState) {
    inDialog(music, [&] {
        QWidget* window = platform::findWindow(kWin);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->size(), QSize(974, 718));
        EXPECT_EQ(window->windowTitle(), "Table of Musics");
        // The main window is dimmed while the dialog is open; the check after inDialog expects the
        // full 255 again.
        EXPECT_EQ(platform::windowOpacity("Main_Win"), 180);
        EXPECT_EQ(platform::getProperty("Form_SplitChild", "Form_Label_Child", "Value"),
                  Value("Table of Musics - Impression"));

        // Every printable field's header, none chosen; portrait, 8 points.
        EXPECT_EQ(items("Lst_Fields").size(), 21);
        EXPECT_EQ(items("Lst_Fields").first(), "Music Code");
        EXPECT_EQ(items("Lst_Fields").last(), "Comment");
        EXPECT_TRUE(items("Lst_Fields_Select").isEmpty());
        EXPECT_EQ(counts(), std::tuple(109, 0, false));
        // Choices are counted from 1: orientation 1 is portrait and 2 landscape, and font size 1
        // is the first entry of the list. A value of 0 means nothing is chosen.
        EXPECT_EQ(prop("Rad_Orientation", "Value"), Value(1));
        EXPECT_EQ(prop("Lst_FontSize", "Value"), Value(1));
        EXPECT_EQ(items("Lst_FontSize"), print::AFONT_SIZE());
        // The text is padded with blanks to 80 characters: "Table of Musics" has 15, so 65 blanks
        // follow, and the bare text would not compare equal.
        EXPECT_EQ(prop("Txb_Headline", "Value"),
                  Value(QString("Table of Musics").leftJustified(80)));
        EXPECT_EQ(prop("Txb_Footer", "Value"), Value(QString("Lumbrel 1.0").leftJustified(80)));
        // The system's printers, and a PDF file beside them.
        EXPECT_EQ(items("Lst_Printer"), platform::installedPrinters() << "PDF file");
        EXPECT_TRUE(prop("Lst_Fields", "ToolTip")
                        .toText()
                        .startsWith("Double-Click to ADD the field.\nUse <Shift> and Click"));

        // W = 974, H = 718: B = 708, C = 954.
        const struct {
            const char* name;
            // The numbers hang together: Frame_Print ends at 170 + 468 = 638, where Lbl_Footer
            // begins, the two field lists end at 210 + 388 = 598, 10 above the counts at 608, and
            // Btn_Printing ends at 794 + 160 = 954, which is C.
            int col, row, width, height;  // 0: the control's own
            const char* caption;
        } places[] = {
            {"Lbl_Headline", 10, 120, 100, 0, "Header"},
            {"Txb_Headline", 10, 140, 764, 0, nullptr},
            {"Frame_Print", 10, 170, 764, 468, "Select the fields to print"},
            {"Lbl_Fields", 30, 190, 200, 0, "Fields in Table"},
            {"Lbl_Fields_Select", 370, 190, 200, 0, "Selected Fields"},
            {"Lst_Fields", 30, 210, 200, 388, nullptr},
            {"Lst_Fields_Select", 370, 210, 200, 388, nullptr},
            {"Lbl_Orientation", 600, 210, 150, 0, "Orientation"},
            {"Rad_Orientation", 600, 230, 150, 0, nullptr},
            {"Btn_Add", 250, 250, 100, 0, "Add On"},
            {"Btn_Del", 250, 290, 100, 0, "Remove"},
            {"Lbl_Printer", 600, 300, 150, 0, "Select Printer"},
            {"Lst_Printer", 600, 320, 150, 100, nullptr},
            {"Btn_Add_All", 250, 330, 100, 0, "Add All"},
            {"Btn_Del_All", 250, 370, 100, 0, "Remove All"},
            {"Lbl_FontSize", 600, 425, 150, 0, "Font Size"},
            {"Lst_FontSize", 600, 445, 150, 100, nullptr},
            {"Lbl_MaxColunms", 30, 608, 200, 0, "Maximum print columns:"},
            {"Txb_MaxColunms", 240, 608, 50, 0, nullptr},
            {"Lbl_CurrentColunms", 340, 608, 200, 0, "Current Print Columns:"},
            {"Txb_CurrentColunms", 535, 608, 50, 0, nullptr},
            {"Lbl_Footer", 10, 638, 100, 0, "Footer"},
            {"Txb_Footer", 10, 658, 764, 0, nullptr},
            {"Btn_Printing", 794, 228, 160, 125, "Print Out"},
        };
        for (const auto& p : places) {
            // Names the control in each failure message, since the expectations below are the same
            // lines for every entry of the table.
            SCOPED_TRACE(p.name);
            const QRect r = at(p.name);
            EXPECT_EQ(r.topLeft(), QPoint(p.col, p.row));
            EXPECT_EQ(r.width(), p.width);
            if (p.height) {
                EXPECT_EQ(r.height(), p.height);
            }
            if (p.caption) {
                EXPECT_EQ(prop(p.name, "Caption").toText(), p.caption);
            }
        }
        EXPECT_EQ(prop("Btn_Printing", "Picture"), Value("Grid_Print"));
        EXPECT_NE(platform::findControl(kWin, "Btn_Cancel"), nullptr);
    });
    EXPECT_EQ(boxes.count(), 0);
    // Can only be checked here, after inDialog has returned and the dialog is gone.
    EXPECT_EQ(platform::windowOpacity("Main_Win"), 255);
}

TEST_F(PrintDialogTest, ChoosingColumns) {
    inDialog(music, [&] {
        // Several at once keep the order of the field list.
        set("Lst_Fields", "Value", Value(ValueList{4, 2}));
        // The positions were set as 4, 2, yet row 2 (Music Title) comes before row 4 (Artist), and
        // the selection reads back as 2, 4 below.
        click("Btn_Add");
        EXPECT_EQ(items("Lst_Fields_Select"), QStringList({"Music Title", "Artist"}));
        // Each column counts with its width, and one blank separates neighbours: 60 + 1 + 40 =
        // 101, which leaves 8 of the 109.
        EXPECT_EQ(counts(), std::tuple(109, 60 + 1 + 40, true));
        EXPECT_EQ(items("Lst_Fields").size(), 21);  // the field list keeps everything
        EXPECT_EQ(prop("Lst_Fields", "Value"), Value(ValueList{2, 4}));

        // A field already chosen is not chosen twice.
        set("Lst_Fields", "Value", Value(ValueList{1, 2}));
        ADDFIELD();
        // List order holds within one Add only. Music Code is row 1 of the field list, but it was
        // added later and so goes to the end.
        EXPECT_EQ(items("Lst_Fields_Select"), QStringList({"Music Title", "Artist", "Music Code"}));
        EXPECT_EQ(counts(), std::tuple(109, 60 + 1 + 40 + 1 + 10, false));  // 3 too many
        EXPECT_EQ(boxes.count(), 1);

        // Nothing selected: Add does nothing, Remove recounts.
        set("Lst_Fields", "Value", Value(ValueList{}));
        ADDFIELD();
        EXPECT_EQ(items("Lst_Fields_Select").size(), 3);
        set("Lst_Fields_Select", "Value", Value(ValueList{1, 3}));
        // Both positions refer to the list as it was before the removal: taking out 1 and 3 of
        // Music Title, Artist, Music Code leaves Artist. A single column has no separator, hence
        // 40.
        click("Btn_Del");
        EXPECT_EQ(items("Lst_Fields_Select"), QStringList({"Artist"}));
        EXPECT_EQ(counts(), std::tuple(109, 40, true));

        // Remove All disables Print.
        click("Btn_Del_All");
        EXPECT_TRUE(items("Lst_Fields_Select").isEmpty());
        EXPECT_EQ(counts(), std::tuple(109, 0, false));
    });
    // The one box comes from the 112 columns above. The choice was still too wide during the Add
    // with nothing selected, so a recount there would have raised a second box.
    EXPECT_EQ(boxes.count(), 1);
}

TEST_F(PrintDialogTest, AddAllAndRepeatedHeaders) {
    inDialog(sample, [&] {
        // Adding both "Title" and " title ": the second is the same header.
        set("Lst_Fields", "Value", Value(ValueList{2, 7}));
        ADDFIELD();
        // Headers are compared without surrounding blanks and without regard to case, so row 7
        // counts as already chosen although it is a different field.
        EXPECT_EQ(items("Lst_Fields_Select"), QStringList({"Title"}));
        // Add All replaces the choice with every field, repeats included.
        click("Btn_Add_All");
        EXPECT_EQ(items("Lst_Fields_Select"), items("Lst_Fields"));
        EXPECT_EQ(items("Lst_Fields_Select").mid(0, 7),
                  QStringList({"Code", "Title", "Flag", "Answer", "Kind", "Amount", "title"}));
        // Both resolve to the first "Title" (12 wide, not 30): 210 in all.
        EXPECT_EQ(std::get<1>(counts()),
                  4 + 12 + 4 + 6 + 4 + 6 + 12 + 9 + 10 + 10 + 72 + 10 + 30 + 8 + 13);
    });
}

TEST_F(PrintDialogTest, OverflowWarnsAndOrientationBringsItBack) {
    inDialog(artist, [&] {
        click("Btn_Add_All");  // 10 + 1 + 60 + 1 + 11 = 83
        EXPECT_EQ(counts(), std::tuple(109, 83, true));
        EXPECT_EQ(boxes.count(), 0);

        set("Lst_FontSize", "Value", 5);  // 12 points: 72 fit
        // Only the capacity changes with the font size. The choice keeps its 83 columns, now 11
        // more than fit, so Print goes off.
        EXPECT_EQ(counts(), std::tuple(72, 83, false));
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().icon, platform::BoxIcon::Information);
        EXPECT_EQ(boxes.last().title, "");
        EXPECT_EQ(boxes.last().text, print::overflowMessage());

        // Every recount that finds it over says so again.
        set("Lst_Fields", "Value", Value(ValueList{1}));
        click("Btn_Add");  // "Code" is there already; the recount still warns
        // Pressing Add with a duplicate differs from pressing it with nothing selected: the list
        // stays at three entries, but the width is counted again.
        EXPECT_EQ(items("Lst_Fields_Select").size(), 3);
        EXPECT_EQ(boxes.count(), 2);

        // Landscape holds 106 at 12 points: Print again, without a word.
        set("Rad_Orientation", "Value", 2);
        EXPECT_EQ(counts(), std::tuple(106, 83, true));
        EXPECT_EQ(boxes.count(), 2);

        // Exactly at the limit fits; one more does not.
        set("Rad_Orientation", "Value", 1);
        // Going back to portrait is a recount too: 83 against 72 raises the third box.
        EXPECT_EQ(boxes.count(), 3);
        set("Lst_Fields_Select", "Value", Value(ValueList{1}));
        DELETEFIELD();  // Name + Music Count: 60 + 1 + 11 = 72
        // With the width equal to the capacity Print is on and no fourth box appears, so only a
        // width above the limit counts as too wide.
        EXPECT_EQ(counts(), std::tuple(72, 72, true));
        EXPECT_EQ(boxes.count(), 3);
    });
}

TEST_F(PrintDialogTest, DoubleClickAddsAndRemoves) {
    inDialog(artist, [&] {
        const auto doubleClick = [](const QString& list, int row) {
            auto* view = qobject_cast<QAbstractItemView*>(platform::findControl(kWin, list));
            ASSERT_NE(view, nullptr);
            // Rows are counted from 1 as in the dialog's values, while the Qt model counts from 0.
            // visualRect answers in viewport coordinates, so the mouse events below go to the
            // viewport and not to the view.
            const QRect item = view->visualRect(view->model()->index(row - 1, 0));
            // A plain click comes first, as it does under a user's hand, so the row is already
            // selected when the double click arrives.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, item.center());
        };
        doubleClick("Lst_Fields", 2);
        EXPECT_EQ(items("Lst_Fields_Select"), QStringList({"Name"}));
        doubleClick("Lst_Fields", 3);
        EXPECT_EQ(items("Lst_Fields_Select"), QStringList({"Name", "Music Count"}));
        // The row counts within the list that is clicked: row 1 of the chosen fields is Name,
        // although Name is row 2 of the field list.
        doubleClick("Lst_Fields_Select", 1);
        EXPECT_EQ(items("Lst_Fields_Select"), QStringList({"Music Count"}));
        EXPECT_EQ(counts(), std::tuple(109, 11, true));
    });
}

TEST_F(PrintDialogTest, CancelAndEscapeClose) {
    inDialog(artist, [&] {
        // A choice is made first, so that the box count at the end also shows that Cancel discards
        // it without asking.
        click("Btn_Add_All");
        auto* cancel = qobject_cast<QAbstractButton*>(platform::findControl(kWin, "Btn_Cancel"));
        ASSERT_NE(cancel, nullptr);
        cancel->click();
        EXPECT_FALSE(platform::isWindowDefined(kWin));
    });
    inDialog(artist, [&] {
        QWidget* window = platform::findWindow(kWin);
        ASSERT_NE(window, nullptr);
        window->activateWindow();
        // Key presses need an active window, and activation arrives through the event loop, so the
        // test waits for it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // The key goes to the child that has the focus, as a real key press would, so Escape must
        // work from inside a control. The window itself is used when no child has the focus.
        QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, Qt::Key_Escape);
        EXPECT_FALSE(platform::isWindowDefined(kWin));
    });
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(PrintDialogTest, PrintWithoutAPrinter) {
    inDialog(artist, [&] {
        // Without columns Print is disabled and the clicks below would do nothing.
        click("Btn_Add_All");
        // No printer chosen: said so, and the dialog stays with its choice.
        set("Lst_Printer", "Items", Value(QStringList{"Nowhere"}));
        set("Lst_Printer", "Value", 0);
        click("Btn_Printing");
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().icon, platform::BoxIcon::Exclamation);
        EXPECT_TRUE(platform::isWindowDefined(kWin));
        // The dialog keeps all three columns after the warning, so the user can pick a printer and
        // press Print again.
        EXPECT_EQ(items("Lst_Fields_Select").size(), 3);

        // A printer that cannot be opened: "Failed Printer", and the dialog
        // closes.
        set("Lst_Printer", "Value", 1);
        click("Btn_Printing");
        // The box count goes from 1 to 2, so the failure is reported once, and with a Stop icon
        // where the missing choice only had an Exclamation.
        ASSERT_EQ(boxes.count(), 2);
        EXPECT_EQ(boxes.last().icon, platform::BoxIcon::Stop);
        EXPECT_EQ(boxes.last().title, "Failed Printer");
        EXPECT_EQ(boxes.last().text, "Not connected to Printer Nowhere");
        EXPECT_FALSE(platform::isWindowDefined(kWin));
    });
}

// Enough artists for a landscape listing of several pages.
class PrintDestinationTest : public PrintDialogTest {
protected:
    void SetUp() override {
        // Must come before the insert, which needs the catalogue that the base set-up opens.
        PrintDialogTest::SetUp();
        QStringList values;
        for (int i = 1; i <= 150; ++i) {
            // One arg() call fills both markers: i = 7 gives (7, 'Artist 7'). The rows are joined
            // into a single statement.
            values.append(QStringLiteral("(%1, 'Artist %1')").arg(i));
        }
        exec("INSERT INTO Artist (Artist_Code, Artist_Name) VALUES " + values.join(", "));
    }
    // All columns, landscape, on the named destination.
    void chooseLandscapeOn(const QString& destination) {
        // The columns come first so that Print and Preview have something to work on. The font
        // size stays at its first entry, 8 points, which expectedSheets relies on.
        click("Btn_Add_All");
        set("Rad_Orientation", "Value", 2);
        // indexOf counts from 0 and gives -1 for a missing name, so adding 1 yields the list's own
        // position, or 0, which the ASSERT below rejects.
        const int position = int(items("Lst_Printer").indexOf(destination)) + 1;
        ASSERT_GT(position, 0) << destination.toStdString();
        set("Lst_Printer", "Value", position);
    }
    // The sheets the choice makes, counted without any dialog.
    int expectedSheets() {
        // The columns are read from the open dialog, so this must be called after
        // chooseLandscapeOn and before the dialog closes. Orientation and font size are written
        // out here and must match what chooseLandscapeOn leaves in the dialog.
        const print::ReportChoice choice{
            .selection = items("Lst_Fields_Select"), .portrait = false, .fontSize = 8};
        const auto descriptors = print::printColumnDescriptors(artist);
        const auto rows = print::reportRows(artist, descriptors, choice, QString(), QString());
        // When the rows cannot be read the result is -1, and the tests' check for more than one
        // sheet then fails.
        return rows ? int(print::reportSheets(descriptors, choice, *rows).size()) : -1;
    }
    platform::DialogRecorder dialogs;
};

// "PDF file": a save dialog names the file (".pdf" added), the listing is
// written there as landscape A4 pages, and the dialog closes; a cancelled
// save dialog leaves the print dialog as it was.
TEST_F(PrintDestinationTest, APdfFileOfLandscapePages) {
    // Named without an extension on purpose: the checks further down look for the file with ".pdf"
    // added.
    const QString file = QDir(dir.path()).filePath("artists");
    int sheets = 0;
    inDialog(artist, [&] {
        chooseLandscapeOn("PDF file");
        // Counted now, while the dialog still holds the choice, and kept outside the lambda for
        // the comparison with the finished file.
        sheets = expectedSheets();
        click("Btn_Printing");  // the save dialog is cancelled
        ASSERT_EQ(dialogs.count(), 1);
        EXPECT_EQ(dialogs.last().kind, platform::DialogRecorder::Kind::SaveFile);
        EXPECT_TRUE(platform::isWindowDefined(kWin));
        EXPECT_EQ(boxes.count(), 0);

        // The listing is read under the busy cursor.
        QList<bool> busy;
        // Notes for each statement whether the busy cursor is shown. It is installed only here, so
        // that the reading done by expectedSheets is not recorded, and after busy, so that it is
        // destroyed before the list it writes to.
        const ScopedInstall<vora::StatementObserver> watch{
            vora::setStatementObserver,
            [&busy](const QString&) { busy.append(platform::busyCursorShown()); }};
        // The answer must be laid down before the click, which returns only when the save dialog
        // and the printing are over.
        dialogs.answerNext(file);
        click("Btn_Printing");
        EXPECT_FALSE(platform::isWindowDefined(kWin));
        // An empty list would satisfy the next line without a single statement having been seen.
        EXPECT_FALSE(busy.isEmpty());
        EXPECT_FALSE(busy.contains(false));
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    });
    EXPECT_EQ(boxes.count(), 0);
    ASSERT_GT(sheets, 1);
    QString error;
    const auto info = pdfprobe::info(file + ".pdf", &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(info.value("Pages").toInt(), sheets);
    // "841.89 x 595.276 pts (A4)": wider than high.
    const QStringList size = info.value("Page size").split(' ');
    // Split at blanks, the text gives "841.89", "x", "595.276" and so on, so the width is part 0
    // and the height part 2.
    ASSERT_GE(size.size(), 3) << info.value("Page size").toStdString();
    // A4 on its side is 297 mm by 210 mm. The tolerance of one point absorbs rounding in the file.
    EXPECT_NEAR(size[0].toDouble(), pdfprobe::points(297), 1);
    EXPECT_NEAR(size[2].toDouble(), pdfprobe::points(210), 1);
    EXPECT_TRUE(pdfprobe::words(file + ".pdf", &error).size() > 150);
}

// The preview, the window the user can resize, opens again as large as and
// where the user left it.
TEST_F(PrintDestinationTest, ThePreviewOpensAgainAsTheUserLeftIt) {
    inDialog(artist, [&] {
        chooseLandscapeOn("PDF file");
        const QRect left(QPoint(30, 20), QSize(700, 500));
        QList<QRect> seen;
        for (int i = 0; i < 2; ++i) {
            // The step must be registered before Btn_Preview is clicked, because that click blocks
            // until the preview closes.
            WindowSteps steps;
            steps.whenShown(platform::kPreviewWindow, [&] {
                QWidget* window = platform::findWindow(platform::kPreviewWindow);
                // Recorded before the window is changed: the first pass sees the opening place,
                // the second what was remembered. pos() and move() both count from the window
                // frame, so the two rectangles can be compared.
                seen.append(QRect(window->pos(), window->size()));
                window->resize(left.size());
                window->move(left.topLeft());
                WindowSteps::key(platform::kPreviewWindow, Qt::Key_Escape);
            });
            click("Btn_Preview");
            steps.finish();
        }
        ASSERT_EQ(seen.size(), 2);
        // If the preview happened to open at this very place the first time, the next line would
        // prove nothing about remembering.
        EXPECT_NE(seen[0], left);
        EXPECT_EQ(seen[1], left);
    });
}

// Preview shows the listing's pages, as many as it prints, and turns them;
// the print dialog stays open behind it.
TEST_F(PrintDestinationTest, APreviewPageByPage) {
    inDialog(artist, [&] {
        chooseLandscapeOn("PDF file");
        const int sheets = expectedSheets();
        ASSERT_GT(sheets, 1);
        int shown = 0;
        QString where;
        WindowSteps steps;
        steps.whenShown(platform::kPreviewWindow, [&] {
            QWidget* window = platform::findWindow(platform::kPreviewWindow);
            auto* pages = window->findChild<QPrintPreviewWidget*>("Preview");
            ASSERT_NE(pages, nullptr);
            shown = pages->pageCount();
            // The preview starts at page 1, so one click must lead to page 2.
            qobject_cast<QAbstractButton*>(window->findChild<QWidget*>("Btn_Next"))->click();
            EXPECT_EQ(pages->currentPage(), 2);
            where = window->findChild<QLabel*>("Lbl_Page")->text();
            WindowSteps::key(platform::kPreviewWindow, Qt::Key_Escape);
        });
        click("Btn_Preview");
        steps.finish();
        // Checked only now, from copies taken inside the step, because the preview and its widgets
        // are gone once Escape has closed it.
        EXPECT_EQ(shown, sheets);
        EXPECT_EQ(where, QStringLiteral("Page 2 of %1").arg(sheets));
        EXPECT_FALSE(platform::isWindowDefined(platform::kPreviewWindow));
        EXPECT_TRUE(platform::isWindowDefined(kWin));
        // Previewing asks for no file name, although "PDF file" is the chosen destination.
        EXPECT_EQ(dialogs.count(), 0);
    });
}

// A listing longer than the preview keeps shows its first sheets and its
// last (the one with the total), and the label says which pages those are
// by the numbers printed on them.
TEST_F(PrintDestinationTest, ALongListingPreviewsItsFirstSheetsAndItsLast) {
    // The setting is remembered beyond this test, so the destructor puts the usual number back
    // even when an ASSERT leaves the test early.
    struct KeepTwo {
        KeepTwo() { platform::rememberNumber(platform::kPreviewSheetsSetting, 2); }
        ~KeepTwo() {
            platform::rememberNumber(platform::kPreviewSheetsSetting,
                                     platform::kPreviewFirstSheets);
        }
    } keepTwo;
    QStringList values;
    // Goes on after the 150 artists of SetUp, so no code is inserted twice; 400 in all.
    for (int i = 151; i <= 400; ++i) {
        values.append(QStringLiteral("(%1, 'Artist %1')").arg(i));
    }
    exec("INSERT INTO Artist (Artist_Code, Artist_Name) VALUES " + values.join(", "));
    inDialog(artist, [&] {
        chooseLandscapeOn("PDF file");
        const int sheets = expectedSheets();
        // Two first sheets and the last make 3 kept, so with at least 5 sheets there is a real gap
        // between them.
        ASSERT_GT(sheets, 4);
        const QString kept = QStringLiteral(" (the preview shows pages 1 to 2 and %1 only)");
        int shown = 0;
        QStringList where;
        QList<bool> nextEnabled;
        WindowSteps steps;
        steps.whenShown(platform::kPreviewWindow, [&] {
            QWidget* window = platform::findWindow(platform::kPreviewWindow);
            auto* pages = window->findChild<QPrintPreviewWidget*>("Preview");
            ASSERT_NE(pages, nullptr);
            shown = pages->pageCount();
            auto* next = qobject_cast<QAbstractButton*>(window->findChild<QWidget*>("Btn_Next"));
            for (int page = 1; page <= 3; ++page) {
                where.append(window->findChild<QLabel*>("Lbl_Page")->text());
                // Label and button are read before the click that turns the page. On the third
                // page Next is disabled, the click has no effect, and the current page stays 3.
                nextEnabled.append(next->isEnabled());
                next->click();
            }
            EXPECT_EQ(pages->currentPage(), 3);
            WindowSteps::key(platform::kPreviewWindow, Qt::Key_Escape);
        });
        click("Btn_Preview");
        steps.finish();
        EXPECT_EQ(shown, 3);
        // The third page carries its printed number, not its place in the preview: with 9 sheets
        // its label would read "Page 9 of 9 (the preview shows pages 1 to 2 and 9 only)".
        EXPECT_EQ(where, (QStringList{QStringLiteral("Page 1 of %1").arg(sheets) + kept.arg(sheets),
                                      QStringLiteral("Page 2 of %1").arg(sheets) + kept.arg(sheets),
                                      QStringLiteral("Page %1 of %1").arg(sheets) +
                                          kept.arg(sheets)}));
        EXPECT_EQ(nextEnabled, (QList<bool>{true, true, false}));
        EXPECT_TRUE(platform::isWindowDefined(kWin));
        EXPECT_EQ(dialogs.count(), 0);
    });
}

TEST_F(PrintDialogTest, OpenedByNameAndBoundedToTheScreen) {
    bool ran = false;
    // Does by hand what inDialog does, because the table name and the size are passed differently
    // here. Releasing the window at the end lets the call below return.
    QTimer::singleShot(0, [&] {
        ran = true;
        QWidget* window = platform::findWindow(kWin);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->size(), QSize(974, 718));  // 5000 x 5000 cut to the screen
        EXPECT_EQ(items("Lst_Fields"), QStringList({"Code", "Name", "Music Count"}));
        platform::releaseWindow(kWin);
    });
    // The table is named in lower case, while the fixture looks it up as "Artist", so the name
    // must be found regardless of case.
    VORA_PRINT("artist", "", "", 5000, 5000, "");
    EXPECT_TRUE(ran);
    // An unknown table opens nothing.
    VORA_PRINT("No such table", "", "", std::nullopt, std::nullopt, "");
    EXPECT_FALSE(platform::isWindowDefined(kWin));
}

}  // namespace
