// The value adapters of Qt's own widgets as the define functions make them,
// and the conversions of property values they share with the common
// properties.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolButton>

#include <algorithm>

#include "platform/ControlHelpers.h"
#include "platform/EntryLimits.h"
#include "platform/Pictures.h"
#include "platform/ValueAdapters.h"
#include "platform/VirtualGrid.h"
#include "support/DateFormat.h"

namespace platform::adapters {

// Compares property names without regard to case, so "VALUE" and "value" both match "Value". The
// name must be plain Latin-1 text, as the literals passed here are.
bool is(const QString& property, const char* name) {
    return property.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// The kind decides the spelling, so a number, date or logical written to a caption, an item or an
// edit box reads the same everywhere. Logicals become ".T." and ".F.".
QString textOf(const Value& value) {
    switch (value.kind()) {
        case Value::Kind::Integer:
            return QString::number(value.toInt());
        case Value::Kind::Real:
            // Uses the fewest digits that still read back as the same double: 0.1 gives "0.1", not
            // a long tail of digits. Very large or very small values may come out in exponent
            // form.
            return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        case Value::Kind::Date:
            return support::formatDate(value.toDate());
        case Value::Kind::Logical:
            return value.toBool() ? QStringLiteral(".T.") : QStringLiteral(".F.");
        default:
            return value.toText();
    }
}

// Turns any value into a whole number, mostly for positions counted from 1. Text must be a whole
// number once trimmed: " 12 " gives 12, while "abc" and "12.5" give 0, which the position checks
// treat as out of range.
int intOf(const Value& value) {
    if (value.isNumber()) {
        return int(value.toInt());
    }
    if (value.isLogical()) {
        return value.toBool() ? 1 : 0;
    }
    return value.toText().trimmed().toInt();
}

// A logical is taken as it is; anything else is true when intOf finds a number other than 0. So 1
// and "2" are true, and text that is not a whole number is false.
bool boolOf(const Value& value) {
    return value.isLogical() ? value.toBool() : intOf(value) != 0;
}

// Null both for a widget that is no tool button and for a tool button without a default action.
// The button adapter then works on the button itself.
QAction* actionOf(QWidget* w) {
    auto* toolButton = qobject_cast<QToolButton*>(w);
    return toolButton ? toolButton->defaultAction() : nullptr;
}

namespace {

// Dynamic properties the define functions leave on their widgets.
constexpr const char* kPicture = "picture";
constexpr const char* kPictureFit = "pictureFit";  // "KeepAspect" or stretched
constexpr const char* kTransparent = "transparent";
// Read with toBool, so a widget that never had the property counts as a text box.
constexpr const char* kNumeric = "numeric";
// Its presence marks a widget as an item of the status bar, and its integer value gives the item's
// place in the order.
constexpr const char* kStatusItem = "statusItem";

// Each adapter knows its widget's class from the registry.
template <typename W>
W* as(QWidget* w) {
    // An unchecked cast: the widget must really be a W, or the behaviour is undefined. The pairing
    // of adapter and widget class is what keeps this true. W may also be a base class, as with
    // QAbstractSlider and QAbstractButton below.
    return static_cast<W*>(w);
}

// Gives item texts for a combo or list box. A list yields one text per element, a single value a
// list of one, and null an empty list, so setting "Items" to null empties the control.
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

// Reads a number typed with either decimal sign. "12" becomes the integer 12; "1,5" becomes "1.5",
// fails as an integer and comes back as the real 1.5. Empty or unreadable text gives 0.0, and a
// whole number too big for 64 bits comes back as a real.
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

// Collects the marked widgets afresh at each call, at any depth below the bar, so widgets without
// the mark are not counted.
QList<QWidget*> statusItems(QStatusBar* bar) {
    QList<QWidget*> items;
    const auto children = bar->findChildren<QWidget*>();
    for (QWidget* child : children) {
        if (child->property(kStatusItem).isValid()) {
            items.append(child);
        }
    }
    // The child order need not be the display order, so the stored numbers decide. They need not
    // be consecutive: items marked 10, 20 and 30 become positions 1, 2 and 3.
    std::sort(items.begin(), items.end(), [](QWidget* a, QWidget* b) {
        return a->property(kStatusItem).toInt() < b->property(kStatusItem).toInt();
    });
    return items;
}

// Null when the position is out of range, or when the item holds no QLabel with the object name
// "text". Callers must test for it.
QLabel* statusText(QStatusBar* bar, int position) {
    const QList<QWidget*> items = statusItems(bar);
    if (position < 1 || position > items.size()) {
        return nullptr;
    }
    return items.at(position - 1)->findChild<QLabel*>(QStringLiteral("text"));
}

// Draws the picture into an image control, fitted as the control was made.
void showPicture(QLabel* label, const QString& name) {
    // Stored before loading, so reading "Picture" gives the name last set even when no pixmap came
    // of it.
    label->setProperty(kPicture, name);
    const QSize size = label->size();
    const bool keepAspect = label->property(kPictureFit).toString() == QLatin1String("KeepAspect");
    QPixmap pixmap = picture(name, size);
    if (!pixmap.isNull() && !keepAspect) {
        const qreal ratio = pixmap.devicePixelRatio();
        // Scaling counts device pixels while the label's size is in logical ones. A 100 x 50 label
        // at ratio 2 needs 200 x 100 pixels; with the ratio set on the result, it again covers 100
        // x 50.
        pixmap = pixmap.scaled(size * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        pixmap.setDevicePixelRatio(ratio);
    }
    if (!pixmap.isNull() && label->property(kTransparent).toBool()) {
        // The top-left pixel's colour is the picture's background.
        QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        const QRgb key = image.pixel(0, 0);
        // A top-left pixel that is not fully opaque means there is no solid background colour to
        // remove, so the picture keeps the transparency it has.
        if (qAlpha(key) == 255) {
            for (int y = 0; y < image.height(); ++y) {
                // ARGB32 holds one 32-bit QRgb per pixel, which makes this cast valid. Without the
                // conversion above, the loop would misread other formats.
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x) {
                    // Only an exact match is cleared, anywhere in the picture and not just around
                    // its edge. Shades blended by the smooth scaling above stay visible.
                    if (line[x] == key) {
                        line[x] = 0;
                    }
                }
            }
            // Read before the pixmap is replaced by the one built from the image, then put on the
            // new one so its size on screen stays the same.
            const qreal ratio = pixmap.devicePixelRatio();
            pixmap = QPixmap::fromImage(image);
            pixmap.setDevicePixelRatio(ratio);
        }
    }
    label->setAlignment(Qt::AlignCenter);
    label->setPixmap(pixmap);
}

// ---- Line and edit boxes ---------------------------------------------------

bool getLineEdit(QWidget* w, const QString& property, const Value&, Value& result) {
    if (is(property, "ReadOnly")) {
        return getEditReadOnly(w, result);
    }
    // False tells the caller that this adapter does not know the property; the result is then left
    // untouched. The other getters keep the same rule.
    if (!is(property, "Value")) {
        return false;
    }
    auto* edit = as<QLineEdit>(w);
    // The numeric mark decides the kind of the answer: "1,50" comes back as the real 1.5 from a
    // numeric box, and as the typed text from any other.
    result = edit->property(kNumeric).toBool() ? numberOf(edit->text()) : Value(edit->text());
    return true;
}

bool setLineEdit(QWidget* w, const QString& property, const Value& value) {
    if (is(property, "ReadOnly")) {
        return setEditReadOnly(w, value);
    }
    if (!is(property, "Value")) {
        return false;
    }
    helpers::setBoxText(as<QLineEdit>(w), textOf(value));
    return true;
}

bool getPlainTextEdit(QWidget* w, const QString& property, const Value&, Value& result) {
    if (is(property, "ReadOnly")) {
        return getEditReadOnly(w, result);
    }
    if (!is(property, "Value")) {
        return false;
    }
    result = Value(as<QPlainTextEdit>(w)->toPlainText());
    return true;
}

bool setPlainTextEdit(QWidget* w, const QString& property, const Value& value) {
    if (is(property, "ReadOnly")) {
        return setEditReadOnly(w, value);
    }
    if (!is(property, "Value")) {
        return false;
    }
    // Replacing the whole text this way also clears the undo history.
    as<QPlainTextEdit>(w)->setPlainText(textOf(value));
    return true;
}

// ---- Lists of items ----------------------------------------------------------

bool getComboBox(QWidget* w, const QString& property, const Value& index, Value& result) {
    auto* combo = as<QComboBox>(w);
    if (is(property, "Value")) {
        // Qt counts from 0 and uses -1 for no choice, so adding 1 gives 0 for none and 1 for the
        // first item.
        result = Value(combo->currentIndex() + 1);
    } else if (is(property, "Item")) {
        const int n = intOf(index);
        // A position out of range answers with an empty Value but still returns true, because the
        // property itself is known.
        result = n >= 1 && n <= combo->count() ? Value(combo->itemText(n - 1)) : Value();
    } else if (is(property, "Items")) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i) {
            items.append(combo->itemText(i));
        }
        result = Value(items);
    } else if (is(property, "ItemCount")) {
        result = Value(combo->count());
    } else {
        return false;
    }
    return true;
}

bool setComboBox(QWidget* w, const QString& property, const Value& value) {
    auto* combo = as<QComboBox>(w);
    if (is(property, "Value")) {
        const int n = intOf(value);
        // Anything outside 1 to count, 0 included, removes the choice. Unlike replacing the items,
        // this lets the combo's change signals through.
        combo->setCurrentIndex(n >= 1 && n <= combo->count() ? n - 1 : -1);
        return true;
    }
    if (is(property, "Items")) {
        // New items come without a choice, and replacing them is no
        // change of the user's.
        const QSignalBlocker quiet(combo);
        combo->clear();
        combo->addItems(textsOf(value));
        // Qt selects the first item when items are added to an empty combo box, so the choice has
        // to be removed again, while the signals are still blocked.
        combo->setCurrentIndex(-1);
        return true;
    }
    return false;
}

// Changes the text of an existing item only; position count + 1 is refused, not appended.
bool setComboItem(QWidget* w, int position, const Value& value) {
    auto* combo = as<QComboBox>(w);
    if (position < 1 || position > combo->count()) {
        return false;
    }
    combo->setItemText(position - 1, textOf(value));
    return true;
}

bool getListWidget(QWidget* w, const QString& property, const Value& index, Value& result) {
    auto* list = as<QListWidget>(w);
    if (is(property, "Value")) {
        const QList<int> rows = helpers::chosenPositions(list);
        // The selection mode decides the shape of the answer: one position or 0 in a
        // single-selection list, otherwise a list of positions, which is empty when nothing is
        // chosen.
        if (list->selectionMode() == QAbstractItemView::SingleSelection) {
            result = Value(rows.isEmpty() ? 0 : rows.first());
        } else {
            ValueList values;
            for (int row : rows) {
                values.append(Value(row));
            }
            result = Value(values);
        }
    } else if (is(property, "Item")) {
        const int n = intOf(index);
        result = n >= 1 && n <= list->count() ? Value(list->item(n - 1)->text()) : Value();
    } else if (is(property, "Items")) {
        QStringList items;
        for (int i = 0; i < list->count(); ++i) {
            items.append(list->item(i)->text());
        }
        result = Value(items);
    } else if (is(property, "ItemCount")) {
        result = Value(list->count());
    } else {
        return false;
    }
    return true;
}

bool setListWidget(QWidget* w, const QString& property, const Value& value) {
    auto* list = as<QListWidget>(w);
    if (is(property, "Value")) {
        QList<int> positions;
        // A single value is wrapped in a list of one, so that 3 and a list holding 3 take the same
        // path.
        for (const Value& position : value.isList() ? value.toList() : ValueList{value}) {
            positions.append(intOf(position));
        }
        helpers::choosePositions(list, positions);
        return true;
    }
    if (is(property, "Items")) {
        // Silences the list widget's own signals until the return. The item model is a separate
        // object and still tells the view to redraw.
        const QSignalBlocker quiet(list);
        list->clear();
        list->addItems(textsOf(value));
        return true;
    }
    return false;
}

bool setListItem(QWidget* w, int position, const Value& value) {
    auto* list = as<QListWidget>(w);
    if (position < 1 || position > list->count()) {
        return false;
    }
    list->item(position - 1)->setText(textOf(value));
    return true;
}

bool getStatusBar(QWidget* w, const QString& property, const Value& index, Value& result) {
    auto* bar = as<QStatusBar>(w);
    if (is(property, "Item")) {
        const QLabel* text = statusText(bar, intOf(index));
        result = text ? Value(text->text()) : Value();
    } else if (is(property, "ItemCount")) {
        result = Value(int(statusItems(bar).size()));
    } else {
        return false;
    }
    return true;
}

// The bar has no property to set as a whole; its texts are changed one at a time through
// setStatusItem.
bool setStatusBar(QWidget*, const QString&, const Value&) {
    return false;
}

bool setStatusItem(QWidget* w, int position, const Value& value) {
    QLabel* text = statusText(as<QStatusBar>(w), position);
    if (!text) {
        return false;
    }
    text->setText(textOf(value));
    return true;
}

bool getVirtualGrid(QWidget* w, const QString& property, const Value& index, Value& result) {
    auto* grid = as<VirtualGrid>(w);
    if (is(property, "Value")) {
        result = Value(grid->value());
    } else if (is(property, "ItemCount")) {
        result = Value(grid->itemCount());
    } else if (is(property, "Item")) {
        // Gives the whole row, one text per column. A row out of range gives an empty list, not an
        // empty Value as in the combo and list boxes.
        result = Value(grid->rowTexts(intOf(index)));
    } else {
        return false;
    }
    return true;
}

// Set "ItemCount" before "Value": the row is checked against the current count, and a new count
// drops the selection.
bool setVirtualGrid(QWidget* w, const QString& property, const Value& value) {
    auto* grid = as<VirtualGrid>(w);
    if (is(property, "Value")) {
        grid->setValue(intOf(value));
    } else if (is(property, "ItemCount")) {
        grid->setItemCount(intOf(value));
    } else {
        return false;
    }
    return true;
}

// ---- Single values -----------------------------------------------------------

bool getSpinBox(QWidget* w, const QString& property, const Value&, Value& result) {
    if (!is(property, "Value")) {
        return false;
    }
    result = Value(as<QSpinBox>(w)->value());
    return true;
}

bool setSpinBox(QWidget* w, const QString& property, const Value& value) {
    if (!is(property, "Value")) {
        return false;
    }
    // Qt brings a number outside the box's range to the nearest limit.
    as<QSpinBox>(w)->setValue(intOf(value));
    return true;
}

bool getSlider(QWidget* w, const QString& property, const Value&, Value& result) {
    const auto* slider = as<QAbstractSlider>(w);
    if (is(property, "Value")) {
        result = Value(slider->value());
    } else if (is(property, "Maximum")) {
        result = Value(slider->maximum());
    } else if (is(property, "Pressed")) {
        result = Value(slider->isSliderDown());
    } else {
        return false;
    }
    return true;
}

bool setSlider(QWidget* w, const QString& property, const Value& value) {
    auto* slider = as<QAbstractSlider>(w);
    if (is(property, "Value")) {
        slider->setValue(intOf(value));
    } else if (is(property, "Maximum")) {
        // Keeps the minimum and pulls the current value into the new range. Raise "Maximum" before
        // "Value": with a maximum of 10, setting 50 stores 10, and a later maximum of 100 does not
        // bring 50 back.
        slider->setRange(slider->minimum(), intOf(value));
    } else {
        return false;
    }
    return true;
}

bool getProgressBar(QWidget* w, const QString& property, const Value&, Value& result) {
    const auto* bar = as<QProgressBar>(w);
    if (is(property, "Value")) {
        result = Value(bar->value());
    } else if (is(property, "Maximum")) {
        result = Value(bar->maximum());
    } else {
        return false;
    }
    return true;
}

bool setProgressBar(QWidget* w, const QString& property, const Value& value) {
    auto* bar = as<QProgressBar>(w);
    if (is(property, "Value")) {
        // Unlike the slider, a progress bar ignores a value outside its range instead of limiting
        // it, so the maximum must be right first.
        bar->setValue(intOf(value));
    } else if (is(property, "Maximum")) {
        // The range starts at 0. A maximum of 0 makes Qt show a busy indicator, and a current
        // value above the new maximum resets the bar.
        bar->setRange(0, intOf(value));
    } else {
        return false;
    }
    return true;
}

bool getDateEdit(QWidget* w, const QString& property, const Value&, Value& result) {
    if (!is(property, "Value")) {
        return false;
    }
    result = Value(as<QDateEdit>(w)->date());
    return true;
}

bool setDateEdit(QWidget* w, const QString& property, const Value& value) {
    if (!is(property, "Value")) {
        return false;
    }
    // Qt ignores an invalid date here, so the box then keeps the date it shows.
    as<QDateEdit>(w)->setDate(value.toDate());
    return true;
}

bool getCheckBox(QWidget* w, const QString& property, const Value&, Value& result) {
    auto* check = as<QCheckBox>(w);
    if (is(property, "Value")) {
        result = Value(check->isChecked());
    } else if (is(property, "Caption")) {
        result = Value(check->text());
    } else {
        return false;
    }
    return true;
}

bool setCheckBox(QWidget* w, const QString& property, const Value& value) {
    auto* check = as<QCheckBox>(w);
    if (is(property, "Value")) {
        check->setChecked(boolOf(value));
    } else if (is(property, "Caption")) {
        check->setText(textOf(value));
    } else {
        return false;
    }
    return true;
}

// ---- Captions and pictures ---------------------------------------------------

bool getLabel(QWidget* w, const QString& property, const Value&, Value& result) {
    auto* text = as<QLabel>(w);
    if (is(property, "Picture")) {
        // The pixmap does not know its name, so this returns what showPicture stored, or empty
        // text if no picture was recorded.
        result = Value(text->property(kPicture).toString());
    } else if (is(property, "Value") || is(property, "Caption")) {
        result = Value(text->text());
    } else {
        return false;
    }
    return true;
}

bool setLabel(QWidget* w, const QString& property, const Value& value) {
    auto* text = as<QLabel>(w);
    if (is(property, "Picture")) {
        // Fits the picture to the label's size at this moment; setting it again is what fits it to
        // a later size.
        showPicture(text, textOf(value));
    } else if (is(property, "Value") || is(property, "Caption")) {
        text->setText(textOf(value));
    } else {
        return false;
    }
    return true;
}

bool getButton(QWidget* w, const QString& property, const Value&, Value& result) {
    if (is(property, "Caption")) {
        const QAction* action = actionOf(w);
        result = Value(action ? action->text() : as<QAbstractButton>(w)->text());
    } else if (is(property, "Picture")) {
        result = Value(w->property(kPicture).toString());
    } else {
        return false;
    }
    return true;
}

bool setButton(QWidget* w, const QString& property, const Value& value) {
    // A tool button with a default action takes its text and icon from that action. Changes must
    // go to the action, or its next update would overwrite them.
    QAction* action = actionOf(w);
    if (is(property, "Caption")) {
        if (action) {
            action->setText(textOf(value));
        } else {
            as<QAbstractButton>(w)->setText(textOf(value));
        }
    } else if (is(property, "Picture")) {
        // Kept on the widget even when the action carries the icon, because getButton reads the
        // name from there.
        w->setProperty(kPicture, textOf(value));
        if (action) {
            action->setIcon(pictureIcon(textOf(value)));
        } else {
            as<QAbstractButton>(w)->setIcon(pictureIcon(textOf(value)));
        }
    } else {
        return false;
    }
    return true;
}

bool getGroupBox(QWidget* w, const QString& property, const Value&, Value& result) {
    if (!is(property, "Caption")) {
        return false;
    }
    result = Value(as<QGroupBox>(w)->title());
    return true;
}

bool setGroupBox(QWidget* w, const QString& property, const Value& value) {
    if (!is(property, "Caption")) {
        return false;
    }
    as<QGroupBox>(w)->setTitle(textOf(value));
    return true;
}

}  // namespace

