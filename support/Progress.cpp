/*
 * Sends progress to the installed sink, or to a silent one while none is set. Each task stays with
 * the sink it began on and is counted until its destruction, which is what progressUnderWay reads.
 */
#include "support/Progress.h"

#include <QtGlobal>

namespace platform {
namespace {

class SilentSink final : public ProgressSink {
public:
    void begin(const QString&, const QString&, int) override {}
    void advance(int) override {}
    void pulse() override {}
    void end() override {}
};

SilentSink fallbackProgress;
// The bar counts in int: longer work is shown in proportion.
constexpr int kBarSteps = 1000;
ProgressSink* currentProgress = nullptr;
// A count, not a flag: when a nested task ends, the outer one still shows as under way.
int tasksUnderWay = 0;

}  // namespace

ProgressSink& progress() {
    return currentProgress ? *currentProgress : fallbackProgress;
}

ProgressSink* setProgressSink(ProgressSink* sink) {
    ProgressSink* previous = currentProgress;
    currentProgress = sink;
    return previous;
}

ProgressTask::ProgressTask(const QString& title, const QString& text, int steps)
    : sink_(progress()) {
    ++tasksUnderWay;
    sink_.begin(title, text, steps);
}

ProgressTask::ProgressTask(const QString& title, const QString& text, Cancellable cancellable)
    : sink_(progress()), steps_(qMax<qint64>(cancellable.steps, 0)) {
    ++tasksUnderWay;
    sink_.beginCancellable(title, text, steps_ > 0 ? kBarSteps : 0, cancellable.showAfterMs);
}

ProgressTask::~ProgressTask() {
    sink_.end();
    --tasksUnderWay;
}

bool progressUnderWay() {
    return tasksUnderWay > 0;
}

void ProgressTask::advance() {
    sink_.advance(++done_);
}

bool ProgressTask::advanceTo(qint64 done) {
    if (steps_ > 0) {
        // Multiplies before dividing, since integer division first would give 0 until the end: 50
        // of 200 steps is 50 * 1000 / 200 = 250.
        sink_.advance(int(qBound<qint64>(0, done, steps_) * kBarSteps / steps_));
    } else {
        sink_.pulse();
    }
    // Asked after the sink call, so a cancel noted during it is reported at once.
    return !sink_.cancelled();
}

void ProgressTask::pulse() {
    sink_.pulse();
}

}  // namespace platform
