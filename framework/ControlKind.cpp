/*
 * Turns the type and kind words of a field declaration into a control kind, and a control kind
 * into its fixed traits. One constant table, indexed by the enum's numeric value, serves the
 * lookups: parsing scans its names, and naming reads them back. Two separate rules derive a kind
 * from a type: formKindText answers with text, which parseControlKind can turn into an enum value,
 * while listingKindForType answers with the enum value directly. The table is fixed at compile
 * time, so the calls need no particular order.
 */
#include "framework/ControlKind.h"

#include <array>
#include <initializer_list>

namespace {

using K = ControlKind;
using V = FormValue;
using W = LayoutWidth;
using R = ControlRow;
using M = MountAs;
using P = PrintWidth;

// clang-format off
// One row per kind, in the enum's order.
constexpr std::array<ControlKindTraits, 17> kTraits{{
//   kind              name             focus  value           width         row             half   header bare   mount             print
    {K::None,          "",              false, V::FromControl, W::HeaderOnly, R::BelowHeader, false, true,  false, M::Nothing,       P::Text},
    {K::Unknown,       "",              true,  V::FromControl, W::HeaderOnly, R::BelowHeader, false, true,  false, M::Nothing,       P::Text},
    {K::TextBox,       "TEXTBOX",       true,  V::FromControl, W::Text,       R::BelowHeader, false, true,  false, M::TextBox,       P::Text},
    {K::TextBoxNum,    "TEXTBOXNUM",    true,  V::FromControl, W::Text,       R::BelowHeader, false, true,  false, M::NumberBox,     P::Text},
    {K::TextBoxMemo,   "TEXTBOXMEMO",   true,  V::FromControl, W::FullLine,   R::BelowHeader, false, true,  false, M::EditBox,       P::Wide},
    {K::DatePicker,    "DATEPICKER",    true,  V::FromControl, W::Picker,     R::BelowHeader, false, true,  false, M::DatePicker,    P::Picker},
    {K::TimePicker,    "TIMEPICKER",    true,  V::FromControl, W::Picker,     R::BelowHeader, false, true,  false, M::TimePicker,    P::Picker},
    {K::CheckBox,      "CHECKBOX",      true,  V::FromControl, W::Items,      R::BelowHeader, false, true,  false, M::CheckBox,      P::Items},
    {K::ComboBox,      "COMBOBOX",      true,  V::FromControl, W::ComboItems, R::BelowHeader, false, true,  false, M::ComboBox,      P::Items},
    {K::CheckButton,   "CHECKBUTTON",   true,  V::FromControl, W::Items,      R::BelowHeader, false, true,  false, M::CheckButton,   P::Items},
    {K::ListBox,       "LISTBOX",       true,  V::FromControl, W::Items,      R::BelowHeader, false, true,  false, M::ListBox,       P::Items},
    {K::Image,         "IMAGE",         false, V::HeldByField, W::Picture,    R::OnLine,      false, true,  true,  M::Picture,       P::Text},
    {K::VirtualButton, "VIRTUALBUTTON", false, V::None,        W::Picture,    R::Centred,     false, true,  true,  M::PictureButton, P::Text},
    {K::VirtualChar,   "VIRTUALCHAR",   false, V::FromControl, W::Text,       R::BelowHeader, false, true,  false, M::ValueLabel,    P::Text},
    {K::Frame,         "FRAME",         false, V::None,        W::FullLine,   R::OnLine,      true,  false, false, M::Frame,         P::Wide},
    {K::MyControl,     "MYCONTROL",     true,  V::FromControl, W::FullLine,   R::BelowHeader, false, true,  false, M::Custom,        P::Wide},
    {K::Label,         "LABEL",         false, V::None,        W::HeaderOnly, R::BelowHeader, false, true,  false, M::Nothing,       P::Text},
}};
// clang-format on

constexpr bool rowsFollowTheEnum() {
    // Runs at compile time, so that traitsOf can index instead of searching. A row out of place
    // stops the build, and so does an array size raised without its row: the missing row is
    // zero-filled, its kind reads as None (0), and that differs from its index, say 17.
    for (std::size_t i = 0; i < kTraits.size(); ++i) {
        if (static_cast<std::size_t>(kTraits[i].kind) != i) {
            return false;
        }
    }
    return true;
}
static_assert(rowsFollowTheEnum(), "one row per control kind, in the enum's order");

}  // namespace