const ValueAdapter lineEditAdapter{getLineEdit, setLineEdit};
const ValueAdapter plainTextEditAdapter{getPlainTextEdit, setPlainTextEdit};
// The third function sets one item by its position from 1. Only the combo box, list box and status
// bar supply one.
const ValueAdapter comboBoxAdapter{getComboBox, setComboBox, setComboItem};
const ValueAdapter listWidgetAdapter{getListWidget, setListWidget, setListItem};
const ValueAdapter spinBoxAdapter{getSpinBox, setSpinBox};
const ValueAdapter sliderAdapter{getSlider, setSlider};
const ValueAdapter progressBarAdapter{getProgressBar, setProgressBar};
const ValueAdapter dateEditAdapter{getDateEdit, setDateEdit};
const ValueAdapter checkBoxAdapter{getCheckBox, setCheckBox};
const ValueAdapter labelAdapter{getLabel, setLabel};
const ValueAdapter buttonAdapter{getButton, setButton};
const ValueAdapter groupBoxAdapter{getGroupBox, setGroupBox};
const ValueAdapter statusBarAdapter{getStatusBar, setStatusBar, setStatusItem};
// No item setter here: row texts come from the grid's callback, so "Item" can be read but not
// written.
const ValueAdapter virtualGridAdapter{getVirtualGrid, setVirtualGrid};

}  // namespace platform::adapters
