#pragma once

// The program's progress box, over Qt Widgets: a QProgressDialog that shows
// only once the work has lasted a second, so quick work (the usual case)
// never flashes a box.  Work that cannot be stopped gets a window-modal box
// without a cancel button; work that can (begun only once it has lasted,
// so shown at once), an application-modal one whose Cancel (or Escape) is
// the only input the program takes meanwhile.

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
    void beginCancellable(const QString& title, const QString& text) override;
    bool cancelled() const override;

private:
    void open(const QString& title, const QString& text, int steps, bool cancellable);

    std::unique_ptr<QProgressDialog> dialog_;
    QProgressBar* bar_ = nullptr;  // owned by the dialog
    QElapsedTimer since_;          // since begin, until shown
    QElapsedTimer sinceEvents_;    // since events were last let through
    bool cancellable_ = false;
};

}  // namespace platform
