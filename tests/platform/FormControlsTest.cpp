// List boxes and option groups built by name: their values, items and
// handlers through the property functions and the mouse; and a read-only
// numeric text box for showing a count.

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/Controls.h"
#include "platform/Windows.h"
#include "tests/TestSupport.h"

namespace {

using namespace platform;

// Boxes, option groups and text boxes are defined by window and control name, changed through the
// property functions or the mouse, and read back through "Value", which has to agree whichever way
// the change came. The fixture creates one window before each test and releases it afterwards, so
// tests can't see each other's controls. Handlers count their calls in local variables, which
// tells a real change from a repeated one. Tests using the mouse call show() first, because clicks
// are aimed at where an item or button is laid out.
const QString kWindow = QStringLiteral("Win_Form");
const QStringList kFields = {"Title", "Artist", "Album", "Genre", "Year"};

// Builds the list form of a value, as a multi-select box reports it. With no rows it is an empty
// list, which differs from the plain 0 a single-choice box gives for no choice.
Value positions(std::initializer_list<int> rows) {
    ValueList values;
    for (int row : rows) {
        values.append(Value(row));
    }
    return Value(values);
}

class FormControlsTest : public ::testing::Test {
protected:
    void SetUp() override { createWindow(kWindow, {.caption = "Form", .at = {0, 0, 500, 400}}); }
    void TearDown() override {
        releaseAllWindows();
        // Widgets queued with deleteLater() go only when their event is handled, and no event loop
        // runs between tests, so the queue is emptied here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static void show() {
        activateMain(kWindow);
        // A failed assertion here leaves only this helper; the calling test carries on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(findWindow(kWindow)));
    }

    // Gives null if the control is missing or is not itself a list widget, and the callers use the
    // result unchecked.
    static QListWidget* list(const QString& name) {
        return qobject_cast<QListWidget*>(findControl(kWindow, name));
    }

