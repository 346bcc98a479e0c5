#pragma once

// Helpers around windows: the guard that dims the window an action started
// from while the action runs, the same around an external program, long
// tooltips, and window sizes bounded by the screen.

#include <QString>

#include <functional>
#include <type_traits>

#include "platform/Windows.h"
#include "support/Value.h"

namespace platform {

// Opacity of a window waiting for the action it started.
constexpr int kDimmedOpacity = 180;
constexpr int kOpaque = 255;

// Dims the named window on construction and restores that same window on
// destruction, whatever the action did to the current window meanwhile.
class DimmedWindow {
public:
    explicit DimmedWindow(QString window);
    ~DimmedWindow();
    DimmedWindow(const DimmedWindow&) = delete;
    DimmedWindow& operator=(const DimmedWindow&) = delete;

private:
    QString window_;
};

}  // namespace platform

// Runs the action with its starting window dimmed; returns the action's result.
template <class Action>
auto EVAL_MYWINPROCESS(Action&& action) {
    platform::DimmedWindow dimmed(platform::currentWindow());
    if constexpr (std::is_void_v<std::invoke_result_t<Action>>) {
        action();
    } else {
        return action();
    }
}

// Called with the tick number while an external program runs; false stops it.
using ProcessTickHook = std::function<bool(int tick)>;

// Starts the command line and waits for it with the current window dimmed,
// keeping the interface responsive.  The program's exit code; -1 when it was
// left running (wait false) or was stopped; null when it could not start.
Value RUN_MYPROCESS(const QString& commandLine, bool wait = true,
                    const ProcessTickHook& tick = ProcessTickHook(), double secondsPerTick = 1,
                    int maxTicks = 0);

// Long tooltips of the window wrap at width - 50 pixels.
void SET_MYMAXTIPWIDTH(const QString& window, int width);

// A requested size cut down to the screen, never below 1024 x 768.
int VORA_IDEALWIDTH(int width);
int VORA_IDEALHEIGHT(int height);
