// The entry controls of the record forms, built by name on the offscreen
// platform: values through the property functions, typing, focus, and a tab
// control whose second page holds a control.

#include <QApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include "platform/Controls.h"
#include "platform/Windows.h"
#include "support/DateFormat.h"
#include "tests/TestSupport.h"

namespace {

using namespace platform;

// Checks each control from two sides: what the program reads and writes through the property
// functions, and what the Qt widget under the same name shows or does when typed into or clicked.
// The fixture makes one window under this name for a test, the test defines its controls in it,
// and later calls find them again by window and control name. Tests that type, click or move the
// focus call show() first, because key and focus handling needs an active window. The table-driven
// tests make a new box for each case, named Txb_1, Txb_2 and so on, so that no case inherits the
// text of the one before.
const QString kWindow = QStringLiteral("Win_Entry");

// Has no fields of its own. What could pass from one test to the next is the set of named windows
// and the date format, both held outside the fixture, so TearDown has to put both back.
class EntryControlsTest : public ::testing::Test {
protected:
    // The window is created but not activated here; tests that work through properties alone never
    // need to show it.
    void SetUp() override { createWindow(kWindow, {.caption = "Form", .at = {0, 0, 600, 400}}); }
    void TearDown() override {
        releaseAllWindows();
        // Objects handed to deleteLater wait for an event loop, and none runs between tests.
        // Delivering the pending deletions here ends them before the next test makes a window of
        // the same name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The date picker test switches this format for the whole program. Resetting it here and
        // not at the end of that test also covers a failed ASSERT, which leaves the test body
        // early.
        support::setDateFormat("DD/MM/YYYY");
    }

    static void show() {
        activateMain(kWindow);
        // Activation is asynchronous, so this waits for it. ASSERT_TRUE needs a function that
        // returns void, and on failure it leaves this helper, not the test that called it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(findWindow(kWindow)));
    }

