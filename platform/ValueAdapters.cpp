/*
 * Finds the value adapter that reads and writes a widget's own properties. A define function marks
 * a widget through markVariant, which stores the name in a dynamic property; adapterFor later
 * reads that mark and matches it, together with the widget's meta-object chain, against a fixed
 * registry. The mark counts only at the class its row names, so a nearer class with a plain row
 * wins over a variant registered for a base.
 */
#include "platform/ValueAdapters.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QProgressBar>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>

#include <array>

#include "platform/VirtualGrid.h"

namespace platform::adapters {
namespace {

// The one dynamic property that names a widget's variant.
constexpr const char* kVariant = "controlVariant";

struct Registration {
    // Compared by address with each step of the widget's class chain, so a row also serves
    // subclasses that have no matching row of their own.
    const QMetaObject* meta;
    const char* variant;  // null: the class itself
    const ValueAdapter* adapter;
};

// A class's variants come before the class.  A plain widget (a window, a
// container) has none: only the common properties.
const std::array<Registration, 21> kRegistry{{
    {&QLineEdit::staticMetaObject, kNumberMask, &numberMaskAdapter},
    {&QLineEdit::staticMetaObject, kTextMask, &textMaskAdapter},
    {&QLineEdit::staticMetaObject, nullptr, &lineEditAdapter},
    {&QPlainTextEdit::staticMetaObject, nullptr, &plainTextEditAdapter},
    {&QComboBox::staticMetaObject, nullptr, &comboBoxAdapter},
    {&QListWidget::staticMetaObject, nullptr, &listWidgetAdapter},
    {&QSpinBox::staticMetaObject, nullptr, &spinBoxAdapter},
    {&QAbstractSlider::staticMetaObject, nullptr, &sliderAdapter},
    {&QProgressBar::staticMetaObject, nullptr, &progressBarAdapter},
    {&QDateEdit::staticMetaObject, nullptr, &dateEditAdapter},
    {&QCheckBox::staticMetaObject, nullptr, &checkBoxAdapter},
    {&QPushButton::staticMetaObject, kCheckButton, &checkButtonAdapter},
    {&QAbstractButton::staticMetaObject, nullptr, &buttonAdapter},
    {&QLabel::staticMetaObject, nullptr, &labelAdapter},
    {&QGroupBox::staticMetaObject, nullptr, &groupBoxAdapter},
    {&QStatusBar::staticMetaObject, nullptr, &statusBarAdapter},
    {&QTabWidget::staticMetaObject, nullptr, &tabAdapter},
    {&VirtualGrid::staticMetaObject, nullptr, &virtualGridAdapter},
    {&QWidget::staticMetaObject, kDatePicker, &pickerAdapter},
    {&QWidget::staticMetaObject, kTimePicker, &pickerAdapter},
    {&QWidget::staticMetaObject, kRadioGroup, &radioGroupAdapter},
}};

}  // namespace

void markVariant(QWidget* w, const char* variant) {
    // One property holds the mark, so marking again replaces the earlier variant.
    w->setProperty(kVariant, QLatin1String(variant));
}

bool isVariant(const QWidget* w, const char* variant) {
    return w && w->property(kVariant).toString() == QLatin1String(variant);
}

const ValueAdapter* adapterFor(const QWidget* w) {
    if (!w) {
        return nullptr;
    }
    const QString variant = w->property(kVariant).toString();
    // The outer loop walks the classes, so the nearest class decides before row order does. An
    // unmarked QPushButton fails its checkButton row, moves up to QAbstractButton and gets
    // buttonAdapter.
    for (const QMetaObject* meta = w->metaObject(); meta; meta = meta->superClass()) {
        for (const Registration& r : kRegistry) {
            if (r.meta == meta && (!r.variant || variant == QLatin1String(r.variant))) {
                return r.adapter;
            }
        }
    }
    // Reached by a plain QWidget without a registered variant mark, so callers must expect null.
    return nullptr;
}

}  // namespace platform::adapters
