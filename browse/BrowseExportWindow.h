#pragma once

// The browse's Export button: asks for the CSV file, writes every row of the
// search and order on show to it under a progress box with Cancel, and says
// how it went.

class VORA_Table;

void exportBrowseRows(VORA_Table* table);