    static Value value(const QString& control) { return getProperty(kWindow, control, "Value"); }
    static bool set(const QString& control, const Value& v) {
        return setProperty(kWindow, control, "Value", v);
    }
    template <class W>
    static W* widget(const QString& control) {
        // Gives null when the control is of another Qt class, so a caller has to name the class
        // its define function builds: QLineEdit for text and mask boxes, QPlainTextEdit for edit
        // boxes, QPushButton for check buttons.
        return qobject_cast<W*>(findControl(kWindow, control));
    }
    // The text a picker shows.
    static QString pickerText(const QString& control) {
        // The edit field is a child of the control registered under the name, hence the search
        // below it. One helper serves both pickers, since findChild also matches classes derived
        // from QDateTimeEdit.
        return findControl(kWindow, control)->findChild<QDateTimeEdit*>()->text();
    }
};

// Masks are written with a comma for thousands and a point for decimals; the format "E", or "@E"
// at the head of the mask, swaps the two on screen only. The value read back stays a plain number,
// whole or with decimals as the mask has them.
TEST_F(EntryControlsTest, NumberMaskShowsAndGivesNumbers) {
    struct Case {
        QString mask;
        QString format;
        Value set;
        QString shown;
        Value read;
    };
    // With 9999999.99, the value 1234567.891 loses its third decimal and reads back as 1234567.89;
    // it shows without thousands separators because the mask has none. The text "317" goes in as
    // text and comes back as the number 317.
    const Case cases[] = {
        {"9,999.99", "E", Value(1234.5), "1.234,50", Value(1234.5)},
        {"9,999.99", "", Value(1234.5), "1,234.50", Value(1234.5)},
        {"9,999.99", "E", Value(0), "0,00", Value(0.0)},
        {"9999999.99", "E", Value(1234567.891), "1234567,89", Value(1234567.89)},
        {"@E 9,999.99", "", Value(12.5), "12,50", Value(12.5)},
        {"99999", "", Value(42), "42", Value(42)},
        {"99999", "", Value("317"), "317", Value(317)},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString name = QStringLiteral("Txb_%1").arg(++n);
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(defineNumberMaskBox(kWindow, name, {.mask = c.mask, .format = c.format}));
        ASSERT_TRUE(set(name, c.set));
        EXPECT_EQ(widget<QLineEdit>(name)->text(), c.shown);
        EXPECT_EQ(value(name), c.read);
        // The kind of number is compared as well as the amount: the case that sets a whole 0
        // expects 0.0 back, since its mask has decimals.
        EXPECT_EQ(value(name).isInteger(), c.read.isInteger());
    }
    // Created with a value, right-aligned by default.
    ASSERT_TRUE(defineNumberMaskBox(kWindow, "Txb_Made",
                                    {.value = Value(7), .mask = "9,999.99", .format = "E"}));
    EXPECT_EQ(widget<QLineEdit>("Txb_Made")->text(), "7,00");
    EXPECT_TRUE(widget<QLineEdit>("Txb_Made")->alignment() & Qt::AlignRight);
}

// The value follows each keystroke, while the separators and missing decimals are filled in on
// Enter. The test therefore reads the value before and after Enter, and the text after it.
TEST_F(EntryControlsTest, TypingANumberTheEuropeanWay) {
    struct Case {
        QString mask;
        QString format;
        QString typed;
        Value read;
        QString shown;  // once Enter is pressed
    };
    // A refused key is dropped and typing goes on behind it: in "1x2" the x is lost and 12
    // remains, and in "4.2" on a mask without decimals the point is lost, which leaves 42. For
    // "1234,5" the value is already 1234.5 before Enter turns the text into "1.234,50".
    const Case cases[] = {
        {"9,999.99", "E", "1234,5", Value(1234.5), "1.234,50"},
        {"9,999.99", "E", "12345", Value(1234), "1.234,00"},  // no fifth digit
        {"9,999.99", "E", "1,239", Value(1.23), "1,23"},      // nor a third decimal
        {"9,999.99", "E", "-12,5", Value(-12.5), "-12,50"},
        {"9,999.99", "E", "1x2", Value(12), "12,00"},
        {"9,999.99", "", "1234.5", Value(1234.5), "1,234.50"},
        {"99999", "", "0042", Value(42), "42"},
        {"99999", "", "4.2", Value(42), "42"},  // no decimals in the mask
    };
    show();
    int n = 0;
    for (const Case& c : cases) {
        const QString name = QStringLiteral("Txb_%1").arg(++n);
        SCOPED_TRACE(name.toStdString());
        int changes = 0;
        ASSERT_TRUE(defineNumberMaskBox(
            kWindow, name,
            {.mask = c.mask, .format = c.format, .onChange = [&changes] { ++changes; }}));
        // Making the box, even without a value, must not count as a change.
        EXPECT_EQ(changes, 0);
        auto* edit = widget<QLineEdit>(name);
        setFocus(kWindow, name);
        QTest::keyClicks(edit, c.typed);
        EXPECT_EQ(value(name), c.read);
        // No exact count is asked for, since refused keys make the number of changes differ from
        // the number of keys typed.
        EXPECT_GT(changes, 0);
        const int typedChanges = changes;
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(edit->text(), c.shown);
        EXPECT_EQ(value(name), c.read);
        // Showing the same number anew is no change of it.
        EXPECT_EQ(changes, typedChanges);
    }
}

// In these masks 9 takes a digit, A a letter, and ! a letter that is turned into a capital. The
// other characters stand in the box already and are part of the value.
TEST_F(EntryControlsTest, CharacterMaskKeepsItsLiterals) {
    struct Case {
        QString mask;
        QString typed;
        Value read;
    };
    // Typing "ab123" into "!!-999" steps over the hyphen and gives "AB-123". In "ab4c2" the c
    // meets a digit place and is dropped, so the 2 takes that place and the result is "ab-42".
    const Case cases[] = {
        {"(999) 999-9999", "5551234567", Value("(555) 123-4567")},
        {"!!-999", "ab123", Value("AB-123")},
        {"AA-99", "ab4c2", Value("ab-42")},  // no letter where a digit goes
    };
    show();
    int n = 0;
    for (const Case& c : cases) {
        const QString name = QStringLiteral("Txb_%1").arg(++n);
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(defineTextMaskBox(kWindow, name, {.mask = c.mask}));
        setFocus(kWindow, name);
        // Home puts the cursor on the first place of the mask, so that the typed text fills it
        // from the start wherever the focus left the cursor.
        QTest::keyClick(widget<QLineEdit>(name), Qt::Key_Home);
        QTest::keyClicks(widget<QLineEdit>(name), c.typed);
        EXPECT_EQ(value(name), c.read);
        // Text read from the box, literals included, must be accepted again unchanged, as when a
        // stored record is loaded back into the form.
        ASSERT_TRUE(set(name, c.read));
        EXPECT_EQ(value(name), c.read);
    }
}

TEST_F(EntryControlsTest, EditBoxKeepsLinesAndHonoursReadOnly) {
    const QString text = "First line\nSecond line";
    ASSERT_TRUE(defineEditBox(kWindow, "Edt_Comment", {.at = {10, 10, 300, 120}, .value = text}));
    EXPECT_EQ(value("Edt_Comment"), Value(text));
    ASSERT_TRUE(set("Edt_Comment", "Other"));
    EXPECT_EQ(value("Edt_Comment"), Value("Other"));

    show();
    // Read-only is set after the program has replaced the text, and the keys typed below must then
    // leave "Other" as it is.
    ASSERT_TRUE(setProperty(kWindow, "Edt_Comment", "ReadOnly", true));
    EXPECT_EQ(getProperty(kWindow, "Edt_Comment", "ReadOnly"), Value(true));
    setFocus(kWindow, "Edt_Comment");
    QTest::keyClicks(widget<QPlainTextEdit>("Edt_Comment"), "typed");
    EXPECT_EQ(value("Edt_Comment"), Value("Other"));
}

TEST_F(EntryControlsTest, DatePickerRoundTripInTheProgramsFormat) {
    // Day and month differ and are both below 13, so swapping them would give another valid date
    // and show up in the text: 07/03/2015 against 03/07/2015.
    const QDate day(2015, 3, 7);
    ASSERT_TRUE(defineDatePicker(kWindow, "Dtp_Day", {.value = day}));
    EXPECT_EQ(value("Dtp_Day"), Value(day));
    EXPECT_EQ(pickerText("Dtp_Day"), "07/03/2015");
    ASSERT_TRUE(set("Dtp_Day", QDate(1999, 12, 31)));
    EXPECT_EQ(value("Dtp_Day"), Value(QDate(1999, 12, 31)));
    // Without a blank allowed, no date shows today.
    ASSERT_TRUE(set("Dtp_Day", Value::emptyDate()));
    EXPECT_EQ(value("Dtp_Day"), Value(QDate::currentDate()));

    // The format is switched before the second picker is defined, and that picker must show it.
    // Nothing is asserted about the picker made earlier.
    support::setDateFormat("YYYY-MM-DD");
    ASSERT_TRUE(defineDatePicker(kWindow, "Dtp_Iso", {.value = day}));
    EXPECT_EQ(pickerText("Dtp_Iso"), "2015-03-07");
}

// With showNone a picker can hold no value at all, and must go from blank to a value and back. A
// blank date reads as an empty date, a blank time as empty text.
TEST_F(EntryControlsTest, PickersWithABlankValue) {
    int changes = 0;
    ASSERT_TRUE(defineDatePicker(
        kWindow, "Dtp_Day",
        {.value = Value::emptyDate(), .showNone = true, .onChange = [&changes] { ++changes; }}));
    EXPECT_EQ(value("Dtp_Day"), Value::emptyDate());
    ASSERT_TRUE(set("Dtp_Day", QDate(2015, 3, 7)));
    EXPECT_EQ(value("Dtp_Day"), Value(QDate(2015, 3, 7)));
    // The callback also runs for a value set by the program, since nothing has been typed here.
    EXPECT_GT(changes, 0);
    ASSERT_TRUE(set("Dtp_Day", Value::emptyDate()));
    EXPECT_EQ(value("Dtp_Day"), Value::emptyDate());

    ASSERT_TRUE(defineTimePicker(kWindow, "Tmp_At", {.value = "", .showNone = true}));
    EXPECT_EQ(value("Tmp_At"), Value(""));
    ASSERT_TRUE(set("Tmp_At", "21:30"));
    EXPECT_EQ(value("Tmp_At"), Value("21:30"));
    ASSERT_TRUE(set("Tmp_At", ""));
    EXPECT_EQ(value("Tmp_At"), Value(""));
}

TEST_F(EntryControlsTest, TimePickerRoundTrip) {
    struct Case {
        Value set;
        Value read;
    };
    // Seconds are dropped and a one-digit hour is padded, so "7:45" reads "07:45". The blank comes
    // last, while the picker holds 07:45, so the 00:00 it gives is a result of its own and not the
    // starting value left in place.
    const Case cases[] = {
        {"14:05", "14:05"},
        {"08:30:15", "08:30"},
        {"7:45", "07:45"},
        {"", "00:00"},  // no blank allowed: midnight
    };
    ASSERT_TRUE(defineTimePicker(kWindow, "Tmp_At", {.value = "00:00"}));
    for (const Case& c : cases) {
        ASSERT_TRUE(set("Tmp_At", c.set));
        EXPECT_EQ(value("Tmp_At"), c.read) << c.set.toText();
        EXPECT_EQ(pickerText("Tmp_At"), c.read.toText());
    }
}

TEST_F(EntryControlsTest, CheckBoxAndCheckButtonAreLogical) {
    int changes = 0;
    ASSERT_TRUE(defineCheckBox(kWindow, "Chk_Stereo",
                               {.caption = "Yes", .onChange = [&changes] { ++changes; }}));
    ASSERT_TRUE(defineCheckButton(kWindow, "Btn_Live", {.caption = "Live", .value = true}));
    EXPECT_EQ(value("Chk_Stereo"), Value(false));
    EXPECT_EQ(value("Btn_Live"), Value(true));
    EXPECT_EQ(getProperty(kWindow, "Chk_Stereo", "Caption"), Value("Yes"));
    // Neither making the box nor reading its properties reports a change.
    EXPECT_EQ(changes, 0);

    // A number is taken as a logical value, 1 as true, and the one set call gives exactly one
    // change.
    ASSERT_TRUE(set("Chk_Stereo", 1));
    EXPECT_EQ(value("Chk_Stereo"), Value(true));
    EXPECT_EQ(changes, 1);
    ASSERT_TRUE(set("Chk_Stereo", false));
    EXPECT_EQ(value("Chk_Stereo"), Value(false));

    show();
    // A real click has to flip the state that the property reads, here from true to false.
    QTest::mouseClick(widget<QPushButton>("Btn_Live"), Qt::LeftButton);
    EXPECT_EQ(value("Btn_Live"), Value(false));
    ASSERT_TRUE(set("Btn_Live", true));
    EXPECT_EQ(value("Btn_Live"), Value(true));
}

TEST_F(EntryControlsTest, TabPagesHoldControls) {
    int changes = 0;
    // Pages are numbered from 1. tabPage gives a parent that the define functions accept in place
    // of a window name; for page 3 of this two-page tab the definition below fails.
    ASSERT_TRUE(defineTab(kWindow, "Win_Tab",
                          {.at = {5, 10, 560, 300},
                           .pages = {"Music on my computer", "Comments"},
                           .onChange = [&changes] { ++changes; }}));
    ASSERT_TRUE(defineTextBox(tabPage(kWindow, "Win_Tab", 1), "Music_Title",
                              {.at = {20, 60, 200, 0}, .value = "Exodus"}));
    ASSERT_TRUE(defineEditBox(tabPage(kWindow, "Win_Tab", 2), "Comment",
                              {.at = {20, 60, 300, 100}, .value = "Recorded live"}));
    EXPECT_FALSE(defineTextBox(tabPage(kWindow, "Win_Tab", 3), "Nowhere", {}));
    show();

    EXPECT_EQ(value("Win_Tab"), Value(1));
    EXPECT_EQ(getProperty(kWindow, "Win_Tab", "ItemCount"), Value(2));
    EXPECT_EQ(getProperty(kWindow, "Win_Tab", "Item", 2), Value("Comments"));
    // Found through the form window, wherever the page is.
    EXPECT_EQ(value("Comment"), Value("Recorded live"));
    // Both pointers are taken while the first page is shown and used again after the switch:
    // changing page hides and shows the same widgets.
    QWidget* comment = findControl(kWindow, "Comment");
    QWidget* title = findControl(kWindow, "Music_Title");
    EXPECT_FALSE(comment->isVisible());
    EXPECT_TRUE(title->isVisible());

    ASSERT_TRUE(set("Win_Tab", 2));
    EXPECT_EQ(value("Win_Tab"), Value(2));
    // One change for the one switch; defining the tab and showing the window added none.
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(comment->isVisible());
    EXPECT_FALSE(title->isVisible());
    // Placed relative to the tab control's top-left corner.
    auto* tab = widget<QTabWidget>("Win_Tab");
    // Measured from the tab control and not from the page, whose own origin lies below the tab
    // bar.
    EXPECT_EQ(comment->mapTo(tab, QPoint(0, 0)), QPoint(20, 60));
    setFocus(kWindow, "Comment");
    EXPECT_EQ(QApplication::focusWidget(), comment);

    // There is no third page to show.
    set("Win_Tab", 3);
    // The call's result is not looked at; what counts is that the page shown before stays current.
    EXPECT_EQ(value("Win_Tab"), Value(2));
}

TEST_F(EntryControlsTest, TextBoxReadOnlyEnabledAndFocus) {
    int got = 0;
    int lost = 0;
    ASSERT_TRUE(defineTextBox(kWindow, "Txb_Name", {.at = {10, 10, 200, 0}, .value = "Nina"}));
    ASSERT_TRUE(defineNumberMaskBox(kWindow, "Txb_Year",
                                    {.at = {10, 50, 80, 0},
                                     .mask = "9999",
                                     .onGotFocus = [&got] { ++got; },
                                     .onLostFocus = [&lost] { ++lost; }}));
    ASSERT_TRUE(defineDatePicker(kWindow, "Dtp_Day", {.at = {10, 90, 150, 0}}));
    show();

    ASSERT_TRUE(setProperty(kWindow, "Txb_Name", "ReadOnly", true));
    EXPECT_EQ(getProperty(kWindow, "Txb_Name", "ReadOnly"), Value(true));
    // A read-only box can still be given the focus, so the key really is sent to it and is refused
    // there.
    setFocus(kWindow, "Txb_Name");
    QTest::keyClicks(widget<QLineEdit>("Txb_Name"), "x");
    EXPECT_EQ(value("Txb_Name"), Value("Nina"));
    ASSERT_TRUE(setProperty(kWindow, "Txb_Name", "ReadOnly", false));
    EXPECT_EQ(getProperty(kWindow, "Txb_Name", "ReadOnly"), Value(false));

    ASSERT_TRUE(setProperty(kWindow, "Txb_Name", "Enabled", false));
    EXPECT_EQ(getProperty(kWindow, "Txb_Name", "Enabled"), Value(false));
    EXPECT_FALSE(findControl(kWindow, "Txb_Name")->isEnabled());

    // Qt moves the focus on when the widget holding it is disabled, so Txb_Year can have it before
    // this call. The count below is one either way, as focusing a box that already has the focus
    // reports nothing new.
    setFocus(kWindow, "Txb_Year");
    EXPECT_EQ(QApplication::focusWidget(), findControl(kWindow, "Txb_Year"));
    EXPECT_EQ(got, 1);
    // A picker takes the focus in its date field.
    setFocus(kWindow, "Dtp_Day");
    EXPECT_TRUE(findControl(kWindow, "Dtp_Day")->isAncestorOf(QApplication::focusWidget()));
    // Moving on to the picker is what makes the year box report its loss of focus.
    EXPECT_EQ(lost, 1);
    ASSERT_TRUE(setProperty(kWindow, "Dtp_Day", "ReadOnly", true));
    EXPECT_EQ(getProperty(kWindow, "Dtp_Day", "ReadOnly"), Value(true));
}

// A value the mask has no room for shows whole, in plain digits, and comes
// back as it was given; once the user types, the box holds what was typed.
TEST_F(EntryControlsTest, NumberMaskShowsAWiderValueWholeAndGivesItBack) {
    struct Case {
        QString mask;
        QString format;
        Value set;
        QString shown;
    };
    // A value that does not fit is not cut to the mask's decimals either: 12345.678 in 999.99
    // keeps all three, with the comma that "E" asks for. The two 19-digit values are the ends of
    // the 64-bit range, which a detour through double could not keep exactly. The lowest is
    // written as a subtraction because its digits alone do not fit a long long literal.
    const Case cases[] = {
        {"99", "", Value(150), "150"},
        {"99999", "", Value(123456), "123456"},
        {"99999", "", Value(100001), "100001"},
        {"99999", "", Value("123456"), "123456"},
        {"9999999999", "", Value(9223372036854775807LL), "9223372036854775807"},
        {"9999999999", "", Value(-9223372036854775807LL - 1), "-9223372036854775808"},
        {"99", "", Value(-5), "-5"},
        {"999.99", "E", Value(12345.678), "12345,678"},
    };
    show();
    int n = 0;
    for (const Case& c : cases) {
        const QString name = QStringLiteral("Txb_%1").arg(++n);
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(defineNumberMaskBox(kWindow, name,
                                        {.value = c.set, .mask = c.mask, .format = c.format}));
        auto* edit = widget<QLineEdit>(name);
        EXPECT_EQ(edit->text(), c.shown);
        // Text input is expected back as a number, so the case "123456" compares with 123456.
        const Value given = c.set.isText() ? Value(c.set.toText().toLongLong()) : c.set;
        EXPECT_EQ(value(name), given);
        // Through the property too, and past leaving the box untouched.
        ASSERT_TRUE(set(name, c.set));
        setFocus(kWindow, name);
        // Enter is the moment the box formats its text anew, so this is where a value too wide for
        // the mask could get cut.
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(edit->text(), c.shown);
        EXPECT_EQ(value(name), given);
    }
    // Typing in it makes the value what is typed, within the width shown.
    auto* edit = widget<QLineEdit>("Txb_2");
    // Txb_2 is the box of the second case, 123456 in a five-digit mask, so the numbers below
    // depend on the order of the table.
    setFocus(kWindow, "Txb_2");
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_Backspace);
    // Backspace at the end turns 123456 into 12345, and from here the value is read from the text.
    EXPECT_EQ(value("Txb_2"), Value(12345));
    QTest::keyClicks(edit, "78");
    // The box had shown six digits, so six are still allowed: the 7 is taken and gives 123457, the
    // 8 is refused.
    EXPECT_EQ(value("Txb_2"), Value(123457));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->text(), "123457");
}

