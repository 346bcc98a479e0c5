#pragma once

// The control kinds of the field model: the declared kind text is parsed
// once, when the field is declared, and everything that depends on the kind
// (initial focus, what the save reads back, the form's width and row rules,
// which control the form mounts, the listing's width) reads it from the one
// table in ControlKind.cpp.  A new kind is a new row there, and, when it
// needs a widget no other kind uses, one value adapter in platform/.

#include <QString>

#include <initializer_list>

enum class ControlKind {
    None,     // no kind: the form cannot build a control for the field
    Unknown,  // a declared text outside the vocabulary: no control, no rule
    TextBox,
    TextBoxNum,
    TextBoxMemo,
    DatePicker,
    TimePicker,
    CheckBox,
    ComboBox,
    CheckButton,
    ListBox,
    Image,
    VirtualButton,
    VirtualChar,
    Frame,
    MyControl,
    Label,
};

// Where the value a form shows for the field comes from when it is checked
// and saved.
enum class FormValue {
    None,         // nothing to read: the field is left as it is
    FromControl,  // the control's "Value"
    HeldByField,  // the field's own value, kept there by its callbacks (pictures)
};

// The width of the control on the form, in character units unless said.
enum class LayoutWidth {
    HeaderOnly,  // no rule of its own: as wide as its header
    Text,        // max(size, header), capped at max column - 50
    FullLine,    // max column - 35
    Picker,      // max(12, header)
    Items,       // max(longest item, header)
    ComboItems,  // max(longest item + the drop-down arrow, header)
    Picture,     // the picture width in pixels, else the header; no header minimum
};

// The control's row relative to the running line.
enum class ControlRow {
    BelowHeader,  // header row + 20
    OnLine,       // the running line itself
    Centred,      // below a header; without one, centred in the 60-pixel band
};

// Which control the mount pass creates.
enum class MountAs {
    Nothing,
    Frame,
    ValueLabel,
    TextBox,
    NumberBox,
    EditBox,
    DatePicker,
    TimePicker,
    CheckBox,
    CheckButton,
    ComboBox,
    ListBox,
    Custom,  // the field's custom-control hook creates it
    Picture,
    PictureButton,
};

// The listing's base width of a column, in characters.
enum class PrintWidth {
    Text,    // max(header, mask or length), also for kinds without a rule
    Wide,    // 72
    Picker,  // 10
    Items,   // max(longest item, header)
};

struct ControlKindTraits {
    ControlKind kind;
    const char* name;  // the kind's text in declarations
    bool focusable;    // may take the form's initial focus: takes typing (a picture does not)
    FormValue value;   // what the check and the save read
    LayoutWidth width;
    ControlRow row;
    bool halfLineAfter;  // a thin rule: what follows starts half a line up
    bool headerLabel;    // gets a header label (a frame captions itself)
    bool bareToolTip;    // the header alone, without " - ", starts its tooltip
    MountAs mount;
    PrintWidth printWidth;
};

// The traits of a kind.
const ControlKindTraits& traitsOf(ControlKind kind);

// The kind a text names (any letter case); None for an empty text, Unknown
// for a text outside the vocabulary.
ControlKind parseControlKind(const QString& text);

// The kind's text as declarations write it; empty for None and Unknown.
QString controlKindName(ControlKind kind);

// True when text is exactly one of the names (declared type and kind words
// are compared as written, upper case).
bool isOneOf(const QString& text, std::initializer_list<const char*> names);

// The two rules that give a type its kind.  They differ on purpose:
//
// The field model's rule (the declaration's kind wins, except for the layout
// types, whose type decides): exact type names, since a declaration's type is
// a whole word.  Returns the kind text, upper-cased, to keep in the field.
QString formKindText(const QString& type, const QString& declaredKind);
// The listing's fallback for a field still without a kind: any piece of a
// type name counts ("VAR" reads as text, "INT" as a number), so a column of a
// shortened type still prints with a width of its own.
ControlKind listingKindForType(const QString& type);
