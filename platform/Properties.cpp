// Reading and changing controls by name: properties adapted to each widget
// kind that the define functions create, items, focus.

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolButton>

#include <algorithm>

#include "platform/ControlHelpers.h"
#include "platform/EntryLimits.h"
#include "platform/Pictures.h"
#include "platform/VirtualGrid.h"
#include "platform/Windows.h"
#include "support/DateFormat.h"

namespace platform {
namespace {

// Dynamic properties the define functions leave on their widgets.
constexpr const char* kPicture = "picture";
constexpr const char* kPictureFit = "pictureFit";  // "KeepAspect" or stretched
constexpr const char* kTransparent = "transparent";
constexpr const char* kNumeric = "numeric";
constexpr const char* kStatusItem = "statusItem";

bool is(const QString& property, const char* name) {
    return property.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

QString textOf(const Value& value) {
    switch (value.kind()) {
        case Value::Kind::Integer:
            return QString::number(value.toInt());
        case Value::Kind::Real:
            return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        case Value::Kind::Date:
            return support::formatDate(value.toDate());
        case Value::Kind::Logical:
            return value.toBool() ? QStringLiteral(".T.") : QStringLiteral(".F.");
        default:
            return value.toText();
    }
}

int intOf(const Value& value) {
    if (value.isNumber()) {
        return int(value.toInt());
    }
    if (value.isLogical()) {
        return value.toBool() ? 1 : 0;
    }
    return value.toText().trimmed().toInt();
}

bool boolOf(const Value& value) {
    return value.isLogical() ? value.toBool() : intOf(value) != 0;
}

QStringList textsOf(const Value& value) {
    QStringList texts;
    if (value.isList()) {
        for (const Value& item : value.toList()) {
            texts.append(textOf(item));
        }
    } else if (!value.isNull()) {
        texts.append(textOf(value));
    }
    return texts;
}

Value numberOf(const QString& text) {
    QString plain = text.trimmed();
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    bool whole = false;
    const qlonglong integer = plain.toLongLong(&whole);
    if (whole) {
        return Value(integer);
    }
    return Value(plain.toDouble());
}

// A tool bar button's state lives in its action.
QAction* actionOf(QWidget* w) {
    auto* button = qobject_cast<QToolButton*>(w);
    return button ? button->defaultAction() : nullptr;
}

QList<QWidget*> statusItems(QStatusBar* bar) {
    QList<QWidget*> items;
    const auto children = bar->findChildren<QWidget*>();
    for (QWidget* child : children) {
        if (child->property(kStatusItem).isValid()) {
            items.append(child);
        }
    }
    std::sort(items.begin(), items.end(), [](QWidget* a, QWidget* b) {
        return a->property(kStatusItem).toInt() < b->property(kStatusItem).toInt();
    });
    return items;
}

QLabel* statusText(QStatusBar* bar, int position) {
    const QList<QWidget*> items = statusItems(bar);
    if (position < 1 || position > items.size()) {
        return nullptr;
    }
    return items.at(position - 1)->findChild<QLabel*>(QStringLiteral("text"));
}

QStringList comboItems(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) {
        items.append(combo->itemText(i));
    }
    return items;
}

Value listValue(const QListWidget* list) {
    const QList<int> rows = helpers::chosenPositions(list);
    if (list->selectionMode() == QAbstractItemView::SingleSelection) {
        return Value(rows.isEmpty() ? 0 : rows.first());
    }
    ValueList values;
    for (int row : rows) {
        values.append(Value(row));
    }
    return Value(values);
}

void setListValue(QListWidget* list, const Value& value) {
    QList<int> positions;
    for (const Value& position : value.isList() ? value.toList() : ValueList{value}) {
        positions.append(intOf(position));
    }
    helpers::choosePositions(list, positions);
}

// Draws the picture into an image control, fitted as the control was made.
void showPicture(QLabel* label, const QString& name) {
    label->setProperty(kPicture, name);
    const QSize size = label->size();
    const bool keepAspect = label->property(kPictureFit).toString() == QLatin1String("KeepAspect");
    QPixmap pixmap = picture(name, size);
    if (!pixmap.isNull() && !keepAspect) {
        const qreal ratio = pixmap.devicePixelRatio();
        pixmap = pixmap.scaled(size * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        pixmap.setDevicePixelRatio(ratio);
    }
    if (!pixmap.isNull() && label->property(kTransparent).toBool()) {
        // The top-left pixel's colour is the picture's background.
        QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        const QRgb key = image.pixel(0, 0);
        if (qAlpha(key) == 255) {
            for (int y = 0; y < image.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x) {
                    if (line[x] == key) {
                        line[x] = 0;
                    }
                }
            }
            const qreal ratio = pixmap.devicePixelRatio();
            pixmap = QPixmap::fromImage(image);
            pixmap.setDevicePixelRatio(ratio);
        }
    }
    label->setAlignment(Qt::AlignCenter);
    label->setPixmap(pixmap);
}

Value getKindProperty(QWidget* w, const QString& property, const Value& index) {
    if (Value entry; helpers::getEntryProperty(w, property, index, entry)) {
        return entry;
    }
    if (const QButtonGroup* group = helpers::radioGroupOf(w)) {
        if (is(property, "Value")) {
            return Value(qMax(0, group->checkedId()));
        }
    } else if (auto* grid = qobject_cast<VirtualGrid*>(w)) {
        if (is(property, "Value")) {
            return Value(grid->value());
        }
        if (is(property, "ItemCount")) {
            return Value(grid->itemCount());
        }
        if (is(property, "Item")) {
            return Value(grid->rowTexts(intOf(index)));
        }
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        if (is(property, "Value")) {
            return Value(combo->currentIndex() + 1);
        }
        if (is(property, "Item")) {
            const int n = intOf(index);
            return n >= 1 && n <= combo->count() ? Value(combo->itemText(n - 1)) : Value();
        }
        if (is(property, "Items")) {
            return Value(comboItems(combo));
        }
        if (is(property, "ItemCount")) {
            return Value(combo->count());
        }
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        if (is(property, "Value")) {
            return listValue(list);
        }
        if (is(property, "Item")) {
            const int n = intOf(index);
            return n >= 1 && n <= list->count() ? Value(list->item(n - 1)->text()) : Value();
        }
        if (is(property, "Items")) {
            QStringList items;
            for (int i = 0; i < list->count(); ++i) {
                items.append(list->item(i)->text());
            }
            return Value(items);
        }
        if (is(property, "ItemCount")) {
            return Value(list->count());
        }
    } else if (auto* spinner = qobject_cast<QSpinBox*>(w)) {
        if (is(property, "Value")) {
            return Value(spinner->value());
        }
    } else if (auto* date = qobject_cast<QDateEdit*>(w)) {
        if (is(property, "Value")) {
            return Value(date->date());
        }
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        if (is(property, "Value")) {
            return edit->property(kNumeric).toBool() ? numberOf(edit->text()) : Value(edit->text());
        }
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
        if (is(property, "Value")) {
            return Value(memo->toPlainText());
        }
    } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
        if (is(property, "Value")) {
            return Value(check->isChecked());
        }
        if (is(property, "Caption")) {
            return Value(check->text());
        }
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        if (is(property, "Picture")) {
            return Value(label->property(kPicture).toString());
        }
        if (is(property, "Value") || is(property, "Caption")) {
            return Value(label->text());
        }
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        if (is(property, "Caption")) {
            const QAction* action = actionOf(w);
            return Value(action ? action->text() : button->text());
        }
        if (is(property, "Picture")) {
            return Value(button->property(kPicture).toString());
        }
    } else if (auto* frame = qobject_cast<QGroupBox*>(w)) {
        if (is(property, "Caption")) {
            return Value(frame->title());
        }
    } else if (auto* bar = qobject_cast<QStatusBar*>(w)) {
        if (is(property, "Item")) {
            const QLabel* text = statusText(bar, intOf(index));
            return text ? Value(text->text()) : Value();
        }
        if (is(property, "ItemCount")) {
            return Value(int(statusItems(bar).size()));
        }
    }
    return Value();
}

bool setKindProperty(QWidget* w, const QString& property, const Value& value) {
    if (helpers::setEntryProperty(w, property, value)) {
        return true;
    }
    if (QButtonGroup* group = helpers::radioGroupOf(w)) {
        if (is(property, "Value")) {
            helpers::chooseOption(group, intOf(value));
            return true;
        }
    } else if (auto* grid = qobject_cast<VirtualGrid*>(w)) {
        if (is(property, "Value")) {
            grid->setValue(intOf(value));
            return true;
        }
        if (is(property, "ItemCount")) {
            grid->setItemCount(intOf(value));
            return true;
        }
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        if (is(property, "Value")) {
            const int n = intOf(value);
            combo->setCurrentIndex(n >= 1 && n <= combo->count() ? n - 1 : -1);
            return true;
        }
        if (is(property, "Items")) {
            // New items come without a choice, and replacing them is no
            // change of the user's.
            const QSignalBlocker quiet(combo);
            combo->clear();
            combo->addItems(textsOf(value));
            combo->setCurrentIndex(-1);
            return true;
        }
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        if (is(property, "Value")) {
            setListValue(list, value);
            return true;
        }
        if (is(property, "Items")) {
            const QSignalBlocker quiet(list);
            list->clear();
            list->addItems(textsOf(value));
            return true;
        }
    } else if (auto* spinner = qobject_cast<QSpinBox*>(w)) {
        if (is(property, "Value")) {
            spinner->setValue(intOf(value));
            return true;
        }
    } else if (auto* date = qobject_cast<QDateEdit*>(w)) {
        if (is(property, "Value")) {
            date->setDate(value.toDate());
            return true;
        }
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        if (is(property, "Value")) {
            helpers::setBoxText(edit, textOf(value));
            return true;
        }
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
        if (is(property, "Value")) {
            memo->setPlainText(textOf(value));
            return true;
        }
    } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
        if (is(property, "Value")) {
            check->setChecked(boolOf(value));
            return true;
        }
        if (is(property, "Caption")) {
            check->setText(textOf(value));
            return true;
        }
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        if (is(property, "Picture")) {
            showPicture(label, textOf(value));
            return true;
        }
        if (is(property, "Value") || is(property, "Caption")) {
            label->setText(textOf(value));
            return true;
        }
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        if (is(property, "Caption")) {
            if (QAction* action = actionOf(w)) {
                action->setText(textOf(value));
            } else {
                button->setText(textOf(value));
            }
            return true;
        }
        if (is(property, "Picture")) {
            button->setProperty(kPicture, textOf(value));
            if (QAction* action = actionOf(w)) {
                action->setIcon(pictureIcon(textOf(value)));
            } else {
                button->setIcon(pictureIcon(textOf(value)));
            }
            return true;
        }
    } else if (auto* frame = qobject_cast<QGroupBox*>(w)) {
        if (is(property, "Caption")) {
            frame->setTitle(textOf(value));
            return true;
        }
    }
    return false;
}

