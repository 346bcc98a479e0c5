#pragma once

// How the lower layers show that a long piece of work is under way: a box
// with a title, a text and a bar of steps.  The framework sees only this
// interface; the program installs the Qt box.  A sink is told when to appear
// only through begin/advance/pulse, so it decides itself whether the work is
// long enough to be worth a box.

#include <QString>

namespace platform {

class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    // steps <= 0: the work has no known length.
    virtual void begin(const QString& title, const QString& text, int steps) = 0;
    // done steps of those given to begin.
    virtual void advance(int done) = 0;
    // Still working, nothing finished: a chance to keep the screen alive.
    // Called often, so it must be cheap when there is nothing to do.
    virtual void pulse() = 0;
    virtual void end() = 0;
    // Work the user may stop, of no known length, begun once it has lasted
    // long enough to show: the box offers Cancel and shows at the first
    // pulse.  A sink without a Cancel button begins it like any other work.
    virtual void beginCancellable(const QString& title, const QString& text) {
        begin(title, text, 0);
    }
    // The user asked to stop the work begun last; checked at each pulse.
    virtual bool cancelled() const { return false; }
};

// The sink in use.  Until one is installed, progress goes nowhere.
ProgressSink& progress();
// Installs a sink (not owned); nullptr restores the fallback.  Returns the one
// it replaces, so a scope can put it back.
ProgressSink* setProgressSink(ProgressSink* sink);

// One piece of work on the sink in use when it starts: begins on
// construction, ends on destruction, so the box closes on every path out.
class ProgressTask {
public:
    ProgressTask(const QString& title, const QString& text, int steps);
    // Work the user may stop (see ProgressSink::beginCancellable).
    struct Cancellable {};
    ProgressTask(const QString& title, const QString& text, Cancellable);
    ~ProgressTask();
    ProgressTask(const ProgressTask&) = delete;
    ProgressTask& operator=(const ProgressTask&) = delete;

    // One more step done.
    void advance();
    void pulse();
    bool cancelled() const { return sink_.cancelled(); }

private:
    // Kept from the start: begin and end go to the same sink, whatever is
    // installed in between.
    ProgressSink& sink_;
    int done_ = 0;
};

// Whether a task is under way now: work within it shows in its box, not
// in a box of its own.
bool progressUnderWay();

}  // namespace platform
