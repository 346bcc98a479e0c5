#pragma once

// The window of a generated record form and its lifecycle: VORA_FORM builds
// the modal window around the laid-out and mounted fields (FormLayout.h,
// FormMount.h), runs the fields' on-init hooks and waits until the form
// closes; FORM_DESTROY is the one way a form closes, and runs the clean-up
// hooks registered while it was open.

#include <QString>

#include <functional>
#include <optional>

#include "support/Value.h"

class VORA_Table;

// What the form does behind Save and when a Delete form starts.  Each action
// returns the form's result (the operation name when the record was written,
// the empty text when it was not, null when a deletion was refused) and is
// responsible for closing the form with FORM_DESTROY when it is done.  Left
// empty, they are FORM_SAVEDATA and FORM_DELETERECORD (FormSave.h).
struct FormActions {
    std::function<Value(VORA_Table* table, const QString& operation)> save{};
    std::function<Value(VORA_Table* table, const QString& operation)> deleteRecord{};
};

namespace formwindow {
constexpr int kMargin = 50;       // the form is this much smaller than its ideal size
constexpr int kBandHeight = 80;   // the header band with icon and title
constexpr int kColumnSlack = 20;  // max column = form width - this
constexpr int kLineSlack = 100;   // max line = page height - this
}  // namespace formwindow

// The form window's name for a table: "Win_Form_" + table name, spaces as "_".
QString formWindowName(const QString& tableName);

// Opens the table's record form for "Insert", "Edit" or "Delete" and returns
// when it has closed.  Width and height default to the size of the window
// whose event is being handled; the picture is the band's icon.  The result
// is the one kept by the last action (see FormActions); Cancel, Escape and
// Alt+F4 give the empty text.
Value VORA_FORM(VORA_Table* table, const QString& operation = QStringLiteral("Insert"),
                std::optional<int> width = std::nullopt, std::optional<int> height = std::nullopt,
                const QString& picture = QString(), const FormActions& actions = FormActions());
// The same with the table given by name (ignoring letter case); an unknown
// name gives null.
Value VORA_FORM(const QString& tableName, const QString& operation = QStringLiteral("Insert"),
                std::optional<int> width = std::nullopt, std::optional<int> height = std::nullopt,
                const QString& picture = QString(), const FormActions& actions = FormActions());

// Closes the table's open form: clears its window names, runs every clean-up
// hook in _Cargo_ once, in order, empties _Cargo_ and releases the window.
void FORM_DESTROY(VORA_Table* table);