// Properties every control and window has.
Value getCommonProperty(QWidget* w, const QString& property) {
    if (is(property, "Enabled")) {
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
    if (is(property, "Row")) {
        return Value(w->y());
    }
    if (is(property, "Col")) {
        return Value(w->x());
    }
    if (is(property, "ToolTip")) {
        return Value(w->toolTip());
    }
    if (w->isWindow() && is(property, "Caption")) {
        return Value(w->windowTitle());
    }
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
        w->setVisible(boolOf(value));
    } else if (is(property, "Height")) {
        w->resize(w->width(), intOf(value));
    } else if (is(property, "Width")) {
        w->resize(intOf(value), w->height());
    } else if (is(property, "Row")) {
        w->move(w->x(), intOf(value));
    } else if (is(property, "Col")) {
        w->move(intOf(value), w->y());
    } else if (is(property, "ToolTip")) {
        w->setToolTip(textOf(value).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    } else if (w->isWindow() && is(property, "Caption")) {
        w->setWindowTitle(textOf(value));
    } else {
        return false;
    }
    return true;
}

}  // namespace

Value getProperty(const QString& window, const QString& control, const QString& property,
                  const Value& index) {
    QWidget* w = findControl(window, control);
    if (!w) {
        return Value();
    }
    const Value common = getCommonProperty(w, property);
    return common.isNull() ? getKindProperty(w, property, index) : common;
}

