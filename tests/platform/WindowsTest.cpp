// Named windows: modal waits and their nesting, the current window, opacity,
// hot keys, close requests, tooltip wrapping, screen and session facts, and
// the single-instance lock.

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QSysInfo>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <gtest/gtest.h>

#include "platform/Controls.h"
#include "support/SingleInstanceLock.h"
#include "platform/Windows.h"
#include "tests/TestSupport.h"

namespace {

using namespace platform;

// deleteLater() merely posts an event. With no receiver given, this carries out the waiting
// deletions of all objects in this thread, so a test can check that a window is gone without
// returning to an event loop.
void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The name serves as the caption too, and a window is modal unless the test says otherwise.
void makeWindow(const QString& name, WindowKind kind = WindowKind::Modal) {
    createWindow(name, {.kind = kind, .caption = name, .at = {.width = 300, .height = 200}});
}

// Runs `step` once the event loop that is about to start is running.
void later(std::function<void()> step) {
    // The steps hold the test's locals by reference, so a modal wait has to follow in the same
    // scope and run them before those locals are gone.
    QTimer::singleShot(0, qApp, std::move(step));
}

class WindowsTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Released first and flushed after, so that no widget of this test lives on into the next.
        releaseAllWindows();
        flushDeletes();
    }
};

// The button's handler releases the very window whose wait it runs in. activateModal() must then
// return, with the name unknown and the widget deleted.
TEST_F(WindowsTest, ModalWaitEndsWhenAHandlerInsideReleasesTheWindow) {
    makeWindow("Win_Modal");
    defineButton("Win_Modal", "Btn_Close",
                 {.at = {10, 10, 80, 30}, .caption = "Close", .onClick = [] {
                      releaseWindow("Win_Modal");
                  }});
    // Taken before the wait, because the name finds nothing afterwards; the pointer turns null
    // once the widget itself is deleted.
    const QPointer<QWidget> window = findWindow("Win_Modal");
    QString seenInside;
    later([&] {
        seenInside = currentWindow();
        auto* button = qobject_cast<QAbstractButton*>(findControl("Win_Modal", "Btn_Close"));
        QTest::mouseClick(button, Qt::LeftButton);
    });
    activateModal("Win_Modal");
    EXPECT_EQ(seenInside, "Win_Modal");
    EXPECT_FALSE(isWindowDefined("Win_Modal"));
    EXPECT_TRUE(window.isNull()) << "the window is destroyed when its wait returns";
    // No main window was opened, so there is nothing to fall back to and the name is empty.
    EXPECT_EQ(currentWindow(), "");
}

// The inner window's wait runs inside a step of the outer one's. Each wait must end with its own
// window and make the window beneath current again, down to Main_Win and then to none.
TEST_F(WindowsTest, ModalWindowsNestAndTheCurrentWindowFollows) {
    makeWindow("Main_Win", WindowKind::Main);
    makeWindow("Win_Outer");
    makeWindow("Win_Inner");
    activateMain("Main_Win");
    EXPECT_EQ(currentWindow(), "Main_Win");
    QStringList trail;
    later([&] {
        trail << "outer open: " + currentWindow();
        // Queued before the inner wait begins, since activateModal() holds up this step until
        // Win_Inner is released.
        later([&] {
            trail << "inner open: " + currentWindow();
            releaseWindow("Win_Inner");
        });
        activateModal("Win_Inner");
        trail << "inner closed: " + currentWindow();
        releaseWindow("Win_Outer");
    });
    activateModal("Win_Outer");
    trail << "outer closed: " + currentWindow();
    EXPECT_EQ(trail, QStringList({"outer open: Win_Outer", "inner open: Win_Inner",
                                  "inner closed: Win_Outer", "outer closed: Main_Win"}));
    releaseWindow("Main_Win");
    EXPECT_EQ(currentWindow(), "");
}

// Three spellings find the same window. Defining the name a second time puts a new widget in its
// place, and the old one is gone once the deletions are flushed.
TEST_F(WindowsTest, NamesIgnoreLetterCaseAndARedefinedNameReleasesTheOldWindow) {
    makeWindow("Win_Grid_Music");
    const QPointer<QWidget> first = findWindow("win_grid_music");
    ASSERT_FALSE(first.isNull());
    makeWindow("Win_Grid_Music");
    EXPECT_NE(findWindow("WIN_GRID_MUSIC"), first.data());
    flushDeletes();
    EXPECT_TRUE(first.isNull());
    releaseWindow("Win_Unknown");  // ignored
}

// Values outside the scale are cut to its ends, so 300 reads 255 and -5 reads 0, while 128 must
// come back as itself. A window that does not exist reads as fully opaque.
TEST_F(WindowsTest, OpacityIsKeptOnTheScaleOf255) {
    makeWindow("Win_Dim");
    const struct {
        int set, read;
    } cases[] = {{180, 180}, {255, 255}, {0, 0}, {300, 255}, {-5, 0}, {128, 128}};
    for (const auto& c : cases) {
        setWindowOpacity("Win_Dim", c.set);
        EXPECT_EQ(windowOpacity("Win_Dim"), c.read) << "set " << c.set;
    }
    EXPECT_EQ(windowOpacity("Win_Nowhere"), 255);
}