    // Clicks the item at the position (from 1) with the keys held.
    static void click(const QString& name, int position, Qt::KeyboardModifiers keys = {}) {
        QListWidget* box = list(name);
        // Positions count from 1 but Qt rows from 0, so position 5 is item(4). The rectangle is in
        // viewport coordinates, which is why the click goes to the viewport and not to the box.
        const QPoint centre = box->visualItemRect(box->item(position - 1)).center();
        QTest::mouseClick(box->viewport(), Qt::LeftButton, keys, centre);
    }
};

struct ListValueCase {
    bool multiSelect;
    Value set;
    Value expected;
};

TEST_F(FormControlsTest, ListBoxValueIsTheChosenPositionOrPositions) {
    // Single choice: 9 lies past the five fields and reads as 0, and a list of 4 and 2 leaves 4
    // chosen, not the lower 2. Multiple choice: 4, 1, 3 comes back ascending, and a plain 2
    // becomes a list of one.
    const QList<ListValueCase> cases = {
        {false, Value(2), Value(2)},
        {false, Value(0), Value(0)},
        {false, Value(9), Value(0)},
        {false, positions({4, 2}), Value(4)},
        {true, positions({4, 1, 3}), positions({1, 3, 4})},
        {true, Value(2), positions({2})},
        {true, positions({}), positions({})},
    };
    int n = 0;
    for (const ListValueCase& c : cases) {
        // All the boxes live in the same window until the test ends, so each case takes its own
        // name, from Lst_1 on.
        const QString name = QStringLiteral("Lst_%1").arg(++n);
        SCOPED_TRACE(name.toStdString());
        int changes = 0;
        ASSERT_TRUE(defineListBox(kWindow, name,
                                  {.at = {10, 10, 150, 120},
                                   .items = kFields,
                                   .multiSelect = c.multiSelect,
                                   .onChange = [&changes] { ++changes; }}));
        ASSERT_TRUE(setProperty(kWindow, name, "Value", c.set));
        EXPECT_EQ(getProperty(kWindow, name, "Value"), c.expected);
        // One change for one new choice, none for the same choice again.
        const int afterFirst = changes;
        // At most one, since setting 0 on a box with nothing chosen need not count as a change.
        // Choosing three items in one call must still not report three.
        EXPECT_LE(afterFirst, 1);
        setProperty(kWindow, name, "Value", c.set);
        EXPECT_EQ(changes, afterFirst);
    }
}

TEST_F(FormControlsTest, ListBoxStartsWithItsValueAndChangesOnClicks) {
    int changes = 0;
    int doubleClicks = 0;
    defineListBox(kWindow, "Lst_One",
                  {.at = {10, 10, 150, 120}, .items = kFields, .value = 3, .onChange = [&changes] {
                       ++changes;
                   }});
    defineListBox(kWindow, "Lst_Many",
                  {.at = {200, 10, 150, 120},
                   .items = kFields,
                   .multiSelect = true,
                   .onChange = [&changes] { ++changes; },
                   .onDoubleClick = [&doubleClicks] { ++doubleClicks; }});
    // A starting value is in place at once without calling the handler; a multi-select box given
    // none starts with an empty list.
    EXPECT_EQ(getProperty(kWindow, "Lst_One", "Value"), Value(3));
    EXPECT_EQ(getProperty(kWindow, "Lst_Many", "Value"), positions({}));
    EXPECT_EQ(changes, 0);
    show();

    click("Lst_One", 5);
    EXPECT_EQ(getProperty(kWindow, "Lst_One", "Value"), Value(5));
    EXPECT_EQ(changes, 1);

    // Ctrl adds one item, Shift the run up to it: positions come ascending.
    click("Lst_Many", 4);
    click("Lst_Many", 1, Qt::ControlModifier);
    EXPECT_EQ(getProperty(kWindow, "Lst_Many", "Value"), positions({1, 4}));
    // A plain click drops the earlier 1 and 4 and becomes the start of the Shift run, so the next
    // click on 4 selects 2 to 4.
    click("Lst_Many", 2);
    click("Lst_Many", 4, Qt::ShiftModifier);
    EXPECT_EQ(getProperty(kWindow, "Lst_Many", "Value"), positions({2, 3, 4}));

    // The window system's order: press, release, press, double-click, release.
    QListWidget* many = list("Lst_Many");
    const QPoint second = many->visualItemRect(many->item(1)).center();
    QTest::mouseClick(many->viewport(), Qt::LeftButton, {}, second);
    QTest::mousePress(many->viewport(), Qt::LeftButton, {}, second);
    QTest::mouseDClick(many->viewport(), Qt::LeftButton, {}, second);
    QTest::mouseRelease(many->viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(getProperty(kWindow, "Lst_Many", "Value"), positions({2}));
}

TEST_F(FormControlsTest, ListBoxItemsAreReadAndChanged) {
    int changes = 0;
    defineListBox(kWindow, "Lst_Fields",
                  {.at = {10, 10, 150, 120}, .items = {"Title", "Artist"}, .onChange = [&changes] {
                       ++changes;
                   }});
    const QString w = kWindow;
    EXPECT_EQ(getProperty(w, "Lst_Fields", "ItemCount"), Value(2));
    EXPECT_EQ(getProperty(w, "Lst_Fields", "Item", Value(2)), Value("Artist"));
    // Position 3 is just past the two items: reading it gives a null value.
    EXPECT_TRUE(getProperty(w, "Lst_Fields", "Item", Value(3)).isNull());

    addItem(w, "Lst_Fields", "Album");
    EXPECT_EQ(getProperty(w, "Lst_Fields", "Items"),
              Value(QStringList{"Title", "Artist", "Album"}));
    setProperty(w, "Lst_Fields", "Value", Value(3));
    // The choice stays with its item, not its number: "Album" was chosen at 3 and reads as 2 once
    // "Title" above it is gone.
    deleteItem(w, "Lst_Fields", 1);
    EXPECT_EQ(getProperty(w, "Lst_Fields", "Items"), Value(QStringList{"Artist", "Album"}));
    EXPECT_EQ(getProperty(w, "Lst_Fields", "Value"), Value(2));
    ASSERT_TRUE(setProperty(w, "Lst_Fields", "Item", Value(1), Value("Performer")));
    EXPECT_EQ(getProperty(w, "Lst_Fields", "Item", Value(1)), Value("Performer"));

    deleteAllItems(w, "Lst_Fields");
    EXPECT_EQ(getProperty(w, "Lst_Fields", "ItemCount"), Value(0));
    EXPECT_EQ(getProperty(w, "Lst_Fields", "Value"), Value(0));
    ASSERT_TRUE(setProperty(w, "Lst_Fields", "Items", Value(QStringList{"Year", "Genre"})));
    EXPECT_EQ(getProperty(w, "Lst_Fields", "Items"), Value(QStringList{"Year", "Genre"}));
    // Only the choice made through "Value" was a change of the user's.
    EXPECT_EQ(changes, 1);
}

TEST_F(FormControlsTest, RadioGroupValueIsTheChosenOption) {
    int changes = 0;
    ASSERT_TRUE(defineRadioGroup(kWindow, "Rdg_Orientation",
                                 {.at = {10, 200, 120, 0},
                                  .options = {"Portrait", "Landscape", "Both"},
                                  .value = 2,
                                  .spacing = 30,
                                  .onChange = [&changes] { ++changes; }}));
    EXPECT_FALSE(defineRadioGroup("Win_None", "Rdg", {.options = {"A"}}));
    EXPECT_EQ(getProperty(kWindow, "Rdg_Orientation", "Value"), Value(2));
    EXPECT_EQ(changes, 0);

    // One under the other, `spacing` apart.
    const auto buttons = findControl(kWindow, "Rdg_Orientation")->findChildren<QRadioButton*>();
    // Stops the test before the indexing below could run past the end.
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_EQ(buttons[2]->y() - buttons[1]->y(), 30);
    EXPECT_EQ(buttons[1]->x(), buttons[0]->x());
    EXPECT_EQ(getProperty(kWindow, "Rdg_Orientation", "Row"), Value(200));

    ASSERT_TRUE(setProperty(kWindow, "Rdg_Orientation", "Value", Value(1)));
    EXPECT_EQ(getProperty(kWindow, "Rdg_Orientation", "Value"), Value(1));
    EXPECT_EQ(changes, 1);
    show();
    // Six pixels in, at half height, lands on the round indicator; a radio button ignores clicks
    // beside its indicator and label.
    QTest::mouseClick(buttons[2], Qt::LeftButton, {}, QPoint(6, buttons[2]->height() / 2));
    EXPECT_EQ(getProperty(kWindow, "Rdg_Orientation", "Value"), Value(3));
    EXPECT_EQ(changes, 2);
    // Zero leaves no option chosen, a state the user can't reach by clicking, and it still counts
    // as a change.
    setProperty(kWindow, "Rdg_Orientation", "Value", Value(0));
    EXPECT_EQ(getProperty(kWindow, "Rdg_Orientation", "Value"), Value(0));
    EXPECT_EQ(changes, 3);
}

TEST_F(FormControlsTest, ReadOnlyNumericTextBoxShowsANumberOnTheRight) {
    ASSERT_TRUE(defineTextBox(kWindow, "Txb_Count",
                              {.at = {10, 300, 60, 0},
                               .value = Value(12),
                               .numeric = true,
                               .readOnly = true,
                               .align = Align::Right}));
    EXPECT_EQ(getProperty(kWindow, "Txb_Count", "Value"), Value(12));
    // Read-only stops typing, not the program: the property function still replaces the number.
    setProperty(kWindow, "Txb_Count", "Value", Value(7));
    EXPECT_EQ(getProperty(kWindow, "Txb_Count", "Value"), Value(7));
    const auto* edit = qobject_cast<QLineEdit*>(findControl(kWindow, "Txb_Count"));
    ASSERT_TRUE(edit);
    EXPECT_TRUE(edit->isReadOnly());
    // The alignment also holds vertical flags, so the right-hand one is masked out instead of
    // compared whole.
    EXPECT_TRUE(edit->alignment() & Qt::AlignRight);
}

}  // namespace
