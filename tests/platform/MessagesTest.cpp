// The message interface: the recorder tests rely on, and the Qt boxes.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

#include "platform/BusyCursor.h"
#include "support/ProgramEnd.h"
#include "platform/QtMessages.h"
#include "platform/Windows.h"
#include "tests/TestSupport.h"
#include "tests/doubles/MessageRecorder.h"

namespace {

TEST(MessageRecorder, KeepsBoxesAndAnswersQuestionsFromItsScript) {
    platform::MessageRecorder boxes;
    boxes.answerNext(true);
    platform::MsgStop("stopped", "T1");
    EXPECT_TRUE(platform::MsgYesNo("Want to exit the program?", "Attention"));
    EXPECT_FALSE(platform::MsgYesNo("again?"));  // script used up: No
    platform::MsgInfo("info");
    ASSERT_EQ(boxes.count(), 4);
    EXPECT_EQ(boxes.entries()[0].icon, platform::BoxIcon::Stop);
    EXPECT_EQ(boxes.entries()[0].title, "T1");
    EXPECT_TRUE(boxes.entries()[1].question);
    EXPECT_TRUE(boxes.entries()[1].answer);
    EXPECT_FALSE(boxes.entries()[2].answer);
    EXPECT_EQ(boxes.last().icon, platform::BoxIcon::Information);
}

TEST(MessageRecorder, RecordersNestAndRestoreTheSinkBefore) {
    platform::MessageRecorder outer;
    {
        platform::MessageRecorder inner;
        platform::MsgExclamation("inner");
        EXPECT_EQ(inner.count(), 1);
    }
    platform::MsgExclamation("outer");
    EXPECT_EQ(outer.count(), 1);
    EXPECT_EQ(outer.last().text, "outer");
}

TEST(ProgramEnd, IsObservedWithoutEndingTheTests) {
    platform::ProgramEndRecorder ends;
    EXPECT_FALSE(ends.ended());
    platform::endProgram(0);
    EXPECT_TRUE(ends.ended());
    EXPECT_EQ(ends.exitCode(), 0);
}

TEST(ProgramEnd, NestedRecordersPutBackTheHandlerBeforeThem) {
    int before = 0;
    platform::ProgramEndHandler saved = platform::setProgramEndHandler([&](int) { ++before; });
    {
        platform::ProgramEndRecorder outer;
        {
            platform::ProgramEndRecorder inner;
            platform::endProgram(3);
            EXPECT_EQ(inner.exitCode(), 3);
            EXPECT_FALSE(outer.ended());
        }
        platform::endProgram(4);
        EXPECT_EQ(outer.endCount(), 1);
        EXPECT_EQ(outer.exitCode(), 4);
    }
    // Taken out without ending anything: a lost handler would be the default
    // one, which exits the test process as if it had passed.
    const platform::ProgramEndHandler current = platform::setProgramEndHandler(std::move(saved));
    ASSERT_TRUE(current);
    current(0);
    EXPECT_EQ(before, 1);
}

// Closes the next message box with the given button and reports what it showed.
struct BoxSpy {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    int width = 0;
    bool seen = false;
    void closeNext(QMessageBox::StandardButton button) {
        QTimer::singleShot(0, [this, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seen = true;
            icon = box->icon();
            title = box->windowTitle();
            text = box->text();
            width = box->width();
            box->button(button)->click();
        });
    }
};

TEST(QtMessages, ShowBoxesWithTheirIconTitleAndText) {
    platform::QtMessageSink sink;
    BoxSpy spy;
    spy.closeNext(QMessageBox::Ok);
    sink.showBox(platform::BoxIcon::Stop, "Unable To Continue", "Database (x) Can Not Be Created!");
    EXPECT_TRUE(spy.seen);
    EXPECT_EQ(spy.icon, QMessageBox::Critical);
    EXPECT_EQ(spy.title, "Unable To Continue");
    EXPECT_EQ(spy.text, "Database (x) Can Not Be Created!");

    spy.closeNext(QMessageBox::Ok);
    sink.showBox(platform::BoxIcon::Exclamation, "Attention", "warned");
    EXPECT_EQ(spy.icon, QMessageBox::Warning);

    spy.closeNext(QMessageBox::Yes);
    EXPECT_TRUE(sink.askYesNo("Attention", "Want to exit the program?"));
    EXPECT_EQ(spy.icon, QMessageBox::Question);
    spy.closeNext(QMessageBox::No);
    EXPECT_FALSE(sink.askYesNo("Attention", "Want to exit the program?"));
}

// A short text under a long title: the box is wide enough for the title
// bar to show the title whole.
TEST(QtMessages, ABoxIsAsWideAsItsTitleNeeds) {
    platform::QtMessageSink sink;
    BoxSpy spy;
    const QString title = "Populate The Database, the summary of the folders read";
    spy.closeNext(QMessageBox::Ok);
    sink.showBox(platform::BoxIcon::Information, title, "Done.");
    ASSERT_TRUE(spy.seen);
    EXPECT_GE(spy.width, platform::titleBarWidth(title));
    spy.closeNext(QMessageBox::Yes);
    sink.askYesNo(title, "Again?");
    EXPECT_GE(spy.width, platform::titleBarWidth(title));
}

// A box shown while the window works waits for the user: it has the
// ordinary cursor, and the busy one comes back when it closes.  The choice
// among buttons gives the position of the one clicked.
TEST(QtMessages, ABoxShownWhileBusyHasTheOrdinaryCursor) {
    platform::QtMessageSink sink;
    const platform::BusyCursor busy;
    std::optional<Qt::CursorShape> during;
    const auto look = [&during](const QString& button) {
        QTimer::singleShot(0, [&during, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            during = QGuiApplication::overrideCursor()->shape();
            for (QAbstractButton* b : box->buttons()) {
                if (b->text() == button) {
                    b->click();
                }
            }
        });
    };
    look("OK");
    sink.showBox(platform::BoxIcon::Information, "Search", "Not Found Filtering");
    EXPECT_EQ(during, Qt::ArrowCursor);
    EXPECT_TRUE(platform::busyCursorShown());

    during.reset();
    look("Reload");
    EXPECT_EQ(sink.askChoice("Edit", "Changed?", {"Overwrite", "Reload", "Keep Editing"}), 1);
    EXPECT_EQ(during, Qt::ArrowCursor);
    EXPECT_TRUE(platform::busyCursorShown());
}

}  // namespace