TEST_F(WindowsTest, EscapeAndAltF4HotKeysRunWhileTheWindowIsActive) {
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {{Qt::Key_Escape, Qt::NoModifier}, {Qt::Key_F4, Qt::AltModifier}};
    for (const auto& c : cases) {
        makeWindow("Win_Keys");
        defineTextBox("Win_Keys", "Txb_Any", {.at = {10, 10, 100, 0}});
        QStringList ran;
        // Makes one handler for each key: the name of the key is copied, while the list is shared,
        // so it shows which handler ran.
        const auto close = [&ran](const QString& key) {
            return [&ran, key] {
                ran << key;
                // This ends the modal wait below; a key that reached no handler would leave the
                // window open.
                releaseWindow("Win_Keys");
            };
        };
        onHotKey("Win_Keys", QKeySequence(Qt::Key_Escape), close("Escape"));
        onHotKey("Win_Keys", QKeySequence(Qt::ALT | Qt::Key_F4), close("Alt+F4"));
        later([&] {
            QWidget* window = findWindow("Win_Keys");
            ASSERT_TRUE(QTest::qWaitForWindowActive(window));
            // With the focus in a text box the key goes to that control first, and the window's
            // hot key must run all the same.
            setFocus("Win_Keys", "Txb_Any");
            QTest::keyClick(findControl("Win_Keys", "Txb_Any"), c.key, c.modifiers);
        });
        activateModal("Win_Keys");
        // Exactly one entry, so the other hot key did not run as well.
        EXPECT_EQ(ran, QStringList{c.key == Qt::Key_Escape ? "Escape" : "Alt+F4"});
        EXPECT_FALSE(isWindowDefined("Win_Keys"));
    }
}

// The close box and the window manager's close arrive as spontaneous events.
void userCloses(QWidget* window) {
    QCloseEvent close;
    // QSpontaneKeyEvent is Qt Test's means of marking an event as coming from the window system.
    QSpontaneKeyEvent::setSpontaneous(&close);
    qApp->notify(window, &close);  // sendEvent would take the mark away
}

// The handler's answer decides: after false the window stays defined and visible, after true it is
// released. The close box and close() both ask, which makes two questions before the answer
// changes.
TEST_F(WindowsTest, TheCloseBoxAsksTheWindowsHandler) {
    makeWindow("Main_Win", WindowKind::Main);
    activateMain("Main_Win");
    int asked = 0;
    bool answer = false;
    onCloseRequest("Main_Win", [&] {
        ++asked;
        return answer;
    });
    userCloses(findWindow("Main_Win"));
    findWindow("Main_Win")->close();
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(isWindowDefined("Main_Win"));
    EXPECT_TRUE(findWindow("Main_Win")->isVisible());
    answer = true;
    userCloses(findWindow("Main_Win"));
    EXPECT_EQ(asked, 3);
    EXPECT_FALSE(isWindowDefined("Main_Win"));
    // The window was released above, so it has to be made again, with a handler of its own.
    makeWindow("Main_Win", WindowKind::Main);
    // This handler would agree to the close but also raise the count, so a count still at 3 shows
    // that the release did not ask it.
    onCloseRequest("Main_Win", [&] { return ++asked > 0; });
    releaseAllWindows();  // a release asks nobody
    EXPECT_EQ(asked, 3);
    EXPECT_FALSE(isWindowDefined("Main_Win"));
}

// With no close handler, the action of an Alt+F4 hot key runs in its place; with neither, the
// window is simply released.
TEST_F(WindowsTest, WithoutAHandlerTheCloseBoxTakesTheAltF4HotKeyElseReleases) {
    makeWindow("Win_Grid_Artist");
    int destroyed = 0;
    // The action counts and releases nothing, so the window has to stay open after it.
    onHotKey("Win_Grid_Artist", QKeySequence(Qt::ALT | Qt::Key_F4), [&] { ++destroyed; });
    userCloses(findWindow("Win_Grid_Artist"));
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(isWindowDefined("Win_Grid_Artist")) << "the hot key's action decides";

    makeWindow("Frm_About");
    userCloses(findWindow("Frm_About"));
    EXPECT_FALSE(isWindowDefined("Frm_About"));

    makeWindow("Win_Code");
    findWindow("Win_Code")->close();  // asks like the close box
    EXPECT_FALSE(isWindowDefined("Win_Code"));
}