// A zero the box shows is replaced by what is typed over it, wherever the
// click put the cursor; a zero the user typed is kept.
TEST_F(EntryControlsTest, TypingOverAShownZeroReplacesIt) {
    struct Case {
        QString mask;
        QString format;
        QString typed;
        Value read;
    };
    // For "0,5" the typed 0 takes the place of the shown one and then stays, giving 0.5. A minus
    // sign also replaces the zero, so "-12" does not end up behind it.
    const Case cases[] = {
        {"99", "", "7", Value(7)},
        {"9999", "", "1997", Value(1997)},
        {"9,999.99", "E", "5", Value(5.0)},
        {"9,999.99", "E", "0,5", Value(0.5)},
        {"9999", "", "-12", Value(-12)},
    };
    show();
    int n = 0;
    for (const Case& c : cases) {
        const QString name = QStringLiteral("Txb_%1").arg(++n);
        SCOPED_TRACE(name.toStdString());
        // Each box gets a row of its own, 30 dots below the last, so that the click lands on it
        // and not on an earlier box.
        ASSERT_TRUE(defineNumberMaskBox(
            kWindow, name,
            {.at = {10, 10 + 30 * n, 120, 0}, .value = 0, .mask = c.mask, .format = c.format}));
        auto* edit = widget<QLineEdit>(name);
        // Clicked at its left edge, far from the right-aligned zero.
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(3, edit->height() / 2));
        ASSERT_EQ(QApplication::focusWidget(), edit);
        // With the text selected, Qt would replace the zero by itself; without a selection the
        // replacement has to come from the box.
        ASSERT_FALSE(edit->hasSelectedText());
        QTest::keyClicks(edit, c.typed);
        EXPECT_EQ(value(name), c.read);
    }
}

