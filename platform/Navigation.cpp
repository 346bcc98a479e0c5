/*
 * Turns Enter into Tab through one event filter on the application object. The filter sees every
 * key press first, lets through those that are not a plain Enter at the focused widget, and asks
 * whether that widget or a parent wants Enter itself. Otherwise it sends a Tab and swallows the
 * Enter. The tooltip colours are set separately, through the palette.
 */
#include "platform/Navigation.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolTip>

namespace platform {
namespace {

constexpr const char* kHandlesEnter = "handlesEnter";

bool enterIsItsOwn(QWidget* w) {
    return w->property(kHandlesEnter).toBool() || qobject_cast<QAbstractItemView*>(w) ||
           qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
           qobject_cast<QAbstractButton*>(w);
}

class EnterAsTab final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        auto* key = static_cast<QKeyEvent*>(event);
        // The keypad's Enter carries KeypadModifier, which is masked out; Shift+Enter or
        // Ctrl+Enter keeps its usual effect.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
            return false;
        }
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget != QApplication::focusWidget()) {
            return false;  // seen once, at the control that has the focus
        }
        // A combo box's line edit or popup speaks for the combo box.
        for (QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget()) {
            // Parents count too, up to the window: an editor opened inside a grid leaves Enter to
            // the grid.
            if (enterIsItsOwn(w)) {
                return false;
            }
        }
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        // This Tab passes through the same filter, which ignores it as it is not Enter, so the
        // call does not recurse.
        QApplication::sendEvent(widget, &tab);
        return true;
    }
};

// Doubles as the on/off state: null means off, which makes repeated calls of setEnterMovesFocus
// harmless.
EnterAsTab* filter = nullptr;

}  // namespace

void setEnterMovesFocus(bool on) {
    if (on && !filter) {
        filter = new EnterAsTab(qApp);
        qApp->installEventFilter(filter);
    } else if (!on && filter) {
        qApp->removeEventFilter(filter);
        delete filter;
        filter = nullptr;
    }
}

bool enterMovesFocus() {
    return filter != nullptr;
}

void markHandlesEnter(QWidget* control) {
    if (control) {
        control->setProperty(kHandlesEnter, true);
    }
}

void setBalloonTooltips(const QColor& background) {
    // The palette rather than a style sheet: an application style sheet would
    // route every widget's painting through the style-sheet engine.
    QPalette palette = QToolTip::palette();
    palette.setColor(QPalette::ToolTipBase, background);
    palette.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(palette);
}

}  // namespace platform
