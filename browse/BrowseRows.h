#pragma once

// Reading the page on show: the text of a grid cell and the condition that
// identifies a row's record.

#include <QString>

#include "support/Value.h"

class VORA_Table;

// Text of the cell at row and column (both counted from 1) of _Grid_Items:
// the column field's show-on-grid hook, or the display text with the column's
// mask and items; trailing blanks removed.  Empty outside the page.
QString gridCellText(const VORA_Table* table, int row, int column);
// The same text for a row read outside the page (an export).
QString gridCellText(const VORA_Table* table, const ValueList& cells, int column);

// The key condition of a page row (counted from 1): each key column of the
// grid as Name=literal, joined by " and ", names unqualified.  Empty outside
// the page.
QString rowKeyCondition(const VORA_Table* table, int row);
