// Reading and changing controls by name: the properties every control and
// window has, then those of the control's own class through its value
// adapter (ValueAdapters.h); items and focus.

#include <QAction>
#include <QComboBox>
#include <QListWidget>

#include "platform/ValueAdapters.h"
#include "platform/VirtualGrid.h"
#include "platform/Windows.h"

namespace platform {

using adapters::actionOf;
using adapters::boolOf;
using adapters::intOf;
using adapters::is;
using adapters::textOf;

namespace {

// Properties every control and window has.
Value getCommonProperty(QWidget* w, const QString& property) {
    if (is(property, "Enabled")) {
        // Where a control stands for an action, the enabled state is the action's;
        // setCommonProperty writes it to the same place, so the two agree.
        const QAction* action = actionOf(w);
        return Value(action ? action->isEnabled() : w->isEnabled());
    }
    if (is(property, "Visible")) {
        // A control counts as visible before its window is shown.
        return Value(w->isWindow() ? w->isVisible() : !w->isHidden());
    }
    if (is(property, "Height")) {
        return Value(w->height());
    }
    if (is(property, "Width")) {
        return Value(w->width());
    }
    // Row is the vertical position and Col the horizontal one, in pixels.
    if (is(property, "Row")) {
        return Value(w->y());
    }
    if (is(property, "Col")) {
        return Value(w->x());
    }
    if (is(property, "ToolTip")) {
        return Value(w->toolTip());
    }
    // On a control that is not a window, Caption falls through to the control's adapter.
    if (w->isWindow() && is(property, "Caption")) {
        return Value(w->windowTitle());
    }
    // A null value tells getProperty that the name is not a common property, so it goes on to the
    // adapter.
    return Value();
}

bool setCommonProperty(QWidget* w, const QString& property, const Value& value) {
    if (is(property, "Enabled")) {
        if (QAction* action = actionOf(w)) {
            action->setEnabled(boolOf(value));
        } else {
            w->setEnabled(boolOf(value));
        }
    } else if (is(property, "Visible")) {
        // Showing a control whose window is not up yet only clears its hidden flag, which is why
        // getCommonProperty reads isHidden() for controls.
        w->setVisible(boolOf(value));
    } else if (is(property, "Height")) {
        // Qt sets both dimensions in one call, so the one not being changed is passed back as it
        // is; moving by Row or Col works the same way.
        w->resize(w->width(), intOf(value));
    } else if (is(property, "Width")) {
        w->resize(intOf(value), w->height());
    } else if (is(property, "Row")) {
        w->move(w->x(), intOf(value));
    } else if (is(property, "Col")) {
        w->move(intOf(value), w->y());
    } else if (is(property, "ToolTip")) {
        // Line ends are turned into Qt's single newline, so reading the tip back gives "\n" where
        // "\r\n" was set.
        w->setToolTip(textOf(value).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    } else if (w->isWindow() && is(property, "Caption")) {
        w->setWindowTitle(textOf(value));
    } else {
        // False means only that the name is not a common property; setProperty then tries the
        // adapter.
        return false;
    }
    return true;
}

// The control, or a warning that names what is missing: a name said wrong
// would otherwise read as an empty value and write as nothing.
QWidget* namedControl(const QString& window, const QString& control) {
    QWidget* w = findControl(window, control);
    if (!w) {
        // findControl gives null for a missing window as well as a missing control, so the window
        // is looked up again to name the right one.
        if (!isWindowDefined(window)) {
            qWarning("No window named \"%s\" (asked for its control \"%s\")", qPrintable(window),
                     qPrintable(control));
        } else {
            qWarning("No control named \"%s\" on the window \"%s\"", qPrintable(control),
                     qPrintable(window));
        }
    }
    return w;
}

void warnUnknownProperty(const QWidget* w, const QString& property) {
    qWarning("The %s \"%s\" has no property \"%s\"", w->metaObject()->className(),
             qPrintable(w->objectName()), qPrintable(property));
}

}  // namespace

Value getProperty(const QString& window, const QString& control, const QString& property,
                  const Value& index) {
    QWidget* w = namedControl(window, control);
    if (!w) {
        return Value();
    }
    // Common properties are tried before the adapter, and the index plays no part in them.
    // setProperty keeps the same order, so a name is read and written in the same place.
    if (Value common = getCommonProperty(w, property); !common.isNull()) {
        return common;
    }
    Value result;
    const adapters::ValueAdapter* adapter = adapters::adapterFor(w);
    // The adapter's answer says whether it took the property, apart from the value in result, so
    // an empty result is still returned without a warning.
    if (adapter && adapter->get(w, property, index, result)) {
        return result;
    }
    warnUnknownProperty(w, property);
    return Value();
}

bool setProperty(const QString& window, const QString& control, const QString& property,
                 const Value& value) {
    QWidget* w = namedControl(window, control);
    if (!w) {
        return false;
    }
    if (setCommonProperty(w, property, value)) {
        return true;
    }
    const adapters::ValueAdapter* adapter = adapters::adapterFor(w);
    if (adapter && adapter->set(w, property, value)) {
        return true;
    }
    warnUnknownProperty(w, property);
    return false;
}

bool setProperty(const QString& window, const QString& control, const QString& property,
                 const Value& index, const Value& value) {
    // A null index means the property as a whole, so the call goes to the form without an index.
    if (index.isNull()) {
        return setProperty(window, control, property, value);
    }
    QWidget* w = namedControl(window, control);
    if (!w) {
        return false;
    }
    const adapters::ValueAdapter* adapter = adapters::adapterFor(w);
    // With an index only "Item" can be set, so even a common property such as "Enabled" ends here
    // with a warning and false. The test of setItem must stay ahead of the call below, as an
    // adapter may have none.
    if (!is(property, "Item") || !adapter || !adapter->setItem) {
        warnUnknownProperty(w, property);
        return false;
    }
    return adapter->setItem(w, intOf(index), value);
}

// ---- Working with controls -----------------------------------------------

void setFocus(const QString& window, const QString& control) {
    // This and the functions below use findControl, not namedControl, so a missing control is
    // passed over without a warning.
    if (QWidget* w = findControl(window, control)) {
        w->setFocus(Qt::OtherFocusReason);
    }
}

void refreshControl(const QString& window, const QString& control) {
    QWidget* w = findControl(window, control);
    // A null control casts to null, so a name that is not found takes neither branch.
    if (auto* grid = qobject_cast<VirtualGrid*>(w)) {
        grid->refresh();
    } else if (w) {
        w->update();
    }
}

void addItem(const QString& window, const QString& control, const QString& caption) {
    QWidget* w = findControl(window, control);
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        // Adding to an empty combo box chooses nothing.
        const int chosen = combo->currentIndex();
        // Qt makes the first item added to an empty combo box the current one. Restoring the
        // earlier index, -1 in that case, undoes this, and the blocker keeps both changes from the
        // combo box's signal handlers.
        const QSignalBlocker quiet(combo);
        combo->addItem(caption);
        combo->setCurrentIndex(chosen);
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        const QSignalBlocker quiet(list);
        list->addItem(caption);
    }
}

void deleteItem(const QString& window, const QString& control, int position) {
    QWidget* w = findControl(window, control);
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        // Positions count from 1: position 3 removes Qt's index 2, while 0 or a position past the
        // count does nothing.
        if (position >= 1 && position <= combo->count()) {
            const QSignalBlocker quiet(combo);
            combo->removeItem(position - 1);
        }
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        if (position >= 1 && position <= list->count()) {
            const QSignalBlocker quiet(list);
            // takeItem hands the item over to the caller, so it has to be deleted here or it would
            // leak.
            delete list->takeItem(position - 1);
        }
    }
}

void deleteAllItems(const QString& window, const QString& control) {
    QWidget* w = findControl(window, control);
    if (auto* grid = qobject_cast<VirtualGrid*>(w)) {
        grid->setItemCount(0);
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        // Signals are blocked so that handlers are not called for the choice that is lost when the
        // items go; the list below is cleared the same way.
        const QSignalBlocker quiet(combo);
        combo->clear();
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        const QSignalBlocker quiet(list);
        list->clear();
    }
}

}  // namespace platform
