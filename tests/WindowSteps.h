#pragma once

// Steps of a test that works the program through its modal windows: a step
// waits until its window is on show (the call that opened the window does
// not return before it closes), and a key is pressed in a window as the
// user would.  A step whose window never comes fails the test after ten
// seconds and closes every window, so a wrong turn never hangs the run;
// one still waiting when the test ends fails it at finish().

#include <QDeadlineTimer>
#include <QPointer>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

#include <gtest/gtest.h>

#include "platform/Windows.h"

class WindowSteps {
public:
    // Runs the step once, as soon as the condition holds, checking it every
    // intervalMs (0: every pass of the event loop).
    void when(std::function<bool()> condition, std::function<void()> step, const QString& what,
              int intervalMs = 5) {
        auto* timer = new QTimer;
        pending_.append(timer);
        const QDeadlineTimer deadline(10000);
        QObject::connect(timer, &QTimer::timeout, [=] {
            if (condition()) {
                timer->deleteLater();
                timer->stop();
                step();
            } else if (deadline.hasExpired()) {
                timer->deleteLater();
                timer->stop();
                ADD_FAILURE() << "never came: " << what.toStdString();
                platform::releaseAllWindows();
            }
        });
        timer->start(intervalMs);
    }

    // Runs the step once the named window is on show.
    void whenShown(const QString& window, std::function<void()> step, int intervalMs = 5) {
        when(
            [window] {
                const QWidget* w = platform::findWindow(window);
                return w && w->isVisible();
            },
            std::move(step), window, intervalMs);
    }

    // Fails for every step still waiting, and drops it.
    void finish() {
        for (const QPointer<QTimer>& timer : pending_) {
            if (timer && timer->isActive()) {
                ADD_FAILURE() << "a window the test waited for never came";
                delete timer.data();
            }
        }
        pending_.clear();
    }

    // A key pressed in a window, as the user would: the window is active.
    static void key(const QString& window, Qt::Key k) {
        QWidget* w = platform::findWindow(window);
        ASSERT_NE(w, nullptr) << window.toStdString();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w, 2000)) << window.toStdString();
        QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, k);
    }

private:
    QList<QPointer<QTimer>> pending_;
};
