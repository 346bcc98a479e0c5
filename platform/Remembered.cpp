#include "platform/Remembered.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QSettings>
#include <QTableView>
#include <QVariant>

#include "platform/Windows.h"

namespace platform {
namespace {

QHeaderView* columnsOf(const QString& window, const QString& grid) {
    auto* view = qobject_cast<QTableView*>(findControl(window, grid));
    return view ? view->horizontalHeader() : nullptr;
}

// Watches one window: puts it back at its kept place when it is first shown,
// and keeps its place when it is hidden (closed) after the user moved it.
// The place kept is that of the window's inside, without the frame the
// window manager draws: a position given before the window is on show
// cannot allow for a frame not known yet, so a frame position given back
// would put the inside there and the window would creep up by its title bar
// at every start.
class PlaceKeeper final : public QObject {
public:
    PlaceKeeper(QWidget* window, QString key) : QObject(window), key_(std::move(key)) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = qobject_cast<QWidget*>(watched);
        if (!window || !window->isWindow()) {
            return false;
        }
        if (event->type() == QEvent::Show && !shown_) {
            shown_ = true;
            restore(window);
            placed_ = window->geometry();
        } else if (event->type() == QEvent::Hide && shown_ && window->geometry() != placed_) {
            placed_ = window->geometry();
            QSettings settings;
            settings.setValue(key_ + QStringLiteral("/Position"), placed_.topLeft());
            settings.setValue(key_ + QStringLiteral("/Size"), placed_.size());
        }
        return false;
    }

private:
    void restore(QWidget* window) const {
        const QSettings settings;
        const QVariant position = settings.value(key_ + QStringLiteral("/Position"));
        const QVariant size = settings.value(key_ + QStringLiteral("/Size"));
        if (!position.canConvert<QPoint>() || !size.canConvert<QSize>()) {
            return;
        }
        const QPoint at = position.toPoint();
        const QSize kept = size.toSize();
        // The top of the window, just under its title bar, must be on a
        // screen, or the user could not take hold of it to move it back.
        const QPoint grip = at + QPoint(qMin(40, qMax(1, kept.width() / 2)), 10);
        const QScreen* screen = QGuiApplication::screenAt(grip);
        if (!screen) {
            return;
        }
        QSize shown = window->size();
        const bool resizable = window->minimumSize() != window->maximumSize();
        if (resizable && kept.isValid()) {
            // Never larger than the screen it opens on now.
            shown = kept.boundedTo(screen->availableGeometry().size())
                        .expandedTo(window->minimumSize());
        }
        window->setGeometry(QRect(at, shown));
    }

    QString key_;
    bool shown_ = false;
    QRect placed_;
};

}  // namespace

void keepWindowPlace(const QString& window, const QString& key) {
    if (QWidget* w = findWindow(window)) {
        new PlaceKeeper(w, key);
    }
}

int recallNumber(const QString& key, int fallback) {
    bool ok = false;
    const int value = QSettings().value(key).toInt(&ok);
    return ok ? value : fallback;
}

void rememberNumber(const QString& key, int value) {
    QSettings().setValue(key, value);
}

QString recallText(const QString& key) {
    return QSettings().value(key).toString();
}

void rememberText(const QString& key, const QString& value) {
    QSettings().setValue(key, value);
}

void rememberColumnWidths(const QString& window, const QString& grid, const QString& key) {
    const QHeaderView* header = columnsOf(window, grid);
    if (!header) {
        return;
    }
    QVariantList widths;
    for (int i = 0; i < header->count(); ++i) {
        widths.append(header->sectionSize(i));
    }
    QSettings().setValue(key, widths);
}

void restoreColumnWidths(const QString& window, const QString& grid, const QString& key) {
    QHeaderView* header = columnsOf(window, grid);
    const QVariantList widths = QSettings().value(key).toList();
    if (!header || widths.size() != header->count()) {
        return;  // the columns have changed since: their own widths
    }
    for (int i = 0; i < header->count(); ++i) {
        const int width = widths.at(i).toInt();
        if (width > 0) {
            header->resizeSection(i, width);
        }
    }
}

}  // namespace platform
