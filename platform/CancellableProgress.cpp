#include "platform/CancellableProgress.h"

#include <QApplication>
#include <QProgressDialog>

#include "platform/Windows.h"

namespace platform {
namespace {

constexpr int kShowAfterMs = 500;
// Often enough for Cancel to answer at once and the bar to move smoothly.
constexpr int kEventsEveryMs = 50;
// The bar counts in int: longer work is shown in proportion.
constexpr int kBarSteps = 1000;

}  // namespace

QString CancellableProgress::objectName() {
    return QStringLiteral("ProgressBoxWithCancel");
}

CancellableProgress::CancellableProgress(const QString& title, const QString& text, qint64 steps)
    : dialog_(std::make_unique<QProgressDialog>(QApplication::activeWindow())), steps_(steps) {
    dialog_->setObjectName(objectName());
    dialog_->setWindowTitle(title);
    dialog_->setLabelText(text);
    dialog_->setCancelButtonText(QStringLiteral("Cancel"));
    dialog_->setWindowModality(Qt::ApplicationModal);
    dialog_->setAttribute(Qt::WA_QuitOnClose, false);
    dialog_->setAutoReset(false);
    dialog_->setAutoClose(false);
    // Shown by advance(), not by the dialog's own timer, which setValue
    // starts and which would process every pending event on its own.
    dialog_->setMinimumDuration(24 * 60 * 60 * 1000);
    dialog_->setRange(0, steps > 0 ? kBarSteps : 0);
    dialog_->resize(dialog_->sizeHint().expandedTo(QSize(titleBarWidth(title), 0)));
    dialog_->hide();
    since_.start();
}

CancellableProgress::~CancellableProgress() {
    dialog_.reset();
    arrow_.reset();
}

bool CancellableProgress::advance(qint64 done) {
    if (since_.isValid()) {
        // Quick work ends before the box is due and lets no event through:
        // nothing else runs in the middle of it.
        if (since_.elapsed() < kShowAfterMs) {
            return true;
        }
        since_.invalidate();
        arrow_.emplace();
        dialog_->show();
    }
    if (sinceEvents_.isValid() && sinceEvents_.elapsed() < kEventsEveryMs) {
        return !dialog_->wasCanceled();
    }
    sinceEvents_.start();
    if (steps_ > 0) {
        const qint64 part = qMin(done, steps_) * kBarSteps / steps_;
        dialog_->setValue(int(part));
    }
    // The box is modal to the whole program: its Cancel is the one click
    // that gets through.
    QCoreApplication::processEvents();
    return !dialog_->wasCanceled();
}

void CancellableProgress::setText(const QString& text) {
    dialog_->setLabelText(text);
}

bool CancellableProgress::cancelled() const {
    return dialog_->wasCanceled();
}

}  // namespace platform
