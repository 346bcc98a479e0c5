#pragma once

// The program's progress box, over Qt Widgets: a window-modal QProgressDialog
// without a cancel button that shows only once the work has lasted a second,
// so quick work (the usual case) never flashes a box.

#include <QElapsedTimer>

#include <memory>

#include "support/Progress.h"

class QProgressBar;
class QProgressDialog;

namespace platform {

class QtProgressSink final : public ProgressSink {
public:
    QtProgressSink();
    ~QtProgressSink() override;
    QtProgressSink(const QtProgressSink&) = delete;
    QtProgressSink& operator=(const QtProgressSink&) = delete;

    void begin(const QString& title, const QString& text, int steps) override;
    void advance(int done) override;
    void pulse() override;
    void end() override;

private:
    std::unique_ptr<QProgressDialog> dialog_;
    QProgressBar* bar_ = nullptr;  // owned by the dialog
    QElapsedTimer since_;          // since begin, until shown
    QElapsedTimer sinceEvents_;    // since events were last let through
};

}  // namespace platform
