#pragma once

// A browse opens as the user left it last time, in this run or an earlier
// one: rows per page, the order chosen and its direction, the column widths
// and the window's place (Remembered.h).

class VORA_Table;

// Kept while the browse window is still open, before it is released.
void rememberBrowseLayout(const VORA_Table* table);
// The position (from 1) among the searchable columns of the order the user
// chose last; 0 when none was kept or the column is gone.
int rememberedOrder(const VORA_Table* table);
// Whether that order was turned round (a second click on its caption).
bool rememberedDescending(const VORA_Table* table);
// Rows per page and column widths, once the grid and the spinner exist.
void restoreBrowseLayout(const VORA_Table* table);
