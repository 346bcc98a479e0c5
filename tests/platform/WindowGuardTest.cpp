// The window guard, external programs and window size bounds.

#include <QApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/Controls.h"
#include "platform/Windows.h"
#include "platform/WindowGuard.h"
#include "tests/TestSupport.h"

namespace {

// Every test starts with Main_Win as the current window, the one whose opacity is then watched.
class WindowGuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::createWindow(
            "Main_Win", {.kind = platform::WindowKind::Main, .at = {.width = 1024, .height = 718}});
        platform::activateMain("Main_Win");
    }
    void TearDown() override { platform::releaseAllWindows(); }
};

TEST_F(WindowGuardTest, DimsTheStartingWindowWhileAModalWindowIsOpen) {
    // Stays -1, which is no opacity on the scale of 0 to 255, if the timer below never runs.
    int during = -1;
    // Queued beforehand because the guarded call blocks: the timer fires inside the modal window's
    // wait. Releasing the window there is what ends that wait.
    QTimer::singleShot(0, [&] {
        during = platform::windowOpacity("Main_Win");
        platform::releaseWindow("Win_Modal");
    });
    const int result = EVAL_MYWINPROCESS([] {
        platform::createWindow("Win_Modal",
                               {.caption = "modal", .at = {.width = 300, .height = 200}});
        platform::activateModal("Win_Modal");
        // The guard hands the action's own result through to its caller.
        return 42;
    });
    EXPECT_EQ(result, 42);
    EXPECT_EQ(during, 180);
    EXPECT_EQ(platform::windowOpacity("Main_Win"), 255);
}

// When the action ends, Win_Other is the current window. A guard that brightened whichever window
// is current would leave Main_Win dimmed at 180, so it has to remember the one it started from.
TEST_F(WindowGuardTest, RestoresTheRememberedWindowEvenIfTheActionReplacedTheCurrentOne) {
    EVAL_MYWINPROCESS([] {
        // The action opens another window that stays current afterwards.
        platform::createWindow(
            "Win_Other", {.kind = platform::WindowKind::Main, .at = {.width = 300, .height = 200}});
        platform::activateMain("Win_Other");
    });
    EXPECT_EQ(platform::windowOpacity("Main_Win"), 255);
    EXPECT_EQ(platform::windowOpacity("Win_Other"), 255);
}

// A program that was waited for gives its exit code, here 0 or 3. One that cannot be started gives
// an empty Value, and one left running gives -1.
TEST_F(WindowGuardTest, ExternalProgramsAndTheirResults) {
    struct Case {
        const char* command;
        bool wait;
        Value expected;
    };
    const Case cases[] = {
        {"true", true, Value(0)},
        {"sh -c \"exit 3\"", true, Value(3)},
        {"no-such-program-anywhere", true, Value()},
        {"sleep 5", false, Value(-1)},  // left running: answered at once
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RUN_MYPROCESS(c.command, c.wait, {}, 0.05), c.expected) << c.command;
        // Full again after each case, also when the program could not be started.
        EXPECT_EQ(platform::windowOpacity("Main_Win"), 255);
    }
}

TEST_F(WindowGuardTest, ATickHookThatSaysStopEndsTheProgram) {
    int ticks = 0;
    int opacityInTick = -1;
    const Value result = RUN_MYPROCESS(
        "sleep 30", true,
        [&](int tick) {
            ticks = tick;
            // Read during the wait, so 180 shows that the window is dimmed while the program runs.
            opacityInTick = platform::windowOpacity("Main_Win");
            return false;
        },
        1);
    // A program that was stopped has no exit code of its own to report, so the answer is -1, as
    // for one left running.
    EXPECT_EQ(result, Value(-1));
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(opacityInTick, 180);
    EXPECT_EQ(platform::windowOpacity("Main_Win"), 255);

    // And a limit of ticks stops it too.
    EXPECT_EQ(RUN_MYPROCESS("sleep 30", true, {}, 0.01, 3), Value(-1));
}

// A program left running is not waited for, but its process object must not
// outlive it: the application holds it only until the program ends.
TEST_F(WindowGuardTest, AProgramLeftRunningIsReleasedOnceItEnds) {
    const auto processes = [] {
        return qApp->findChildren<QProcess*>(Qt::FindDirectChildrenOnly);
    };
    // Taken before the start, so that a program still running from an earlier test, such as "sleep
    // 5", is not mistaken for the new one.
    const QList<QProcess*> before = processes();
    ASSERT_EQ(RUN_MYPROCESS("sleep 0.3", false), Value(-1));
    // A QPointer becomes null when its object is deleted, so the loop below can watch for that
    // without touching a dead object.
    QPointer<QProcess> leftRunning;
    for (QProcess* process : processes()) {
        if (!before.contains(process)) {
            leftRunning = process;
        }
    }
    ASSERT_TRUE(leftRunning) << "the running program has no process object";

    QDeadlineTimer patience(30000);
    while (leftRunning && !patience.hasExpired()) {
        // QProcess learns of the program's end through events, so they must be handled here, as no
        // event loop is running.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // processEvents() leaves deferred deletions alone, so without this line the object would
        // stay until the patience runs out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(10);
    }
    EXPECT_FALSE(leftRunning) << "the process object outlived its program";
}

// A size between the limits is kept (1500), a smaller one is raised (800 to 1024) and a larger one
// is cut to the screen (5000 to 1920). Heights follow the same rule with 768 and 1080.
TEST(IdealSize, BoundedByTheScreenButNeverBelow1024x768) {
    // The test screen is 1920 x 1080.
    ASSERT_EQ(platform::screenSize(), QSize(1920, 1080));
    EXPECT_EQ(VORA_IDEALWIDTH(800), 1024);
    EXPECT_EQ(VORA_IDEALWIDTH(5000), 1920);
    EXPECT_EQ(VORA_IDEALWIDTH(1500), 1500);
    EXPECT_EQ(VORA_IDEALHEIGHT(900), 900);
    EXPECT_EQ(VORA_IDEALHEIGHT(600), 768);
    EXPECT_EQ(VORA_IDEALHEIGHT(2000), 1080);
}

}  // namespace
