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
    // Work the user may stop: the box offers Cancel.  It shows at the first
    // pulse or advance once showAfterMs have passed (0: at once, for work
    // begun only after it has lasted); until then no event is let through,
    // so nothing else runs in the middle of quick work.  A sink without a
    // Cancel button begins it like any other work.
    virtual void beginCancellable(const QString& title, const QString& text, int steps,
                                  int showAfterMs) {
        (void)showAfterMs;
        begin(title, text, steps);
    }
    // A new text under the title (the step under way).
    virtual void setText(const QString& text) { (void)text; }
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
    // Work the user may stop (see ProgressSink::beginCancellable): of
    // `steps` steps (<= 0: of no known length), shown once it has lasted
    // showAfterMs.  The defaults suit work begun only after it has lasted.
    struct Cancellable {
        qint64 steps = 0;
        int showAfterMs = 0;
        // Work begun as the user asked for it (an export, a listing): its
        // box shows once it has lasted half a second.
        static Cancellable fromStart(qint64 steps) { return {steps, 500}; }
    };
    ProgressTask(const QString& title, const QString& text, Cancellable cancellable);
    ~ProgressTask();
    ProgressTask(const ProgressTask&) = delete;
    ProgressTask& operator=(const ProgressTask&) = delete;

    // One more step done.
    void advance();
    // `done` of the steps given to cancellable work; false once the user
    // has cancelled.  Cheap enough to call for every row.
    bool advanceTo(qint64 done);
    void pulse();
    void setText(const QString& text) { sink_.setText(text); }
    bool cancelled() const { return sink_.cancelled(); }

private:
    // Kept from the start: begin and end go to the same sink, whatever is
    // installed in between.
    ProgressSink& sink_;
    int done_ = 0;
    qint64 steps_ = 0;  // of cancellable work, shown in proportion on the bar
};

// Whether a task is under way now: work within it shows in its box, not
// in a box of its own.
bool progressUnderWay();

}  // namespace platform
