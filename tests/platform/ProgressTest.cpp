// The Qt progress box: absent while the work is quick, shown with its title
// and text once it has lasted a second, gone when the work ends.

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTimer>
#include <QLabel>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>

#include <gtest/gtest.h>

#include "platform/QtProgress.h"
#include "platform/Windows.h"
#include "support/ScopedInstall.h"
#include "tests/TestSupport.h"

namespace {

// Finds the box from outside, among the application's top-level widgets. A box that exists but is
// still hidden counts as none.
QProgressDialog* visibleProgressBox() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QProgressDialog*>(widget);
        if (box && box->isVisible()) {
            return box;
        }
    }
    return nullptr;
}

// Counts hidden boxes too, so false after a task means that the box is gone and not merely out of
// sight.
bool anyProgressBox() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QProgressDialog*>(widget)) {
            return true;
        }
    }
    return false;
}

TEST(QtProgress, ShowsOnlyAfterASecondOfWorkAndClosesWithTheTask) {
    platform::QtProgressSink sink;
    // Declared after the sink and so destroyed before it, while the sink still exists.
    const ScopedInstall installed(platform::setProgressSink, &sink);
    {
        platform::ProgressTask task("Please wait", "Preparing the indexes of the table Music...",
                                    3);
        task.pulse();
        EXPECT_EQ(visibleProgressBox(), nullptr);  // just begun: no box yet

        // Work that keeps pulsing past the second.
        const QDeadlineTimer giveUp(5000);
        // No event loop runs here, so the box can only appear from within pulse(). The five
        // seconds make a box that never comes fail at the ASSERT below instead of hanging the
        // test.
        while (!visibleProgressBox() && !giveUp.hasExpired()) {
            QThread::msleep(10);
            task.pulse();
        }
        QProgressDialog* box = visibleProgressBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), "Please wait");
        EXPECT_EQ(box->labelText(), "Preparing the indexes of the table Music...");
        EXPECT_EQ(box->findChild<QPushButton*>(), nullptr);  // nothing to cancel with
        // Label and bar lie whole inside the box, its title shows whole.
        for (const QWidget* part : {static_cast<QWidget*>(box->findChild<QLabel*>()),
                                    static_cast<QWidget*>(box->findChild<QProgressBar*>())}) {
            // findChild() gives null for a missing part, so this check must stop the test before
            // the part is used.
            ASSERT_NE(part, nullptr);
            EXPECT_TRUE(box->rect().contains(part->geometry())) << part->metaObject()->className();
            // A part squeezed below its size hint would have its content cut off even though it
            // lies inside the box.
            EXPECT_GE(part->height(), part->sizeHint().height());
        }
        EXPECT_GE(box->width(), platform::titleBarWidth("Please wait"));
        task.advance();
        // The many pulses did not count as steps: after one advance() the bar stands at 1 of the 3
        // announced.
        EXPECT_EQ(box->value(), 1);
    }
    EXPECT_FALSE(anyProgressBox());
}

TEST(QtProgress, CancellableWorkShowsWhenAskedWithCancelAndItsTextAndStopsOnCancel) {
    platform::QtProgressSink sink;
    const ScopedInstall installed(platform::setProgressSink, &sink);
    struct Case {
        platform::ProgressTask::Cancellable cancellable;
        int barAtHalf;  // the bar's value half way, once shown
    };
    // With a total of 2000000, the step to 1000000 puts the bar at 500, so it counts in
    // thousandths. With a total of 0, or with the default settings, there is no share to work out
    // and the bar stays at 0.
    for (const Case c : {Case{platform::ProgressTask::Cancellable::fromStart(2000000), 500},
                         Case{platform::ProgressTask::Cancellable::fromStart(0), 0},
                         Case{platform::ProgressTask::Cancellable{}, 0}}) {
        SCOPED_TRACE(c.cancellable.showAfterMs);
        {
            platform::ProgressTask task("Export", "Writing the rows...", c.cancellable);
            // Before the box is due, no event gets through: a timer waits.
            bool timerRan = false;
            QTimer::singleShot(0, [&] { timerRan = true; });
            QElapsedTimer since;
            since.start();
            qint64 done = 0;
            EXPECT_TRUE(task.advanceTo(++done));
            while (!visibleProgressBox() && since.elapsed() < 5000) {
                // The 50 ms keep the check clear of the moment when the box falls due and events
                // begin to pass. For a delay of 0 the limit is -50, so nothing is checked.
                if (since.elapsed() < c.cancellable.showAfterMs - 50) {
                    EXPECT_FALSE(timerRan);
                }
                QThread::msleep(10);
                EXPECT_TRUE(task.advanceTo(++done));
            }
            QProgressDialog* box = visibleProgressBox();
            ASSERT_NE(box, nullptr);
            EXPECT_GE(since.elapsed(), c.cancellable.showAfterMs);
            EXPECT_EQ(box->windowTitle(), "Export");
            EXPECT_EQ(box->labelText(), "Writing the rows...");
            EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
            task.setText("1000 rows listed...");
            // The new text must reach a box that is already open, without another step of the
            // work.
            EXPECT_EQ(box->labelText(), "1000 rows listed...");
            QThread::msleep(60);
            EXPECT_TRUE(task.advanceTo(1000000));
            EXPECT_EQ(box->value(), c.barAtHalf);
            auto* cancel = box->findChild<QPushButton*>();
            ASSERT_NE(cancel, nullptr);
            EXPECT_EQ(cancel->text(), "Cancel");
            // click() runs the button's handlers directly, without an event loop. The work learns
            // of it from its next advanceTo(), whose false tells it to stop.
            cancel->click();
            EXPECT_FALSE(task.advanceTo(1000001));
            EXPECT_TRUE(task.cancelled());
        }
        // The task ended with the block above, so its box must be gone before the next case looks
        // for one.
        EXPECT_FALSE(anyProgressBox());
    }
}

}  // namespace