// A keystroke the box cannot take is refused where the user sees it: a tip
// at the box says why.
TEST_F(EntryControlsTest, AKeystrokeBeyondTheLimitIsRefusedVisibly) {
    ASSERT_TRUE(defineNumberMaskBox(kWindow, "Txb_Track", {.at = {10, 10, 80, 0}, .mask = "99"}));
    ASSERT_TRUE(defineTextBox(kWindow, "Txb_Name", {.at = {10, 50, 200, 0}, .maxLength = 5}));
    show();
    struct Case {
        QString control;
        QString typed;
        Value read;
        QString why;
    };
    const Case cases[] = {
        {"Txb_Track", "123", Value(12), "No more than 2 digits"},
        {"Txb_Name", "abcdef", Value("abcde"), "No more than 5 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control.toStdString());
        // An application has one tooltip, so the tip of the previous case is put away before this
        // one checks that none is showing.
        QToolTip::hideText();
        setFocus(kWindow, c.control);
        // Everything but the last character fits and must raise no tip: "12" goes in quietly, and
        // the 3 typed next is the key that is refused.
        QTest::keyClicks(widget<QLineEdit>(c.control), c.typed.chopped(1));
        EXPECT_FALSE(QToolTip::isVisible());
        QTest::keyClicks(widget<QLineEdit>(c.control), c.typed.right(1));
        EXPECT_EQ(value(c.control), c.read);
        EXPECT_TRUE(QToolTip::isVisible());
        // The tip names the limit in force, counted from the mask's digits for the one box and
        // taken from maxLength for the other.
        EXPECT_EQ(QToolTip::text(), c.why);
    }
    QToolTip::hideText();
}

// The limit counts characters as the user does, and binds typing only: a
// longer text the program puts in shows whole and comes back whole.
TEST_F(EntryControlsTest, TextBoxLimitCountsCharactersAndNeverCutsTheProgramsText) {
    ASSERT_TRUE(defineTextBox(kWindow, "Txb_Name",
                              {.at = {10, 10, 200, 0}, .value = "abcdefgh", .maxLength = 5}));
    EXPECT_EQ(value("Txb_Name"), Value("abcdefgh"));
    // Each emoji takes two QChars, so these five characters have a QString length of 10. A limit
    // that counted QChars would stop after two of them.
    const QString emoji = QString::fromUtf8("😀😀😀😀😀");
    ASSERT_TRUE(set("Txb_Name", emoji + emoji));
    EXPECT_EQ(value("Txb_Name"), Value(emoji + emoji));
    ASSERT_TRUE(defineTextBox(kWindow, "Txb_Upper", {.at = {10, 50, 200, 0},
                                                     .maxLength = 3,
                                                     .letterCase = LetterCase::Upper}));
    show();
    // Typed one character at a time, as a paste or an input method gives it.
    auto* name = widget<QLineEdit>("Txb_Name");
    setFocus(kWindow, "Txb_Name");
    // Emptied by the program first, so that the limit is met by the inserts alone.
    ASSERT_TRUE(set("Txb_Name", ""));
    // Six inserts against a limit of five: the sixth must be refused whole, leaving exactly the
    // five emoji.
    for (int i = 0; i < 6; ++i) {
        name->insert(QString::fromUtf8("😀"));
    }
    EXPECT_EQ(value("Txb_Name"), Value(emoji));
    auto* upper = widget<QLineEdit>("Txb_Upper");
    setFocus(kWindow, "Txb_Upper");
    QTest::keyClicks(upper, "abcd");
    // Limit and letter case work together: the d is refused as the fourth character, and the three
    // before it are kept as capitals.
    EXPECT_EQ(value("Txb_Upper"), Value("ABC"));
}

}  // namespace
