#include "platform/QtProgress.h"

#include <QApplication>
#include <QProgressBar>
#include <QProgressDialog>

#include "platform/Windows.h"

namespace platform {
namespace {

constexpr int kShowAfterMs = 1000;
// Often enough for the box to appear on time and repaint smoothly, rarely
// enough to cost nothing against the work itself.
constexpr int kEventsEveryMs = 50;

}  // namespace

QtProgressSink::QtProgressSink() = default;
QtProgressSink::~QtProgressSink() = default;

void QtProgressSink::begin(const QString& title, const QString& text, int steps) {
    open(title, text, steps, false, kShowAfterMs);
}

void QtProgressSink::beginCancellable(const QString& title, const QString& text, int steps,
                                      int showAfterMs) {
    open(title, text, steps, true, showAfterMs);
}

void QtProgressSink::setText(const QString& text) {
    if (dialog_) {
        dialog_->setLabelText(text);
    }
}

bool QtProgressSink::cancelled() const {
    return dialog_ && cancellable_ && dialog_->wasCanceled();
}

void QtProgressSink::open(const QString& title, const QString& text, int steps,
                          bool cancellable, int showAfterMs) {
    cancellable_ = cancellable;
    showAfterMs_ = showAfterMs;
    dialog_ = std::make_unique<QProgressDialog>(QApplication::activeWindow());
    dialog_->setObjectName(objectName());
    dialog_->setWindowTitle(title);
    dialog_->setLabelText(text);
    if (cancellable) {
        dialog_->setCancelButtonText(QStringLiteral("Cancel"));
        // Nothing else may run while the work waits for the user's Cancel.
        dialog_->setWindowModality(Qt::ApplicationModal);
    } else {
        dialog_->setCancelButton(nullptr);  // the work cannot be stopped halfway
        dialog_->setWindowModality(Qt::WindowModal);
    }
    // Its disappearance must never count as the program's last window closing.
    dialog_->setAttribute(Qt::WA_QuitOnClose, false);
    bar_ = new QProgressBar(dialog_.get());
    dialog_->setBar(bar_);
    // A range of 0 to 0 is the bar's busy indicator, for work of unknown length.
    bar_->setRange(0, steps > 0 ? steps : 0);
    bar_->setValue(0);
    // Sized for the parts it has now (our bar, Cancel or not), and for its
    // title.
    dialog_->resize(dialog_->sizeHint().expandedTo(QSize(titleBarWidth(title), 0)));
    // Shown by pulse(), not by the dialog's own timer: that one is started by
    // the dialog's setValue, which advance() must not call.
    since_.start();
    sinceEvents_.invalidate();
}

void QtProgressSink::advance(int done) {
    if (!dialog_) {
        return;
    }
    // Straight to the bar: once shown, the dialog's own setValue processes
    // every pending event, user input included.
    bar_->setValue(done);
    pulse();
}

void QtProgressSink::pulse() {
    if (!dialog_ || (sinceEvents_.isValid() && sinceEvents_.elapsed() < kEventsEveryMs)) {
        return;
    }
    if (since_.isValid() && since_.elapsed() < showAfterMs_) {
        if (cancellable_) {
            // Quick work the user may stop lets no event through before its
            // box is due: nothing else runs in the middle of it.
            return;
        }
    } else if (since_.isValid()) {
        since_.invalidate();  // shown once: a box the user closed stays closed
        if (cancellable_) {
            arrow_.emplace();
        }
        dialog_->show();
    }
    sinceEvents_.start();
    // Timers and painting only: a click or a key now would run its handler in
    // the middle of the work.  Input waits for the event loop.  Once a
    // cancellable box is up, it is modal to the whole program, so input can
    // reach nothing but its Cancel.
    const bool boxTakesInput = cancellable_ && dialog_->isVisible();
    QCoreApplication::processEvents(boxTakesInput ? QEventLoop::AllEvents
                                                  : QEventLoop::ExcludeUserInputEvents);
}

void QtProgressSink::end() {
    dialog_.reset();
    arrow_.reset();
    bar_ = nullptr;
    cancellable_ = false;
}

}  // namespace platform
