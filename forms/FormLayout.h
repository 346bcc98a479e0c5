#pragma once

// The layout pass of the generated record forms: for one operation it decides
// which fields appear, and for each its tab page, line, column, width,
// read-only state and header label, writing the results into the field's
// placement attributes (_Ctrl_Page_ and its companions).  Pure arithmetic
// over the table and field model: the width of one character is given by the
// caller, who measures it on the form window (FormMeasure.h).

#include <QString>
#include <QStringList>

class VORA_Field;
class VORA_Table;

// The layout constants, in pixels.
namespace formlayout {
constexpr int kFirstLine = 40;    // first line of a page
constexpr int kFirstColumn = 20;  // first column of a line
constexpr int kGap = 5;           // after each field
constexpr int kHalfLine = 25;     // a new line advances two of them
constexpr int kBelowHeader = 20;  // a control sits this far below its header
constexpr int kButtonBand = 60;   // a header-less picture button is centred in it
// A header-less picture button without a picture height is centred as if it
// were this high.
constexpr int kButtonHeight = 40;
constexpr int kPickerChars = 12;   // date and time pickers are at least this wide
constexpr int kDefaultChars = 10;  // field size when neither mask nor length says
constexpr int kDropDownChars = 3;  // a combo box's arrow, beside its longest item
}  // namespace formlayout

// Lays out the table's form for "Insert", "Edit" or "Delete".  Form width,
// form height and page height are accepted but not used: max line and max
// column carry the geometry.  charUnit is the width of one character in
// pixels (0 when it could not be measured: every width derived from it is
// then 0 and the layout still completes).
//
// Two declaration errors end the program after a stop box: a placed field
// without a control kind, and a form on which no field is placed.  Then the
// result is false and the placement attributes must not be used.
bool VORA_FORMCREATE(VORA_Table* table, const QString& operation, int formWidth, int formHeight,
                     int pageHeight, int maxLine, int maxColumn, int charUnit,
                     int firstLine = formlayout::kFirstLine,
                     int firstColumn = formlayout::kFirstColumn);

// The names of the fields the last layout placed (their _Ctrl_Page_ is set),
// in declaration order.
QStringList VORA_FORM_GETFIELDCONTROLS(const VORA_Table* table);

// Whether a placed field's control can be the first to take the focus: one
// the user types or chooses in, not read-only, and not of the kinds FRAME,
// LABEL, VIRTUALCHAR, VIRTUALBUTTON or IMAGE.
bool takesFirstFocus(const VORA_Field* field);
// The field whose control gets the initial focus on the laid-out form: the
// first placed field that takes the first focus; empty when none.
QString initialFocusField(const VORA_Table* table);

// The page count of the laid-out form: the page of the last placed field
// (0 when none is placed).
int formPageCount(const VORA_Table* table);
