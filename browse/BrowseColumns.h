#pragma once

// A browse's columns: which fields become grid columns, the SELECT list with
// its joined and counted lookup columns, the searchable columns, the column
// widths, and the ordering chosen among the searchable columns.

#include <QStringList>

class VORA_Table;
class VORA_Field;

// Fills _Grid_aFieldHeader, _Grid_aFieldName, _Grid_aGridFields,
// _Grid_cQueryFields, _Grid_aSelectOnGrid, _Grid_aSearchHeader and
// _Grid_aSearchField from the field model.  A non-empty list of field names
// (compared ignoring case) replaces the fields' own grid flags; columns keep
// declaration order.  False, after an exclamation box, when the browse must
// not open: no grid column, no primary key, or no key field among the columns.
bool setUpBrowseColumns(VORA_Table* table, const QStringList& fields = {});

// A lookup column whose expression is an aggregate ("COUNT(...)"): shown,
// but neither searchable nor sortable.
bool isCountColumn(const VORA_Field* field);
// A lookup column read from another table through its join.
bool isJoinedColumn(const VORA_Field* field);

// Width in pixels of the field's grid column: 7 pixels a character, enough
// for the longest item caption, the declared grid size, or else the larger of
// name, caption, length and mask.
int gridColumnWidth(const VORA_Field* field);
// The widest text the column must show whole, for the grid to measure in its
// own font: the longest item caption, else as many digits as the column
// needs characters.
QString gridColumnSample(const VORA_Field* field);

// Orders the page query by the searchable column at the given position
// (counted from 1): a joined column by its other table's column, an own
// column by the table name and the upper-cased field name; descending turns
// the whole order round.  The caller then searches again, which returns to
// page 1.
void orderByColumn(VORA_Table* table, int position, bool descending = false);
