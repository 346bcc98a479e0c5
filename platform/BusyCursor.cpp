/*
 * Pushes and pops cursors on Qt's application-wide override stack, so each push needs exactly one
 * matching pop.
 */
#include "platform/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace platform {

BusyCursor::BusyCursor() {
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyCursor::~BusyCursor() {
    QGuiApplication::restoreOverrideCursor();
}

ArrowCursorWhileAsking::ArrowCursorWhileAsking() : pushed_(busyCursorShown()) {
    if (pushed_) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    }
}

ArrowCursorWhileAsking::~ArrowCursorWhileAsking() {
    // Popping without a push of its own would take away the busy cursor of an outer guard.
    if (pushed_) {
        QGuiApplication::restoreOverrideCursor();
    }
}

bool busyCursorShown() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    // Only the top of the stack counts.
    return cursor && cursor->shape() == Qt::WaitCursor;
}

}  // namespace platform
