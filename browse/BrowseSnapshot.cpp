/*
 * Copies eight fields of the table that describe the page on show, and writes the same eight back
 * on restore. The filter and order are kept as texts only, and the window's controls are left for
 * the caller to redraw.
 */
#include "browse/BrowseSnapshot.h"

#include "framework/VoraTable.h"

BrowseSnapshot::BrowseSnapshot(const VORA_Table* table)
    : items_(table->_Grid_Items),
      records_(table->_Grid_nRecords),
      begin_(table->_Grid_nBegin),
      rowsPerPage_(table->_Grid_nRows_Per_Page),
      totalPages_(table->_Grid_nTotal_Pages),
      page_(table->_Grid_nPage_Current),
      where_(table->_Grid_cWhere),
      orderBy_(table->_Grid_cOrderBy) {}

void BrowseSnapshot::restore(VORA_Table* table) const {
    table->_Grid_Items = items_;
    table->_Grid_nRecords = records_;
    table->_Grid_nBegin = begin_;
    table->_Grid_nRows_Per_Page = rowsPerPage_;
    table->_Grid_nTotal_Pages = totalPages_;
    table->_Grid_nPage_Current = page_;
    table->_Grid_cWhere = where_;
    table->_Grid_cOrderBy = orderBy_;
}
