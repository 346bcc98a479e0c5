#pragma once

// A progress sink that keeps every task in order and, once a cancellable
// task has been pulsed a given number of times, answers that the user
// pressed its Cancel.  Installed for its own lifetime.

#include <QElapsedTimer>
#include <QList>
#include <QString>

#include "support/Progress.h"
#include "support/ScopedInstall.h"

namespace platform {

class CancellingProgress final : public ProgressSink {
public:
    struct Task {
        QString title;
        QString text;
        bool cancellable = false;
        int pulses = 0;
        bool ended = false;
    };

    // pulsesBeforeCancel < 0: never cancels.
    explicit CancellingProgress(int pulsesBeforeCancel = 1)
        : pulsesBeforeCancel_(pulsesBeforeCancel) {}
    CancellingProgress(const CancellingProgress&) = delete;
    CancellingProgress& operator=(const CancellingProgress&) = delete;

    void begin(const QString& title, const QString& text, int) override {
        tasks.append(Task{title, text, false, 0, false});
    }
    void beginCancellable(const QString& title, const QString& text, int, int) override {
        tasks.append(Task{title, text, true, 0, false});
    }
    void advance(int) override {}
    void pulse() override {
        if (!tasks.isEmpty() && ++tasks.last().pulses == pulsesBeforeCancel_ &&
            tasks.last().cancellable) {
            cancelledAt.start();
        }
    }
    void end() override { tasks.last().ended = true; }
    bool cancelled() const override {
        return !tasks.isEmpty() && tasks.last().cancellable && !tasks.last().ended &&
               pulsesBeforeCancel_ >= 0 && tasks.last().pulses >= pulsesBeforeCancel_;
    }

    QList<Task> tasks;
    QElapsedTimer cancelledAt;  // started when Cancel was pressed

private:
    int pulsesBeforeCancel_;
    ScopedInstall<ProgressSink*> installed_{setProgressSink, this};
};

}  // namespace platform
