#pragma once

// Page arithmetic of a browse and the page moves.  Every move reloads the
// page under the filter of the current result, so paging stays inside a
// searched result.  What the window must show comes back as a BrowsePage.

#include <QString>

#include <optional>

class VORA_Table;

struct PageState {
    qint64 totalPages = 1;  // at least 1
    qint64 page = 1;        // clamped to 1..totalPages
    qint64 offset = 0;      // of the page's first row, from 0
    bool firstEnabled = false;
    bool previousEnabled = false;
    bool nextEnabled = false;
    bool lastEnabled = false;
};

// Pages of a result: the rounded-up quotient, at least one page.
PageState computePageState(qint64 records, int rowsPerPage, qint64 currentPage);

// A page number as typed: the display's thousands separators removed, blanks
// skipped, a leading minus counts, reading stops at the first non-digit; text
// without digits reads as 0.
qint64 readPageNumber(const QString& typed);

// What the window shows after a load.
struct BrowsePage {
    QString recordsText;     // "Grid_LABEL_TotalRecords"
    QString pageText;        // "Grid_tbox_Page"
    QString totalPagesText;  // "Grid_LABEL_TotalPage"
    bool firstEnabled = false;
    bool previousEnabled = false;
    bool nextEnabled = false;
    bool lastEnabled = false;
    int rowCount = 0;  // rows of _Grid_Items; the grid selects row 1 when any
};

// Counts the result under the filter, clamps the current page to the page
// count and reads that page into _Grid_Items.  Fills _Grid_nRecords,
// _Grid_nTotal_Pages, _Grid_nPage_Current, _Grid_nBegin and _Grid_cWhere.
// A failed query (already reported) reads as no records.
// A count the caller has just made under the same filter is not made again.
BrowsePage loadPage(VORA_Table* table, const QString& filter,
                    std::optional<qint64> knownCount = std::nullopt);

// What the window shows for the page loaded last (from the fields loadPage
// fills), without reading anything.
BrowsePage pageLoaded(const VORA_Table* table);

// The rows-per-page spinner's value, taking effect at the next load.
void setRowsPerPage(VORA_Table* table, int rowsPerPage);

// The moves load under _Grid_cWhere, showing the count the last load made
// while it still holds (keptBrowseCount).  Previous and next do nothing (no
// reload, nullopt) when already on the first or last page.
BrowsePage goToFirstPage(VORA_Table* table);
std::optional<BrowsePage> goToPreviousPage(VORA_Table* table);
std::optional<BrowsePage> goToNextPage(VORA_Table* table);
BrowsePage goToLastPage(VORA_Table* table);
// The page typed into the page box, clamped to 1..the page count.
BrowsePage goToTypedPage(VORA_Table* table, const QString& typed);
