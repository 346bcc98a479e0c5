// Enter moves to the next control, except where Enter has its own action.

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/Controls.h"
#include "platform/Navigation.h"
#include "platform/Windows.h"
#include "tests/TestSupport.h"

namespace {

// Return is pressed in two text boxes of one window: in a plain one the focus goes on to the box
// defined next, while in one with an onEnter handler the handler runs once and the focus stays.
// The window has to be active first, because Qt reports no focus widget for an inactive one.
// Moving on Enter is a switch outside the window, so it is turned off again at the end for later
// tests.
TEST(Navigation, EnterMovesToTheNextControlUnlessTheControlActsOnIt) {
    platform::setEnterMovesFocus(true);
    platform::createWindow(
        "Win_Nav", {.kind = platform::WindowKind::Main, .at = {.width = 400, .height = 200}});
    int searched = 0;
    platform::defineTextBox("Win_Nav", "First", {.at = {10, 10, 100, 20}});
    platform::defineTextBox("Win_Nav", "Second", {.at = {10, 40, 100, 20}});
    platform::defineTextBox("Win_Nav", "Search",
                            {.at = {10, 70, 100, 20}, .onEnter = [&] { ++searched; }});
    platform::activateMain("Win_Nav");
    QWidget* window = platform::findWindow("Win_Nav");
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    QWidget* first = platform::findControl("Win_Nav", "First");
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), platform::findControl("Win_Nav", "Second"));

    QWidget* search = platform::findControl("Win_Nav", "Search");
    search->setFocus();
    QTest::keyClick(search, Qt::Key_Return);
    EXPECT_EQ(searched, 1);
    EXPECT_EQ(QApplication::focusWidget(), search);

    platform::setEnterMovesFocus(false);
    platform::releaseAllWindows();
}

}  // namespace
