#pragma once

// A progress box with a Cancel button, for long work the user may stop (an
// export, a listing of a whole catalogue).  It appears once the work has
// lasted half a second; until then input waits, so nothing else runs in the
// middle of the work.  Once up it is modal to the whole program: the only
// click that counts is Cancel (or closing the box, which means the same).

#include <QElapsedTimer>
#include <QString>

#include <memory>
#include <optional>

#include "platform/BusyCursor.h"

class QProgressDialog;

namespace platform {

class CancellableProgress {
public:
    // steps <= 0: the work has no known length (a busy bar).
    CancellableProgress(const QString& title, const QString& text, qint64 steps);
    ~CancellableProgress();
    CancellableProgress(const CancellableProgress&) = delete;
    CancellableProgress& operator=(const CancellableProgress&) = delete;

    // done steps of those given; false once the user has cancelled.  Cheap
    // enough to call for every row.
    bool advance(qint64 done);
    // A new text under the title (the step under way).
    void setText(const QString& text);
    bool cancelled() const;

    // The box's object name, for tests that press its Cancel.
    static QString objectName();

private:
    std::unique_ptr<QProgressDialog> dialog_;
    qint64 steps_ = 0;
    QElapsedTimer since_;        // since construction, until shown
    QElapsedTimer sinceEvents_;  // since events were last let through
    // Cancel is pointed at with the ordinary cursor, busy or not.
    std::optional<ArrowCursorWhileAsking> arrow_;
};

}  // namespace platform