bool isOneOf(const QString& text, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (text == QLatin1String(name)) {
            return true;
        }
    }
    return false;
}


// The kind must be one of the enumerators, since its number is used as an index with no range
// check. The reference points into the static table, so a caller may keep it.
const ControlKindTraits& traitsOf(ControlKind kind) {
    return kTraits[static_cast<std::size_t>(kind)];
}

ControlKind parseControlKind(const QString& text) {
    if (text.isEmpty()) {
        return ControlKind::None;
    }
    for (const ControlKindTraits& traits : kTraits) {
        // None and Unknown have an empty name and are passed over here; they come from the returns
        // outside the loop. For example, "textbox" matches TEXTBOX and gives TextBox, while
        // "SLIDER" runs through the whole table and gives Unknown.
        if (*traits.name && text.compare(QLatin1String(traits.name), Qt::CaseInsensitive) == 0) {
            return traits.kind;
        }
    }
    return ControlKind::Unknown;
}

QString controlKindName(ControlKind kind) {
    return QLatin1String(traitsOf(kind).name);
}

QString formKindText(const QString& type, const QString& declaredKind) {
    // The layout types decide their own control, whatever was asked.
    if (type == QLatin1String("SEPARATOR")) {
        return controlKindName(ControlKind::Frame);
    }
    // These type words are spelt the same as their kinds, so the type itself serves as the kind
    // text.
    if (isOneOf(type, {"IMAGE", "VIRTUALBUTTON", "VIRTUALCHAR"})) {
        return type;
    }
    // Tested before the type rules below, so a HEADER declared as "combobox" becomes COMBOBOX, not
    // LABEL. The word is not checked against the table: one outside it is kept, and
    // parseControlKind reads it as Unknown.
    if (!declaredKind.isEmpty()) {
        return declaredKind.toUpper();
    }
    ControlKind kind = ControlKind::None;
    if (type == QLatin1String("HEADER")) {
        kind = ControlKind::Label;
    } else if (isOneOf(type, {"CHAR", "VARCHAR"})) {
        kind = ControlKind::TextBox;
    } else if (type == QLatin1String("TEXT")) {
        kind = ControlKind::TextBoxMemo;
    } else if (type == QLatin1String("DATE")) {
        kind = ControlKind::DatePicker;
    } else if (type == QLatin1String("TIME")) {
        kind = ControlKind::TimePicker;
    } else if (isOneOf(type, {"DECIMAL", "INTEGER", "DOUBLE", "FLOAT", "REAL"})) {
        kind = ControlKind::TextBoxNum;
    } else if (type == QLatin1String("BOOL")) {
        kind = ControlKind::CheckBox;
    }
    // A type without a rule above, such as DATETIME, leaves the kind at None, whose name is the
    // empty text.
    return controlKindName(kind);
}

ControlKind listingKindForType(const QString& type) {
    // The empty text has to leave here: contains() finds it in every string, so it would otherwise
    // come out as a text box.
    if (type.isEmpty()) {
        return ControlKind::None;
    }
    if (type == QLatin1String("HEADER")) {
        return ControlKind::Label;
    }
    if (type == QLatin1String("TEXT")) {
        return ControlKind::TextBoxMemo;
    }
    // Both names are run together so that one case-sensitive search finds a piece of either. Being
    // tested before the numbers, it also wins for a piece found in both, such as "A".
    if (QLatin1String("CHARVARCHAR").contains(type)) {
        return ControlKind::TextBox;
    }
    if (QLatin1String("DECIMALINTEGERDOUBLEFLOAT").contains(type)) {
        return ControlKind::TextBoxNum;
    }
    if (type == QLatin1String("DATE")) {
        return ControlKind::DatePicker;
    }
    if (type == QLatin1String("TIME")) {
        return ControlKind::TimePicker;
    }
    if (type == QLatin1String("BOOL")) {
        return ControlKind::CheckBox;
    }
    return ControlKind::None;
}
