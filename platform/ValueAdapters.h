#pragma once

// The properties of each widget class beyond those every control has
// (Properties.cpp): one value adapter per class, found through the widget's
// meta-object, nearest class first.  A define function that makes a variant
// of a class (a masked box is a line edit, a picker a plain widget holding
// its edit) marks the widget with the variant's name, and the variant has an
// adapter of its own.  A new widget class adds its adapter and one line of
// the registry (ValueAdapters.cpp).  Not for the layers above.

#include <QString>

#include "support/Value.h"

class QAction;
class QWidget;

namespace platform::adapters {

struct ValueAdapter {
    // Each answers false when the class has no such property.
    bool (*get)(QWidget* w, const QString& property, const Value& index, Value& result) = nullptr;
    bool (*set)(QWidget* w, const QString& property, const Value& value) = nullptr;
    // "Item" at a position from 1; null for a class without items.
    bool (*setItem)(QWidget* w, int position, const Value& value) = nullptr;
};

// The adapter of the widget's variant, else of its class or its nearest base
// class that has one; null when none has.
const ValueAdapter* adapterFor(const QWidget* w);

// The variants the define functions make.
inline constexpr const char* kNumberMask = "numberMask";
inline constexpr const char* kTextMask = "textMask";
inline constexpr const char* kCheckButton = "checkButton";
inline constexpr const char* kDatePicker = "datePicker";
inline constexpr const char* kTimePicker = "timePicker";
inline constexpr const char* kRadioGroup = "radioGroup";

void markVariant(QWidget* w, const char* variant);
bool isVariant(const QWidget* w, const char* variant);

// Property names compare without regard to case.
bool is(const QString& property, const char* name);
// The conversions of property values shared by the standard widgets' adapters
// and the common properties.
QString textOf(const Value& value);
int intOf(const Value& value);
bool boolOf(const Value& value);
// A tool bar button's state lives in its action; null for other widgets.
QAction* actionOf(QWidget* w);

// The adapters (WidgetAdapters.cpp for Qt's own widgets; the files of the
// define functions for their variants and composite controls).
extern const ValueAdapter lineEditAdapter;
extern const ValueAdapter plainTextEditAdapter;
extern const ValueAdapter comboBoxAdapter;
extern const ValueAdapter listWidgetAdapter;
extern const ValueAdapter spinBoxAdapter;
extern const ValueAdapter sliderAdapter;
extern const ValueAdapter progressBarAdapter;
extern const ValueAdapter dateEditAdapter;
extern const ValueAdapter checkBoxAdapter;
extern const ValueAdapter labelAdapter;
extern const ValueAdapter buttonAdapter;
extern const ValueAdapter groupBoxAdapter;
extern const ValueAdapter statusBarAdapter;
extern const ValueAdapter virtualGridAdapter;
extern const ValueAdapter radioGroupAdapter;   // FormControls.cpp
extern const ValueAdapter numberMaskAdapter;   // EntryControls.cpp
extern const ValueAdapter textMaskAdapter;     // EntryControls.cpp
extern const ValueAdapter checkButtonAdapter;  // EntryControls.cpp
extern const ValueAdapter pickerAdapter;       // PickerControls.cpp
extern const ValueAdapter tabAdapter;          // TabControl.cpp

// "ReadOnly" of text and edit boxes, masked or not (EntryControls.cpp).
bool getEditReadOnly(QWidget* w, Value& result);
bool setEditReadOnly(QWidget* w, const Value& value);

}  // namespace platform::adapters
