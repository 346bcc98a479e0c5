#include "support/Progress.h"

namespace platform {
namespace {

class SilentSink final : public ProgressSink {
public:
    void begin(const QString&, const QString&, int) override {}
    void advance(int) override {}
    void pulse() override {}
    void end() override {}
};

SilentSink fallbackSink;
ProgressSink* currentSink = nullptr;
int tasksUnderWay = 0;

}  // namespace

ProgressSink& progress() {
    return currentSink ? *currentSink : fallbackSink;
}

ProgressSink* setProgressSink(ProgressSink* sink) {
    ProgressSink* previous = currentSink;
    currentSink = sink;
    return previous;
}

ProgressTask::ProgressTask(const QString& title, const QString& text, int steps)
    : sink_(progress()) {
    ++tasksUnderWay;
    sink_.begin(title, text, steps);
}

ProgressTask::ProgressTask(const QString& title, const QString& text, Cancellable)
    : sink_(progress()) {
    ++tasksUnderWay;
    sink_.beginCancellable(title, text);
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

void ProgressTask::pulse() {
    sink_.pulse();
}

}  // namespace platform
