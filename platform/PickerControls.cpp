// Date and time pickers of the record forms: the date or time field with,
// when a blank value is allowed, a check box in front of it.  Their
// properties are adapted here and reached from Properties.cpp.

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QTimeEdit>

#include "platform/ControlHelpers.h"
#include "platform/Controls.h"
#include "platform/ValueAdapters.h"
#include "platform/Windows.h"
#include "support/DateFormat.h"

namespace platform {

using helpers::applyFont;
using helpers::place;
using helpers::tipText;

namespace {

using adapters::is;

// Which picker a widget is, and the time picker's display format.
constexpr const char* kDate = adapters::kDatePicker;
constexpr const char* kTime = adapters::kTimePicker;
// Kept on the container so that getPicker can write the time just as the field displays it.
constexpr const char* kTimeFormat = "timeFormat";

bool isPicker(const QWidget* w, const char* kind) {
    return adapters::isVariant(w, kind);
}

// A value that is not logical counts as true when its number is not 0.
bool boolOf(const Value& value) {
    return value.isLogical() ? value.toBool() : value.toInt() != 0;
}

// Finds the field of either picker, since QDateEdit and QTimeEdit both derive from QDateTimeEdit.
// It relies on makePicker having put the field directly under the container.
QDateTimeEdit* pickerEdit(const QWidget* w) {
    return w->findChild<QDateTimeEdit*>(QString(), Qt::FindDirectChildrenOnly);
}

QCheckBox* pickerNone(const QWidget* w) {
    return w->findChild<QCheckBox*>(QString(), Qt::FindDirectChildrenOnly);
}

// A ticked box means there is a value. A picker without the box can never be blank.
bool pickerBlank(const QWidget* w) {
    const QCheckBox* none = pickerNone(w);
    return none && !none->isChecked();
}

void setPickerBlank(QWidget* w, bool blank) {
    if (QCheckBox* none = pickerNone(w)) {
        none->setChecked(!blank);
    }
}

// Qt reads MM as months and mm as minutes, so the format is put in capitals first and only years
// and days are lowered again: dd-mm-yy becomes DD-MM-YY and then dd-MM-yy.
QString qtDateFormat() {
    QString format = support::dateFormat().toUpper();
    format.replace(QLatin1String("YYYY"), QLatin1String("yyyy"));
    format.replace(QLatin1String("YY"), QLatin1String("yy"));
    format.replace(QLatin1String("DD"), QLatin1String("dd"));
    return format;
}

void setPickerDate(QWidget* w, const QDate& date) {
    QDateTimeEdit* edit = pickerEdit(w);
    if (date.isValid()) {
        edit->setDate(date);
        // The date is in place before the box is ticked, so an action run by the tick reads the
        // new date.
        setPickerBlank(w, false);
    } else if (pickerNone(w)) {
        // Only the tick goes: the field keeps its old date, which shows as the value again once
        // the box is ticked.
        setPickerBlank(w, true);
    } else {
        // Without a check box there is no way to show a blank, so today stands in for it.
        edit->setDate(QDate::currentDate());
    }
}

// The formats are tried in turn and the first that fits wins: "14:30" fails the one with seconds
// and is read by the second. Text that fits none gives an invalid time, which setPickerTime treats
// as blank.
QTime timeOf(const QString& text) {
    for (const char* format : {"HH:mm:ss", "HH:mm", "H:mm", "H:mm:ss"}) {
        const QTime time = QTime::fromString(text.trimmed(), QLatin1String(format));
        if (time.isValid()) {
            return time;
        }
    }
    return QTime();
}

void setPickerTime(QWidget* w, const QString& text) {
    const QTime time = timeOf(text);
    if (time.isValid()) {
        pickerEdit(w)->setTime(time);
        setPickerBlank(w, false);
    } else if (pickerNone(w)) {
        setPickerBlank(w, true);
    } else {
        // A blank time becomes midnight where the picker has no check box.
        pickerEdit(w)->setTime(QTime(0, 0));
    }
}

// Takes over a field created without a parent: the container owns it from setParent on. The
// optional check box starts ticked, matching the enabled field, and from then on switches the
// field on and off.
QWidget* makePicker(QWidget* host, QDateTimeEdit* edit, bool showNone, const Font& font,
                    const QString& toolTip) {
    auto* picker = new QWidget(host);
    auto* layout = new QHBoxLayout(picker);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    if (showNone) {
        auto* none = new QCheckBox(picker);
        none->setChecked(true);
        QObject::connect(none, &QCheckBox::toggled, edit, &QWidget::setEnabled);
        layout->addWidget(none);
    }
    edit->setParent(picker);
    layout->addWidget(edit, 1);
    applyFont(picker, font);
    // Focus given to the container by name lands in the field.
    picker->setFocusProxy(edit);
    picker->setToolTip(tipText(toolTip));
    return picker;
}

// A change of the value and a tick or untick both run the action. It looks up the children, so it
// must come after makePicker.
void onPickerChange(QWidget* picker, const Action& change) {
    if (!change) {
        return;
    }
    QObject::connect(pickerEdit(picker), &QDateTimeEdit::dateTimeChanged, picker,
                     [change] { change(); });
    if (QCheckBox* none = pickerNone(picker)) {
        QObject::connect(none, &QCheckBox::toggled, picker, [change] { change(); });
    }
}

}  // namespace

bool defineDatePicker(const QString& window, const QString& name, const DatePickerDef& desc) {
    QWidget* host = findWindow(window);
    if (!host) {
        return false;
    }
    auto* edit = new QDateEdit;
    edit->setDisplayFormat(qtDateFormat());
    edit->setCalendarPopup(true);
    QWidget* picker = makePicker(host, edit, desc.showNone, desc.font, desc.toolTip);
    adapters::markVariant(picker, kDate);
    // The starting value is set before onPickerChange connects anything, so defining the picker
    // does not run onChange.
    setPickerDate(picker, desc.value.toDate());
    place(picker, name, desc.at);
    onPickerChange(picker, desc.onChange);
    // Focus is watched on the field, as that is where the container's focus goes.
    helpers::watchFocus(edit, desc.onGotFocus, desc.onLostFocus);
    return true;
}

bool defineTimePicker(const QString& window, const QString& name, const TimePickerDef& desc) {
    QWidget* host = findWindow(window);
    if (!host) {
        return false;
    }
    auto* edit = new QTimeEdit;
    edit->setDisplayFormat(desc.displayFormat);
    QWidget* picker = makePicker(host, edit, desc.showNone, desc.font, desc.toolTip);
    adapters::markVariant(picker, kTime);
    picker->setProperty(kTimeFormat, desc.displayFormat);
    setPickerTime(picker, desc.value.toText());
    place(picker, name, desc.at);
    onPickerChange(picker, desc.onChange);
    helpers::watchFocus(edit, desc.onGotFocus, desc.onLostFocus);
    return true;
}

namespace {

// False tells the caller that the widget is no picker or that the property is not handled here.
bool getPicker(QWidget* w, const QString& property, const Value&, Value& result) {
    const bool date = isPicker(w, kDate);
    if (!date && !isPicker(w, kTime)) {
        return false;
    }
    if (is(property, "ReadOnly")) {
        result = Value(pickerEdit(w)->isReadOnly());
    } else if (!is(property, "Value")) {
        return false;
    } else if (date) {
        // A blank picker gives an empty date, whatever date the field still holds behind the
        // cleared box.
        result = pickerBlank(w) ? Value::emptyDate() : Value(pickerEdit(w)->date());
    } else {
        const QString format = w->property(kTimeFormat).toString();
        // With the format HH:mm, half past two in the afternoon reads "14:30"; a blank picker
        // gives empty text.
        result = pickerBlank(w) ? Value(QString()) : Value(pickerEdit(w)->time().toString(format));
    }
    return true;
}

bool setPicker(QWidget* w, const QString& property, const Value& value) {
    const bool date = isPicker(w, kDate);
    if (!date && !isPicker(w, kTime)) {
        return false;
    }
    if (is(property, "ReadOnly")) {
        helpers::setReadOnly(pickerEdit(w), boolOf(value), Qt::WheelFocus);
        if (QCheckBox* none = pickerNone(w)) {
            // The check box is locked along with the field, or the user could still blank a
            // read-only picker. Setting "Value" from the program still moves the tick.
            none->setEnabled(!boolOf(value));
        }
    } else if (!is(property, "Value")) {
        return false;
    } else if (date) {
        setPickerDate(w, value.toDate());
    } else {
        setPickerTime(w, value.toText());
    }
    return true;
}

}  // namespace

const adapters::ValueAdapter adapters::pickerAdapter{getPicker, setPicker};

}  // namespace platform