// A limit of 250 leaves 250 - 50 = 200 pixels for a line, measured in the tooltip's own font.
// Without a limit the text is shown as it was given.
TEST_F(WindowsTest, LongTooltipsWrapAtTheWidthLessFifty) {
    const QString tip =
        "Number of Results per page: Standard 100 (medium), Minimum 10 (quickly), Maximum 500 "
        "(slow) and a few more words to make it long";
    for (const bool limited : {true, false}) {
        makeWindow("Win_Tips");
        defineLabel("Win_Tips", "Lbl_Tip",
                    {.at = {10, 10, 100, 20}, .caption = "x", .toolTip = tip});
        if (limited) {
            setMaxTipWidth("Win_Tips", 250);
        }
        activateMain("Win_Tips");
        QWidget* label = findControl("Win_Tips", "Lbl_Tip");
        // Sent directly, this event brings up the tooltip without a resting mouse and its delay.
        // It carries the same point twice, in the label's coordinates and on the screen.
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), label->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(label, &help);
        const QString shown = QToolTip::text();
        if (limited) {
            const QStringList lines = shown.split('\n');
            EXPECT_GT(lines.size(), 2) << shown;
            for (const QString& line : lines) {
                EXPECT_LE(QFontMetrics(QToolTip::font()).horizontalAdvance(line), 200) << line;
            }
            // Joined with blanks, the lines give back the tip, so wrapping turned blanks into line
            // breaks and lost no word.
            EXPECT_EQ(lines.join(' '), tip);
        } else {
            EXPECT_EQ(shown, tip);
        }
        // Hidden before the next round, which would otherwise find this text still showing.
        QToolTip::hideText();
        releaseWindow("Win_Tips");
        flushDeletes();
    }
}

TEST_F(WindowsTest, ScreenSizeIsThePrimaryScreens) {
    EXPECT_EQ(screenSize(), QGuiApplication::primaryScreen()->size());
    EXPECT_FALSE(screenSize().isEmpty());
}

// USER comes before LOGNAME, an empty value counts as missing, and blanks around a name are cut
// off. With none of the variables set, the name must come from the system.
TEST_F(WindowsTest, UserNameComesFromTheEnvironmentElseTheSystem) {
    // Kept because the variables belong to the whole process and later tests would see the
    // changes.
    const QByteArray saved[] = {qgetenv("USER"), qgetenv("LOGNAME"), qgetenv("USERNAME")};
    const struct {
        const char* user;
        const char* logname;
        QString expected;
    } cases[] = {{"alice", "bob", "alice"}, {"", "bob", "bob"}, {"  carol ", "", "carol"}};
    // Out of the way for the whole test, so that it cannot supply the name in place of the
    // variables under test.
    qunsetenv("USERNAME");
    for (const auto& c : cases) {
        qputenv("USER", c.user);
        qputenv("LOGNAME", c.logname);
        EXPECT_EQ(userName(), c.expected);
    }
    qunsetenv("USER");
    qunsetenv("LOGNAME");
    EXPECT_FALSE(userName().isEmpty()) << "the account's own name";
    qputenv("USER", saved[0]);
    qputenv("LOGNAME", saved[1]);
    if (!saved[2].isEmpty()) {
        qputenv("USERNAME", saved[2]);
    }
    EXPECT_EQ(computerName(), QSysInfo::machineHostName());
}

// Locks are told apart by the program's path, so even two in one process exclude each other, while
// a path with "2" added gets a lock file of its own.
TEST(SingleInstanceLock, ASecondCopyOfTheSameProgramIsRefused) {
    const QString program = QDir::temp().filePath("lumbrel-lock-test/Lumbrel");
    {
        SingleInstanceLock first(program);
        ASSERT_TRUE(first.tryLock());
        EXPECT_TRUE(first.tryLock()) << "asking again keeps the lock";
        SingleInstanceLock second(program);
        EXPECT_FALSE(second.tryLock());
        SingleInstanceLock other(program + "2");
        EXPECT_TRUE(other.tryLock()) << "another program file has its own lock";
        EXPECT_NE(other.path(), first.path());
    }
    // `first` went out of scope with the block and gave up its lock, so the same path can be
    // locked again.
    SingleInstanceLock afterwards(program);
    EXPECT_TRUE(afterwards.tryLock());
}

// Writes by hand the lock file that a crashed run would leave. The process it names has ended, so
// the lock must be taken over instead of refused.
TEST(SingleInstanceLock, ALockLeftByADeadProcessDoesNotBlock) {
    const QString program = QDir::temp().filePath("lumbrel-lock-test/Crashed");
    SingleInstanceLock lock(program);
    // A process that has ended: its id names nobody now.
    QProcess gone;
    gone.start("true");
    ASSERT_TRUE(gone.waitForStarted());
    // Read before waitForFinished(), as QProcess gives 0 for the id once it knows that the program
    // has ended.
    const qint64 deadPid = gone.processId();
    // This also reaps the child; until then its id would still name a process, and the lock would
    // look held.
    ASSERT_TRUE(gone.waitForFinished());
    QFile file(lock.path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Process id, program name and host name, a line each. The host must be this one, as an id
    // says nothing about the processes of another machine.
    file.write(QByteArray::number(deadPid) + "\nlumbrel\n" + QSysInfo::machineHostName().toUtf8() +
               "\n");
    // Closing writes the buffered text out, so the lock finds the whole file when it looks.
    file.close();
    EXPECT_TRUE(lock.tryLock());
}

}  // namespace
