#pragma once

// The program's one progress box, over Qt Widgets: a QProgressDialog shown
// only once the work has lasted, so quick work (the usual case) never
// flashes a box.  Work that cannot be stopped gets a window-modal box
// without a cancel button, shown after a second.  Work the user may stop
// (an export, a listing, a slow statement) gets an application-modal one,
// shown when its caller asked, whose Cancel (or Escape) is the only input
// the program takes meanwhile, pointed at with the ordinary cursor.

#include <QElapsedTimer>

#include <memory>
#include <optional>

#include "platform/BusyCursor.h"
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
    void beginCancellable(const QString& title, const QString& text, int steps,
                          int showAfterMs) override;
    void setText(const QString& text) override;
    bool cancelled() const override;

    // The box's object name, for tests that wait for it.
    static QString objectName() { return QStringLiteral("ProgressBox"); }

private:
    void open(const QString& title, const QString& text, int steps, bool cancellable,
              int showAfterMs);

    std::unique_ptr<QProgressDialog> dialog_;
    QProgressBar* bar_ = nullptr;  // owned by the dialog
    QElapsedTimer since_;          // since begin, until shown
    QElapsedTimer sinceEvents_;    // since events were last let through
    bool cancellable_ = false;
    int showAfterMs_ = 0;
    std::optional<ArrowCursorWhileAsking> arrow_;
};

}  // namespace platform