bool setProperty(const QString& window, const QString& control, const QString& property,
                 const Value& value) {
    QWidget* w = findControl(window, control);
    if (!w) {
        return false;
    }
    return setCommonProperty(w, property, value) || setKindProperty(w, property, value);
}

bool setProperty(const QString& window, const QString& control, const QString& property,
                 const Value& index, const Value& value) {
    if (index.isNull()) {
        return setProperty(window, control, property, value);
    }
    QWidget* w = findControl(window, control);
    if (!w || !is(property, "Item")) {
        return false;
    }
    const int n = intOf(index);
    if (auto* combo = qobject_cast<QComboBox*>(w); combo && n >= 1 && n <= combo->count()) {
        combo->setItemText(n - 1, textOf(value));
        return true;
    }
    if (auto* list = qobject_cast<QListWidget*>(w); list && n >= 1 && n <= list->count()) {
        list->item(n - 1)->setText(textOf(value));
        return true;
    }
    if (auto* bar = qobject_cast<QStatusBar*>(w)) {
        if (QLabel* text = statusText(bar, n)) {
            text->setText(textOf(value));
            return true;
        }
    }
    return false;
}

// ---- Working with controls -----------------------------------------------

void setFocus(const QString& window, const QString& control) {
    if (QWidget* w = findControl(window, control)) {
        w->setFocus(Qt::OtherFocusReason);
    }
}

void refreshControl(const QString& window, const QString& control) {
    QWidget* w = findControl(window, control);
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
        if (position >= 1 && position <= combo->count()) {
            const QSignalBlocker quiet(combo);
            combo->removeItem(position - 1);
        }
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        if (position >= 1 && position <= list->count()) {
            const QSignalBlocker quiet(list);
            delete list->takeItem(position - 1);
        }
    }
}

void deleteAllItems(const QString& window, const QString& control) {
    QWidget* w = findControl(window, control);
    if (auto* grid = qobject_cast<VirtualGrid*>(w)) {
        grid->setItemCount(0);
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        const QSignalBlocker quiet(combo);
        combo->clear();
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        const QSignalBlocker quiet(list);
        list->clear();
    }
}

}  // namespace platform
