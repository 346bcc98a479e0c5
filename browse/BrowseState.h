#pragma once

// The end of a browse: its state on the table is cleared, which is also what
// lets the table's browse open again.

class VORA_Table;

// Records whether a row was chosen (_Grid_lSucess, readable after the close),
// empties the window names and sets the rest of the browse state to null;
// a count kept for page moves ends with it where nothing vouches for it.
void clearBrowseState(VORA_Table* table, bool chosen);
