#pragma once

// The order of a browse as its grid shows it: a click on a column's caption
// orders by that column, a second click turns the order round, Qt's sort
// indicator shows the column and direction in force, and the order combo
// follows.

class VORA_Table;

// The order by the searchable column at the position (from 1) in the given
// direction, shown on the grid, and page 1 searched again under it.
void orderAndSearch(VORA_Table* table, int searchPosition, bool descending);
// A click on the grid's caption of the column (from 1).  A column that is
// not searchable (a count) is not ordered by.
void orderByHeader(VORA_Table* table, int column);
// The sort indicator for the order in force.
void showSortIndicator(const VORA_Table* table);
// True while a caption click moves the order combo: its change must not
// order again, ascending.
bool orderComboFollowsHeader(const VORA_Table* table);
