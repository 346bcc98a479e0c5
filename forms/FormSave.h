#pragma once

// The end of a record form: the checks of the values typed into an Insert or
// Edit form, the write behind Save, and the two confirmations of a Delete
// form.  They read the open form's controls by field name through the
// table's form window (_Form_Window).

#include <QString>

#include "support/Value.h"

class VORA_Table;

// Checks the values in the open form's controls: each field's validation
// hook, a changed primary key against the table, and every unique index one
// by one, with the whole tuple of its fields taken from the form, when any
// of its fields changed.  On "Edit" the record being edited (its loaded key)
// does not count as a duplicate.  On the first failure a "Validation" box
// says what is wrong, the tab control shows the field's page and (for a
// field's own check) its control gets the focus.  True when all passed.
bool VORA_FORMCHECK(VORA_Table* table, bool tabbed = true, const QString& operation = QString());

// Behind Save: checks the form ("Insert" and "Edit"), copies the controls'
// values into the fields, runs the table's save hooks and writes the record.
// Returns the operation name when the record was written (the form is then
// closed and the browse asked to reload), else the empty text.  A form whose
// check failed, or whose write failed, stays open with everything the user
// typed, so it can be corrected and saved again or cancelled; a Delete form
// closes whatever happened.
QString FORM_SAVEDATA(VORA_Table* table, const QString& operation, bool tabbed = true);

// Run as a Delete form opens: asks the table's before-delete hook, then the
// user twice, and deletes through FORM_SAVEDATA.  Null (and the form closed)
// when the hook refused or the user said no.
Value FORM_DELETERECORD(VORA_Table* table, const QString& operation);
