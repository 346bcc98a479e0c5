// Controls built by name: the property adapters of each kind, handlers,
// hyperlinks, images, tool bars with accelerators, the split box, the status
// bar, context menus and text wrapping.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <utility>

#include <gtest/gtest.h>

#include "platform/Controls.h"
#include "platform/VirtualGrid.h"
#include "platform/Windows.h"
#include "tests/ExpectWarnings.h"
#include "tests/TestSupport.h"

// Receives what a hyperlink hands to the desktop.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    // Kept in the order of opening, so a test can compare the whole list at once.
    QList<QUrl> opened;

public slots:
    // QDesktopServices calls this by the name given to setUrlHandler, so it must stay a slot
    // taking one QUrl, and a new name has to be changed in those calls too.
    void open(const QUrl& url) { opened.append(url); }
};

namespace {

using namespace platform;

const QColor kBlue(0, 0, 255);
const QColor kCream(255, 255, 200);

// Windows and controls are found by name, and several tests use the same names, such as Main_Win
// and Frm_About. Releasing the windows after each test lets the next one define them afresh.
class ControlsTest : public ::testing::Test {
protected:
    void TearDown() override {
        releaseAllWindows();
        // Objects queued with deleteLater are destroyed by an event loop, and none runs between
        // tests. Sending the queued events here keeps old widgets from lingering into the next
        // test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Key presses and focus changes are reliable only once the window is active, so tests that
    // send input wait here first.
    static void showAndWait(const QString& window) {
        activateMain(window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(findWindow(window)));
    }
};

// A picture file: red with a blue square in the middle, twice as wide as high.
QString writePicture(const QTemporaryDir& dir) {
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(QColor(255, 0, 0));
    // The square covers x 15 to 24 and y 5 to 14. The centre (20, 10) is therefore blue and the
    // corner (0, 0) red, which the transparency test relies on.
    for (int y = 5; y < 15; ++y) {
        for (int x = 15; x < 25; ++x) {
            image.setPixelColor(x, y, QColor(0, 0, 255));
        }
    }
    // The file lives in the caller's temporary directory and vanishes with it, so the directory
    // object must outlive the use of the path.
    const QString path = dir.filePath("Photo.png");
    image.save(path);
    return path;
}

// A window, control or property named wrong reads as nothing and writes
// nothing, and says so; names said right say nothing.
TEST_F(ControlsTest, UnknownNamesAreWarnedAbout) {
    createWindow("Win_Names", {.caption = "Names", .at = {0, 0, 300, 200}});
    defineTextBox("Win_Names", "Txb", {.at = {10, 40, 100, 0}, .value = "abc"});
    ExpectWarnings warnings;

    // Control and property names are matched without regard to case: "txb" and "value" find Txb
    // and Value.
    EXPECT_EQ(getProperty("Win_Names", "txb", "value"), Value("abc"));
    EXPECT_TRUE(setProperty("Win_Names", "Txb", "Value", Value("def")));
    EXPECT_EQ(warnings.take(), QStringList());

    // Each row goes wrong one level deeper than the one before: the window, then the control, then
    // the property.
    const struct {
        QString window, control, property, warning;
    } cases[] = {
        {"Win_Nowhere", "Txb", "Value", "No window named \"Win_Nowhere\""},
        {"Win_Names", "Txb_Nothing", "Value", "No control named \"Txb_Nothing\""},
        {"Win_Names", "Txb", "Colour", "has no property \"Colour\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.warning.toStdString());
        EXPECT_EQ(getProperty(c.window, c.control, c.property), Value());
        EXPECT_FALSE(setProperty(c.window, c.control, c.property, Value("x")));
        // The form with an index before the value has to refuse as well. With the read and the
        // plain write that makes three calls, and so three warnings for each row.
        EXPECT_FALSE(setProperty(c.window, c.control, c.property, Value(1), Value("x")));
        const QStringList seen = warnings.take();
        ASSERT_EQ(seen.size(), 3) << seen.join('\n').toStdString();
        for (const QString& text : seen) {
            EXPECT_TRUE(text.contains(c.warning)) << text.toStdString();
        }
    }
    // The refused writes have left the earlier value alone.
    EXPECT_EQ(getProperty("Win_Names", "Txb", "Value"), Value("def"));
}

TEST_F(ControlsTest, PropertiesAdaptToEachKindOfControl) {
    QTemporaryDir dir;
    const QString photo = writePicture(dir);
    createWindow("Win_Props", {.caption = "Props", .at = {0, 0, 600, 400}});
    const QString w = "Win_Props";
    defineLabel(w, "Lbl", {.at = {10, 10, 120, 20}, .caption = "Records"});
    defineTextBox(w, "Txb", {.at = {10, 40, 100, 0}, .value = "abc"});
    defineTextBox(w, "Txb_Num", {.at = {10, 70, 100, 0}, .value = 12, .numeric = true});
    defineComboBox(
        w, "Combo",
        {.at = {10, 100, 200, 0}, .items = {"Starts By", "Contains", "Equal to"}, .value = 1});
    defineSpinner(
        w, "Spin",
        {.at = {10, 130, 60, 20}, .minimum = 10, .maximum = 500, .step = 10, .value = 100});
    defineFrame(w, "Frame", {.at = {10, 160, 300, 10}, .caption = " Filters "});
    defineButton(w, "Btn", {.at = {10, 190, 75, 40}, .caption = "Refresh"});
    defineImage(w, "Img", {.at = {300, 10, 70, 70}, .picture = photo});
    defineSlider(w, "Slider", {.at = {100, 130, 150, 20}, .maximum = 0});
    defineProgressBar(w, "Bar", {.at = {100, 160, 150, 20}});
    // The grid asks for its cells by row and column, both counted from 1, so item 2 reads as r2c1
    // and r2c2.
    defineGrid(w, "Grid",
               {.at = {300, 100, 250, 200},
                .headers = {"Code", "Title"},
                .widths = {50, 150},
                .itemCount = 5,
                .cellText = [](int r, int c) { return QString("r%1c%2").arg(r).arg(c); }});

    // The rows run in order on the same controls, so a row may depend on those before it. The
    // combo box is set to 3, then gets two new items, and from then on reads 0 because nothing is
    // chosen. Moving a row can change what later rows should expect.
    const struct {
        QString control, property;
        Value index, set, expected;
        // What setProperty should return. It tells whether the property was found, not whether the
        // value fitted: 900 on the spinner returns true although 500 is stored.
        bool writable = true;
    } cases[] = {
        {"Lbl", "Value", {}, {}, "Records"},
        {"Lbl", "Caption", {}, 7, "7"},
        {"Lbl", "Height", {}, {}, 20},
        {"Lbl", "Width", {}, 30, 30},
        {"Lbl", "Row", {}, {}, 10},
        {"Txb", "Value", {}, {}, "abc"},
        {"Txb", "value", {}, "xyz", "xyz"},
        {"Txb", "Visible", {}, false, false},
        {"Txb", "ToolTip", {}, "Filter for Search", "Filter for Search"},
        {"Txb_Num", "Value", {}, {}, 12},
        {"Txb_Num", "Value", {}, 2.5, 2.5},
        {"Combo", "Value", {}, {}, 1},
        {"Combo", "Value", {}, 3, 3},
        {"Combo", "Item", 2, {}, "Contains"},
        {"Combo", "ItemCount", {}, {}, 3},
        {"Combo", "Items", {}, QStringList{"Yes", "No"}, QStringList{"Yes", "No"}},
        {"Combo", "Value", {}, {}, 0},
        {"Combo", "Value", {}, 5, 0},
        {"Spin", "Value", {}, {}, 100},
        {"Spin", "Value", {}, 250, 250},
        {"Spin", "Value", {}, 900, 500},
        {"Frame", "Caption", {}, {}, " Filters "},
        {"Btn", "Caption", {}, "Go", "Go"},
        {"Btn", "Enabled", {}, false, false},
        {"Img", "Picture", {}, {}, photo},
        {"Grid", "ItemCount", {}, {}, 5},
        {"Grid", "Value", {}, 3, 3},
        {"Grid", "Item", 2, {}, QStringList{"r2c1", "r2c2"}},
        {"Grid", "Value", {}, 9, 0},
        {"Grid", "ItemCount", {}, 8, 8},
        {"Slider", "Maximum", {}, 2000, 2000},
        {"Slider", "Value", {}, 1500, 1500},
        {"Slider", "Value", {}, 2500, 2000},
        {"Slider", "Pressed", {}, {}, false},
        {"Bar", "Maximum", {}, 300, 300},
        {"Bar", "Value", {}, 120, 120},
        {"", "Caption", {}, "Browse", "Browse"},
        {"", "Width", {}, {}, 600},
        {"Nowhere", "Value", {}, "x", {}, false},
        {"Lbl", "Nonsense", {}, "x", {}, false},
    };
    ExpectWarnings warnings;
    for (const auto& c : cases) {
        SCOPED_TRACE((c.control + "." + c.property).toStdString());
        // A null in the set column marks a row that is read without being written first.
        if (!c.set.isNull()) {
            EXPECT_EQ(setProperty(w, c.control, c.property, c.set), c.writable);
        }
        // Numbers out of range end in two ways. The spinner and slider stop at their maximum, so
        // 2500 becomes 2000, while a combo box or grid asked for an entry it lacks reads 0: entry
        // 5 of two, or row 9 of five.
        EXPECT_EQ(getProperty(w, c.control, c.property, c.index), c.expected);
    }
    // The unknown control and property, each set and read.
    EXPECT_EQ(warnings.take().size(), 4);
}

TEST_F(ControlsTest, OnChangeRunsForEveryChangeButNotForTheFirstValueOrNewItems) {
    createWindow("Win_Change", {.at = {0, 0, 400, 300}});
    int combo = 0;
    int spinner = 0;
    defineComboBox("Win_Change", "Combo_OrderByField",
                   {.items = {"Title", "Artist"}, .value = 1, .onChange = [&] { ++combo; }});
    defineSpinner(
        "Win_Change", "Grid_Spinner",
        {.minimum = 10, .maximum = 500, .step = 10, .value = 100, .onChange = [&] { ++spinner; }});
    // Both controls were defined with a starting value, and that must not count as a change.
    EXPECT_EQ(combo, 0);
    EXPECT_EQ(spinner, 0);
    setProperty("Win_Change", "Combo_OrderByField", "Value", 2);
    setProperty("Win_Change", "Grid_Spinner", "Value", 110);
    EXPECT_EQ(combo, 1);
    EXPECT_EQ(spinner, 1);

    // New items drop the choice, so Value goes from 2 to 0 below, yet the handler must stay quiet.
    // A handler that reloads data would otherwise run while the list is being filled.
    setProperty("Win_Change", "Combo_OrderByField", "Items", QStringList{"Yes", "No", "Maybe"});
    addItem("Win_Change", "Combo_OrderByField", "Never");
    EXPECT_EQ(getProperty("Win_Change", "Combo_OrderByField", "ItemCount"), 4);
    EXPECT_EQ(getProperty("Win_Change", "Combo_OrderByField", "Value"), 0);
    // Items count from 1. Removing the first moves "No" up into its place.
    deleteItem("Win_Change", "Combo_OrderByField", 1);
    EXPECT_EQ(getProperty("Win_Change", "Combo_OrderByField", "Item", 1), "No");
    deleteAllItems("Win_Change", "Combo_OrderByField");
    EXPECT_EQ(getProperty("Win_Change", "Combo_OrderByField", "ItemCount"), 0);
    // Still the one change made through Value; replacing, adding and deleting items added none.
    EXPECT_EQ(combo, 1);
}

TEST_F(ControlsTest, TextBoxesRunTheirEnterChangeAndFocusHandlers) {
    createWindow("Win_Text", {.at = {0, 0, 400, 300}});
    // The handlers of both boxes write into this one list, so it shows their order across controls
    // and not just how often they ran.
    QStringList trail;
    defineTextBox("Win_Text", "Grid_tbox_Page",
                  {.at = {10, 10, 60, 20},
                   .value = 1,
                   .font = {.size = 10},
                   .fontColor = kBlue,
                   .backColor = kCream,
                   .onEnter = [&] { trail << "enter"; },
                   .onGotFocus = [&] { trail << "got"; },
                   .onLostFocus = [&] { trail << "lost"; }});
    // The handler runs per keystroke: typing "ab" leaves two entries in the trail, and the letters
    // arrive as capitals.
    defineTextBox("Win_Text", "Txb_Upper",
                  {.at = {10, 40, 100, 20}, .letterCase = LetterCase::Upper, .onChange = [&] {
                       trail << "change";
                   }});
    defineTextBox("Win_Text", "Txb_Number", {.at = {10, 70, 100, 20}, .numeric = true});
    showAndWait("Win_Text");

    setFocus("Win_Text", "Grid_tbox_Page");
    QTest::keyClick(findControl("Win_Text", "Grid_tbox_Page"), Qt::Key_Return);
    // Moving the focus here is what makes the page box report "lost", before any letter is typed.
    setFocus("Win_Text", "Txb_Upper");
    QTest::keyClicks(findControl("Win_Text", "Txb_Upper"), "ab");
    // The x is refused while the sign, the digits and the point are taken, so the box holds -12.5.
    // It has no handlers and adds nothing to the trail.
    QTest::keyClicks(findControl("Win_Text", "Txb_Number"), "-1x2.5");
    EXPECT_EQ(trail, QStringList({"got", "enter", "lost", "change", "change"}));
    EXPECT_EQ(getProperty("Win_Text", "Txb_Upper", "Value"), "AB");
    EXPECT_EQ(getProperty("Win_Text", "Txb_Number", "Value"), -12.5);

    const QPalette colours = findControl("Win_Text", "Grid_tbox_Page")->palette();
    EXPECT_EQ(colours.color(QPalette::Text), kBlue);
    EXPECT_EQ(colours.color(QPalette::Base), kCream);
}

TEST(Hyperlink, WebAddressesOpenAsTheyAreAndAnythingElseAsMail) {
    const struct {
        QString address, url;
    } cases[] = {
        {"http://www.lumbrel.org", "http://www.lumbrel.org"},
        {"HTTPS://lumbrel.org/about", "https://lumbrel.org/about"},
        {"someone@lumbrel.org", "mailto:someone@lumbrel.org"},
        {"www.lumbrel.org", "mailto:www.lumbrel.org"},
        {"httpd@lumbrel.org", "mailto:httpd@lumbrel.org"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hyperlinkUrl(c.address).toString(), c.url) << c.address;
    }
}

TEST_F(ControlsTest, ClickingAHyperlinkHandsItsAddressToTheDesktop) {
    UrlCatcher catcher;
    // From here on, links of these two schemes go to the catcher instead of starting a browser or
    // mail program.
    QDesktopServices::setUrlHandler("http", &catcher, "open");
    QDesktopServices::setUrlHandler("mailto", &catcher, "open");
    createWindow("Frm_About", {.at = {0, 0, 506, 450}, .backColor = Qt::black});
    // Caption and address differ on purpose: the click has to hand over the address, with its
    // scheme, and not the text on show.
    defineHyperlink("Frm_About", "hl_About",
                    {.at = {143, 390, 220, 20},
                     .caption = "www.lumbrel.org",
                     .address = "http://www.lumbrel.org",
                     .font = {.name = "verdana", .size = 10, .underline = true},
                     .fontColor = QColor(255, 255, 0),
                     .align = Align::Centre,
                     .toolTip = "Click here to visit our site on the Internet"});
    defineHyperlink("Frm_About", "hl_Mail",
                    {.at = {143, 420, 220, 20}, .caption = "mail", .address = "me@lumbrel.org"});
    showAndWait("Frm_About");
    auto* link = qobject_cast<QLabel*>(findControl("Frm_About", "hl_About"));
    QTest::mouseClick(link, Qt::LeftButton);
    QTest::mouseClick(findControl("Frm_About", "hl_Mail"), Qt::LeftButton);
    // The handlers hold for the whole process, so they are taken back before the checks, and later
    // tests find the desktop as it was.
    QDesktopServices::unsetUrlHandler("http");
    QDesktopServices::unsetUrlHandler("mailto");
    EXPECT_EQ(catcher.opened,
              QList<QUrl>({QUrl("http://www.lumbrel.org"), QUrl("mailto:me@lumbrel.org")}));
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(link->font().underline());
    // The mask drops the vertical part of the alignment, which is not under test.
    EXPECT_EQ(link->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_FALSE(link->autoFillBackground()) << "transparent over the window";
}

TEST_F(ControlsTest, ImagesStretchOrKeepTheirAspectAndCanBeTransparent) {
    QTemporaryDir dir;
    const QString photo = writePicture(dir);
    createWindow("Win_Img", {.at = {0, 0, 400, 300}});
    int clicks = 0;
    defineImage("Win_Img", "Stretched", {.at = {0, 0, 80, 80}, .picture = photo});
    // The 40 by 20 picture in an 80 by 80 box can grow by 80/40 = 2 before it meets the sides,
    // which gives 80 by 40. The label centres it in the height left over.
    defineImage(
        "Win_Img", "Kept",
        {.at = {100, 0, 80, 80}, .picture = photo, .fit = PictureFit::KeepAspect, .onClick = [&] {
             ++clicks;
         }});
    // The box has the picture's own size, so no scaling moves or blends pixels and the checks can
    // name exact points.
    defineImage("Win_Img", "Clear",
                {.at = {200, 0, 40, 20}, .picture = photo, .transparent = true});
    // Reads back the pixmap the label holds after fitting, not the file, so its size tells how the
    // picture was scaled.
    const auto shown = [](const char* name) {
        const QPixmap pixmap = qobject_cast<QLabel*>(findControl("Win_Img", name))->pixmap();
        return pixmap.toImage();
    };
    EXPECT_EQ(shown("Stretched").size(), QSize(80, 80));
    EXPECT_EQ(shown("Kept").size(), QSize(80, 40));
    EXPECT_EQ(qobject_cast<QLabel*>(findControl("Win_Img", "Kept"))->alignment(), Qt::AlignCenter);
    const QImage clear = shown("Clear");
    EXPECT_EQ(qAlpha(clear.pixel(0, 0)), 0) << "the top-left colour is see-through";
    EXPECT_EQ(clear.pixelColor(20, 10), QColor(0, 0, 255));
    QTest::mouseClick(findControl("Win_Img", "Kept"), Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    // An empty picture name takes the old picture away instead of leaving it on show.
    setProperty("Win_Img", "Kept", "Picture", "");
    EXPECT_TRUE(shown("Kept").isNull());
}

// The actions in the returned definition keep a reference to ran, so the list must live for as
// long as a button can still be pressed.
ToolBarDef mainToolBar(QStringList& ran) {
    // Builds one action per button. The name is copied into it, because the parameter is gone by
    // the time the button is pressed, while ran is held by reference so that the test sees the
    // entries.
    const auto log = [&ran](const QString& what) { return [&ran, what] { ran << what; }; };
    return {.buttonWidth = 128,
            .buttonHeight = 128,
            .pictureWidth = 96,
            .pictureHeight = 96,
            .font = {.name = "Verdana", .size = 9, .bold = true},
            .buttons = {
                {"btn_Musics", "&Musics", "Menu_Musics", "Maintenance of Music File Table",
                 log("Musics")},
                {"btn_Album", "Al&bums", "Menu_Albums", "Maintaining Table Albums", log("Albums")},
                {"btn_Populate", "Pop&ulate", "Menu_Populate", "Populate The Database",
                 log("Populate")}}};
}

TEST_F(ControlsTest, ToolBarAcceleratorsRunTheirButtonsActions) {
    createWindow("Main_Win", {.kind = WindowKind::Main, .at = {0, 0, 1024, 718}});
    QStringList ran;
    defineSplitBox("Main_Win");
    defineToolBar("Main_Win", "Main_ToolBar", mainToolBar(ran));
    // A second bar in the same split box, with an accelerator of its own, shows that Alt keys
    // reach the buttons of both bars.
    defineToolBar("Main_Win", "Tool_System",
                  {.buttonWidth = 96,
                   .buttonHeight = 96,
                   .buttons = {{"btn_Exit", "&Finalize", "Exit_Program", "Terminates the program",
                                [&ran] { ran << "Finalize"; }}}});
    showAndWait("Main_Win");
    QWidget* window = findWindow("Main_Win");
    // The keys go to the window and not to a button, so the accelerators must work wherever the
    // focus is. The letter after the & counts: Al&bums answers to Alt+B, not Alt+A.
    QTest::keyClick(window, Qt::Key_M, Qt::AltModifier);
    QTest::keyClick(window, Qt::Key_B, Qt::AltModifier);
    QTest::keyClick(window, Qt::Key_U, Qt::AltModifier);
    QTest::keyClick(window, Qt::Key_F, Qt::AltModifier);
    QTest::keyClick(window, Qt::Key_X, Qt::AltModifier);  // nobody's
    EXPECT_EQ(ran, QStringList({"Musics", "Albums", "Populate", "Finalize"}));

    // A disabled button has to ignore its accelerator too.
    setProperty("Main_Win", "btn_Musics", "Enabled", false);
    QTest::keyClick(window, Qt::Key_M, Qt::AltModifier);
    QTest::mouseClick(findControl("Main_Win", "btn_Album"), Qt::LeftButton);
    // The first four entries come from the keys above. Past them stands just the click on Albums,
    // so Alt+M added nothing.
    EXPECT_EQ(ran.mid(4), QStringList{"Albums"});

    auto* album = qobject_cast<QToolButton*>(findControl("Main_Win", "btn_Album"));
    EXPECT_EQ(album->text(), "Albums") << "shown without its marker";
    // The property gives the caption back as it was defined, marker included, though the button
    // shows it without.
    EXPECT_EQ(getProperty("Main_Win", "btn_Album", "Caption"), "Al&bums");
    EXPECT_EQ(album->toolTip(), "Maintaining Table Albums");
    EXPECT_EQ(album->size(), QSize(128, 128));
    EXPECT_EQ(album->iconSize(), QSize(96, 96));
    EXPECT_EQ(album->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_TRUE(album->font().bold());
    EXPECT_EQ(getProperty("Main_Win", "Main_ToolBar", "Height"), 128);
    // Three buttons of 128 put the second bar at 384 or further right.
    EXPECT_GE(findControl("Main_Win", "Tool_System")->x(), 3 * 128) << "bands left to right";
}

TEST_F(ControlsTest, SplitChildIsAWindowOfItsOwnBesideTheToolBar) {
    const int W = 974;
    createWindow("Win_Grid_Music", {.at = {0, 0, W, 718}});
    defineSplitBox("Win_Grid_Music");
    // The pane asks for 924 of the 974 across, which cannot fit beside four buttons of 80. The
    // layout has to shrink the pane, not the tool bar.
    defineSplitChild("Win_Grid_Music", "Win_Grid_SplitChild_Music",
                     {.width = W - 50, .height = 80});
    defineLabel(
        "Win_Grid_SplitChild_Music", "Grid_Label_Child",
        {.at = {85, 30, W - 150, 70}, .caption = "Music", .font = {.size = 14, .bold = true}});
    QStringList ran;
    ToolBarDef bar{.buttonWidth = 80, .buttonHeight = 100, .pictureWidth = 64, .pictureHeight = 64};
    for (const char* name : {"BTN_Insert", "BTN_Update", "BTN_Delete", "BTN_Exit"}) {
        // The part after "BTN_" becomes the caption. The action copies the pointer, because the
        // loop variable changes on the next round; the literal it points to stays valid.
        bar.buttons.append(
            {name, QString(name).mid(4), "Record_Add", {}, [&ran, name] { ran << name; }});
    }
    defineToolBar("Win_Grid_Music", "Grid_ToolBar", bar);
    showAndWait("Win_Grid_Music");

    // The pane is registered under its own name, so its label is defined and read through that
    // name and not through the outer window's.
    EXPECT_TRUE(isWindowDefined("Win_Grid_SplitChild_Music"));
    EXPECT_EQ(getProperty("Win_Grid_SplitChild_Music", "Grid_Label_Child", "Caption"), "Music");
    QWidget* pane = findWindow("Win_Grid_SplitChild_Music");
    QWidget* toolBar = findControl("Win_Grid_Music", "Grid_ToolBar");
    EXPECT_EQ(pane->height(), 80);
    EXPECT_LE(pane->geometry().right(), toolBar->x()) << "the pane gives way to the tool bar";
    // The lower bound is 974 - 50 - 320 - 10 = 594. The last 10 leaves room for margins, which
    // depend on the style.
    EXPECT_GE(pane->width(), W - 50 - 4 * 80 - 10) << "and takes the rest of the row";
    EXPECT_LE(toolBar->geometry().right(), W);
    // The row is as high as its tallest part: the tool bar's 100, not the pane's 80.
    EXPECT_EQ(findControl("Win_Grid_Music", "SplitBox")->height(), 100);
    QTest::mouseClick(findControl("Win_Grid_Music", "BTN_Exit"), Qt::LeftButton);
    EXPECT_EQ(ran, QStringList{"BTN_Exit"});

    // Releasing the outer window must also forget the pane's name, or the name would still count
    // as defined.
    releaseWindow("Win_Grid_Music");
    EXPECT_FALSE(isWindowDefined("Win_Grid_SplitChild_Music"));
}

TEST_F(ControlsTest, StatusBarItemsHaveTextWidthTooltipAndClick) {
    createWindow("Main_Win", {.kind = WindowKind::Main, .at = {0, 0, 800, 600}});
    int about = 0;
    // An item gives its text, width, picture, tooltip and action in that order. The first one
    // leaves the last two empty, so an item without an action is covered as well.
    defineStatusBar("Main_Win", {.font = {.name = "Verdana", .size = 10},
                                 .items = {{"alice - host", 250, "ICON_user", {}, {}},
                                           {"About the program ", 200, "Green_Balloon",
                                            "Information about the program", [&] { ++about; }}}});
    showAndWait("Main_Win");
    QWidget* bar = findControl("Main_Win", "StatusBar");
    ASSERT_NE(bar, nullptr);
    // QRect::bottom is top + height - 1, so 599 is the last line of a window 600 high.
    EXPECT_EQ(bar->geometry().bottom(), 599);
    EXPECT_EQ(bar->width(), 800);
    EXPECT_EQ(getProperty("Main_Win", "StatusBar", "ItemCount"), 2);
    EXPECT_EQ(getProperty("Main_Win", "StatusBar", "Item", 2), "About the program ");
    EXPECT_TRUE(setProperty("Main_Win", "StatusBar", "Item", 1, "bob - host"));
    EXPECT_EQ(getProperty("Main_Win", "StatusBar", "Item", 1), "bob - host");
    // Items count from 1 to 2, and a write past the end is refused instead of adding an item.
    EXPECT_FALSE(setProperty("Main_Win", "StatusBar", "Item", 3, "none"));

    QList<QWidget*> cells;
    // The bar may hold other child widgets too; the cells are the ones that carry the statusItem
    // property.
    for (QWidget* child : bar->findChildren<QWidget*>()) {
        if (child->property("statusItem").isValid()) {
            cells.append(child);
        }
    }
    ASSERT_EQ(cells.size(), 2);
    // The cell is chosen by its number, which counts from 1, so the test does not depend on the
    // order in which findChildren lists them.
    QWidget* second = cells[0]->property("statusItem").toInt() == 2 ? cells[0] : cells[1];
    EXPECT_EQ(second->width(), 200);
    EXPECT_EQ(second->toolTip(), "Information about the program");
    QTest::mouseClick(second, Qt::LeftButton);
    EXPECT_EQ(about, 1);
}

TEST_F(ControlsTest, ContextMenuOffersItsItemsAndRunsTheChosenOne) {
    createWindow("Win_Menu", {.at = {0, 0, 400, 300}});
    // Both grids share this definition, so the menu given to one of them is the only difference
    // between the two.
    const GridDef grid{.at = {5, 5, 300, 200},
                       .headers = {"Name"},
                       .widths = {200},
                       .itemCount = 3,
                       .cellText = [](int r, int) { return QString::number(r); }};
    defineGrid("Win_Menu", "Table_Grid", grid);
    defineGrid("Win_Menu", "Plain_Grid", grid);
    QStringList ran;
    QList<MenuItemDef> items;
    for (const char* caption : {"Insert", "Edit", "Delete", "Refresh"}) {
        // The caption pointer is copied into the action, because the loop variable has moved on by
        // the time an item is chosen.
        items.append({caption, "Record_Add", [&ran, caption] { ran << caption; }});
    }
    defineContextMenu("Win_Menu", "Table_Grid", items);
    showAndWait("Win_Menu");

    // Right-clicks a grid, returns the captions the menu offered and chooses its second entry. A
    // grid without a menu gives an empty list.
    const auto rightClick = [](const char* control) {
        QStringList offered;
        // Queued before the click, because an open menu can hold up sendEvent in an event loop of
        // its own until it closes. The timer then fires inside that loop, reads the menu and
        // closes it.
        QTimer::singleShot(0, [&offered] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* action : menu->actions()) {
                    offered << action->text();
                }
                // QAction lists count from 0, so this is Edit.
                menu->actions().at(1)->trigger();
                menu->close();
            }
        });
        auto* view = qobject_cast<VirtualGrid*>(findControl("Win_Menu", control));
        const QPoint at(20, 20);
        // The event goes to the viewport, the part of a scrolling view that gets the mouse, and
        // carries the point in both viewport and screen coordinates.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &event);
        // With no menu open the timer has not fired yet. It must do so before this function
        // returns, since it refers to the local list.
        QCoreApplication::processEvents();
        return offered;
    };
    EXPECT_EQ(rightClick("Table_Grid"), QStringList({"Insert", "Edit", "Delete", "Refresh"}));
    EXPECT_EQ(ran, QStringList{"Edit"});
    EXPECT_EQ(rightClick("Plain_Grid"), QStringList());
    EXPECT_EQ(ran, QStringList{"Edit"});
}

TEST_F(ControlsTest, WindowsTakeTheirCaptionSizeBorderAndColour) {
    createWindow("Frm_About", {.kind = WindowKind::Modal,
                               .caption = "About the program",
                               .at = {0, 0, 506, 450},
                               .backColor = Qt::black,
                               .icon = "VORA_Img_Main_Icon"});
    createWindow("Win_Grid_Genre",
                 {.caption = "Genres", .at = {0, 0, 974, 718}, .systemMenu = false});
    QWidget* about = findWindow("Frm_About");
    EXPECT_EQ(about->windowTitle(), "About the program");
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(about->minimumSize(), QSize(506, 450));
    EXPECT_EQ(about->maximumSize(), QSize(506, 450)) << "not resizable";
    EXPECT_TRUE(about->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(about->palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_TRUE(about->autoFillBackground());
    // Without a system menu the close box goes as well, but the title bar has to stay so that the
    // caption is still seen.
    const Qt::WindowFlags grid = findWindow("Win_Grid_Genre")->windowFlags();
    EXPECT_FALSE(grid & Qt::WindowCloseButtonHint) << "no close box";
    EXPECT_FALSE(grid & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(grid & Qt::WindowTitleHint);
}

TEST_F(ControlsTest, FramesAndMultiLineButtons) {
    createWindow("Win_Frames", {.at = {0, 0, 974, 718}});
    // The frame is given a height of 10, less than its 12 point caption needs, so it has to grow.
    // The frame below, 400 high, stays an ordinary box.
    defineFrame("Win_Frames", "Lbl_Search_Frame",
                {.at = {10, 563, 954, 10}, .caption = " Filters ", .font = {"verdana", 12}});
    defineFrame("Win_Frames", "Frame_Print", {.at = {10, 170, 700, 400}, .caption = "Select"});
    defineButton("Win_Frames", "Btn_Search",
                 {.at = {889, 613, 75, 40},
                  .caption = "Refresh Data Page",
                  .multiLine = true,
                  .toolTip = "Refresh Data Page under Filters"});
    auto* rule = qobject_cast<QGroupBox*>(findControl("Win_Frames", "Lbl_Search_Frame"));
    EXPECT_TRUE(rule->isFlat()) << "a titled rule";
    EXPECT_GE(rule->height(), rule->fontMetrics().height()) << "the caption is whole";
    EXPECT_FALSE(qobject_cast<QGroupBox*>(findControl("Win_Frames", "Frame_Print"))->isFlat());
    auto* button = qobject_cast<QAbstractButton*>(findControl("Win_Frames", "Btn_Search"));
    // Where the lines break depends on the font, so the test asks for at least one break and then
    // joins the lines to see that no word was lost or changed.
    EXPECT_GE(button->text().count('\n'), 1) << button->text();
    EXPECT_EQ(button->text().split('\n').join(' '), "Refresh Data Page");
    EXPECT_EQ(button->size(), QSize(75, 40));
}

TEST(WrapText, BreaksBetweenWordsAndCutsOnlyWordsTooLongForALine) {
    QFont font;
    const QFontMetrics metrics(font);
    // The width is measured from the text that should fill the first line, so the case holds for
    // whatever font the machine has. It also shows that a line exactly as wide as the limit still
    // fits.
    const int width = metrics.horizontalAdvance("Double-Click to ADD");
    const struct {
        QString text, wrapped;
    } cases[] = {
        {"short", "short"},
        {"Double-Click to ADD the field.", "Double-Click to ADD\nthe field."},
        {"one\r\ntwo", "one\ntwo"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wrapText(c.text, font, width), c.wrapped) << c.text;
    }
    // Sixty letters without a space leave no word break to use, so the word itself must be cut
    // into pieces that fit.
    const QString word(60, 'W');
    for (const QString& line : wrapText(word, font, width).split('\n')) {
        EXPECT_LE(metrics.horizontalAdvance(line), width);
    }
    // Taking the breaks out gives the word back: no letter is lost and no hyphen is put in at a
    // cut.
    EXPECT_EQ(wrapText(word, font, width).remove('\n'), word);
    // A width of 0 means no limit, and the text comes back in one line.
    EXPECT_EQ(wrapText("no limit at all", font, 0), "no limit at all");
}

}  // namespace

#include "ControlsTest.moc"
