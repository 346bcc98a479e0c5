/*
 * Turns a record count, a page size and a wanted page into a clamped page, its row offset and the
 * state of the move buttons, and reads that page's rows. State lives in the table's _Grid_ fields:
 * a move stores the page it wants there, and loadPage corrects it against the count and writes
 * back what it really loaded. pageLoaded then turns those fields into display texts without
 * running a query.
 */
#include "browse/BrowsePaging.h"

#include <algorithm>
#include <limits>

#include "browse/BrowseQuery.h"
#include "framework/VoraTable.h"
#include "support/NumberMask.h"

namespace {

constexpr int kMinRowsPerPage = 10;
constexpr int kMaxRowsPerPage = 500;
constexpr int kDefaultRowsPerPage = 100;

qint64 storedTotalPages(const VORA_Table* table) {
    // Before any load the field is empty and reads as one page, so goToNextPage stays put.
    return std::max<qint64>(1, table->_Grid_nTotal_Pages.value_or(1));
}

}  // namespace

PageState computePageState(qint64 records, int rowsPerPage, qint64 currentPage) {
    PageState s;
    // At least 1, since the next line divides by it.
    const qint64 rows = std::max(1, rowsPerPage);
    // 201 records at 100 per page give 2 full pages plus 1 for the remainder, so 3; 0 records
    // still give 1.
    s.totalPages = std::max<qint64>(1, records / rows + (records % rows != 0 ? 1 : 0));
    s.page = std::clamp<qint64>(currentPage, 1, s.totalPages);
    // Uses the clamped page, so even the huge page number goToLastPage stores cannot overflow
    // here: page 3 at 100 rows starts at offset 200.
    s.offset = (s.page - 1) * rows;
    s.firstEnabled = s.previousEnabled = s.page > 1;
    s.nextEnabled = s.lastEnabled = s.page < s.totalPages;
    return s;
}

qint64 readPageNumber(const QString& typed) {
    QString text = typed;
    // Every dot goes, wherever it stands: "1.234" reads as 1234 and "12.5" as 125.
    text.remove(QLatin1Char('.'));
    text = text.trimmed();
    qsizetype i = 0;
    const bool negative = i < text.size() && text.at(i) == QLatin1Char('-');
    if (negative || (i < text.size() && text.at(i) == QLatin1Char('+'))) {
        ++i;
    }
    // Saturates: a page number that long is beyond the last page anyway.
    constexpr qint64 limit = std::numeric_limits<qint64>::max() / 10 - 9;
    qint64 number = 0;
    for (; i < text.size() && text.at(i).isDigit(); ++i) {
        // Below the limit, ten times the number plus a digit still fits in qint64; from there on
        // it stays pinned at the limit.
        number = number < limit ? number * 10 + text.at(i).digitValue() : limit;
    }
    return negative ? -number : number;
}

BrowsePage loadPage(VORA_Table* table, const QString& filter, std::optional<qint64> knownCount) {
    const qint64 records =
        std::max<qint64>(0, knownCount ? *knownCount : DOSELECT(table, filter, true).toInt());
    const int rows = table->_Grid_nRows_Per_Page.value_or(kDefaultRowsPerPage);
    const PageState s = computePageState(records, rows, table->_Grid_nPage_Current.value_or(1));
    // These fields must be set before the read: readBrowsePage composes its statement from
    // _Grid_nBegin and _Grid_nRows_Per_Page.
    table->_Grid_nRecords = records;
    table->_Grid_nRows_Per_Page = rows;
    table->_Grid_nTotal_Pages = s.totalPages;
    table->_Grid_nPage_Current = s.page;
    table->_Grid_nBegin = s.offset;

    // Page and count agree, so an empty result needs no page query.
    Value items = records > 0 ? readBrowsePage(table, filter, records) : Value(ValueList());
    // A failed page query returns no list and shows as zero rows, while the record count stays.
    table->_Grid_Items = items.isList() ? items : Value(ValueList());
    table->_Grid_cWhere = filter;
    return pageLoaded(table);
}

BrowsePage pageLoaded(const VORA_Table* table) {
    const qint64 records = table->_Grid_nRecords.value_or(0);
    const PageState s =
        computePageState(records, table->_Grid_nRows_Per_Page.value_or(kDefaultRowsPerPage),
                         table->_Grid_nPage_Current.value_or(1));
    BrowsePage page;
    page.recordsText = ZNTRIM(Value(records));
    page.pageText = ZNTRIM(Value(s.page));
    page.totalPagesText = ZNTRIM(Value(s.totalPages));
    page.firstEnabled = s.firstEnabled;
    page.previousEnabled = s.previousEnabled;
    page.nextEnabled = s.nextEnabled;
    page.lastEnabled = s.lastEnabled;
    page.rowCount = int(table->_Grid_Items.toList().size());
    return page;
}

void setRowsPerPage(VORA_Table* table, int rowsPerPage) {
    // Only the size changes here; the current page is clamped by the next load. With 250 records,
    // page 3 at 100 rows becomes page 1 at 500.
    table->_Grid_nRows_Per_Page = std::clamp(rowsPerPage, kMinRowsPerPage, kMaxRowsPerPage);
}

BrowsePage goToFirstPage(VORA_Table* table) {
    table->_Grid_nPage_Current = 1;
    // When the kept count no longer holds this passes nullopt, and loadPage counts again.
    return loadPage(table, table->_Grid_cWhere, keptBrowseCount(table));
}

std::optional<BrowsePage> goToPreviousPage(VORA_Table* table) {
    const qint64 page = table->_Grid_nPage_Current.value_or(1);
    if (page <= 1) {
        return std::nullopt;
    }
    table->_Grid_nPage_Current = page - 1;
    return loadPage(table, table->_Grid_cWhere, keptBrowseCount(table));
}

std::optional<BrowsePage> goToNextPage(VORA_Table* table) {
    const qint64 page = table->_Grid_nPage_Current.value_or(1);
    // Compares with the page count of the last load; loadPage clamps again if the count has
    // changed since.
    if (page >= storedTotalPages(table)) {
        return std::nullopt;
    }
    table->_Grid_nPage_Current = page + 1;
    return loadPage(table, table->_Grid_cWhere, keptBrowseCount(table));
}

BrowsePage goToLastPage(VORA_Table* table) {
    // The load clamps to the page count it finds, which stays right when the
    // rows per page changed since the last load.
    table->_Grid_nPage_Current = std::numeric_limits<qint64>::max();
    return loadPage(table, table->_Grid_cWhere, keptBrowseCount(table));
}

BrowsePage goToTypedPage(VORA_Table* table, const QString& typed) {
    // Above the page count, the load clamps it to the last page.
    table->_Grid_nPage_Current = std::max<qint64>(1, readPageNumber(typed));
    return loadPage(table, table->_Grid_cWhere, keptBrowseCount(table));
}
