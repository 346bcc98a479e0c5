// The Qt progress box: absent while the work is quick, shown with its title
// and text once it has lasted a second, gone when the work ends.

#include <QApplication>
#include <QDeadlineTimer>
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

QProgressDialog* visibleProgressBox() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QProgressDialog*>(widget);
        if (box && box->isVisible()) {
            return box;
        }
    }
    return nullptr;
}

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
    const ScopedInstall installed(platform::setProgressSink, &sink);
    {
        platform::ProgressTask task("Please wait", "Preparing the indexes of the table Music...",
                                    3);
        task.pulse();
        EXPECT_EQ(visibleProgressBox(), nullptr);  // just begun: no box yet

        // Work that keeps pulsing past the second.
        const QDeadlineTimer giveUp(5000);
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
            ASSERT_NE(part, nullptr);
            EXPECT_TRUE(box->rect().contains(part->geometry())) << part->metaObject()->className();
            EXPECT_GE(part->height(), part->sizeHint().height());
        }
        EXPECT_GE(box->width(), platform::titleBarWidth("Please wait"));
        task.advance();
        EXPECT_EQ(box->value(), 1);
    }
    EXPECT_FALSE(anyProgressBox());
}

}  // namespace
