#include "browse/BrowseState.h"

#include "browse/BrowseQuery.h"
#include "framework/VoraTable.h"

void clearBrowseState(VORA_Table* table, bool chosen) {
    endKeptBrowseCount(table);
    table->_Grid_lSucess = chosen;
    table->_Grid_Window = QStringLiteral("");
    table->_Grid_SplitChild = QStringLiteral("");
    table->_Grid_nScreenWidth.reset();
    table->_Grid_nScreenHeight.reset();
    table->_Grid_cQueryFields = QString();
    table->_Grid_aGridFields.clear();
    table->_Grid_aFieldHeader.clear();
    table->_Grid_aFieldName.clear();
    table->_Grid_Items = Value();
    table->_Grid_cOrderBy = QString();
    table->_Grid_Icone_Option = QString();
    table->_Grid_nRows_Per_Page.reset();
    table->_Grid_nRecords.reset();
    table->_Grid_nTotal_Pages.reset();
    table->_Grid_nPage_Current.reset();
    table->_Grid_nBegin.reset();
    table->_Grid_SelectFrom = QString();
    table->_Grid_cWhere = QString();
    table->_Grid_aSearchHeader.clear();
    table->_Grid_aSearchField.clear();
    table->_Grid_aSelectOnGrid.clear();
    // Also dropped with the window: the row colour hook, the caller's cargo
    // and the grouping of the last page, none of which outlives the browse.
    table->_Grid_bColorGrid = nullptr;
    table->_Grid_Cargo = Value();
    table->_Grid_GroupBy = QString();
}
