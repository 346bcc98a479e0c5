/*
 * Turns a click on a grid caption into an ordered search, translating between grid columns and
 * searchable columns by field name, ignoring case. A click first moves the order combo, then sets
 * the order, redraws the indicator and runs the search. The combo's value serves as the current
 * position, so it must be right before the indicator is drawn. A static set marks the tables whose
 * combo is being moved from here.
 */
#include "browse/BrowseHeaderOrder.h"

#include <QSet>

#include "browse/BrowseColumns.h"
#include "browse/BrowseFilter.h"
#include "browse/BrowseQuery.h"
#include "browse/BrowseWindow.h"
#include "browse/BrowseWindowParts.h"
#include "framework/VoraTable.h"
#include "platform/GridOrder.h"
#include "platform/Windows.h"

namespace {

using browsewindow::kGrid;
using browsewindow::kOrderCombo;

QSet<const VORA_Table*>& followingHeader() {
    static QSet<const VORA_Table*> tables;
    return tables;
}

int orderPosition(const VORA_Table* table) {
    return int(
        platform::getProperty(table->_Grid_Window, kOrderCombo, QStringLiteral("Value")).toInt());
}

// The position (from 1) of a field among the searchable columns; 0 none.
int searchPositionOf(const VORA_Table* table, const QString& name) {
    for (int i = 0; i < table->_Grid_aSearchField.size(); ++i) {
        if (table->_Grid_aSearchField.at(i).compare(name, Qt::CaseInsensitive) == 0) {
            return i + 1;
        }
    }
    return 0;
}

// The grid column (from 1) of the searchable column at a position; 0 none.
int gridColumnOf(const VORA_Table* table, int searchPosition) {
    // Position 0 or one past the end gives an empty name, which the loop refuses to match, so the
    // result is 0.
    const QString name = table->_Grid_aSearchField.value(searchPosition - 1);
    for (int i = 0; i < table->_Grid_aFieldName.size(); ++i) {
        if (!name.isEmpty() &&
            table->_Grid_aFieldName.at(i).compare(name, Qt::CaseInsensitive) == 0) {
            return i + 1;
        }
    }
    return 0;
}

}  // namespace

void showSortIndicator(const VORA_Table* table) {
    const std::optional<BrowseOrder> order = browseOrderOf(table);
    platform::setGridSortIndicator(table->_Grid_Window, kGrid,
                                   order ? gridColumnOf(table, orderPosition(table)) : 0,
                                   order && order->descending);
}

void orderAndSearch(VORA_Table* table, int searchPosition, bool descending) {
    orderByColumn(table, searchPosition, descending);
    showSortIndicator(table);
    // Declared before the search and alive until the function returns, so the scope covers the
    // whole call.
    const OrderChangeScope orderChange(table);
    OPER_TABLE(table, QStringLiteral("Search"));
}

void orderByHeader(VORA_Table* table, int column) {
    const int searchPosition = searchPositionOf(table, table->_Grid_aFieldName.value(column - 1));
    if (searchPosition == 0) {
        return;
    }
    const std::optional<BrowseOrder> order = browseOrderOf(table);
    const bool same = searchPosition == orderPosition(table);
    // Clicking column 2 while it is ascending gives descending, and again gives ascending; a
    // different column starts ascending.
    const bool descending = same && order && !order->descending;
    if (!same) {
        followingHeader().insert(table);
        platform::setProperty(table->_Grid_Window, kOrderCombo, QStringLiteral("Value"),
                              searchPosition);
        // The mark covers only the combo's change, so later changes by the user are not taken for
        // a click.
        followingHeader().remove(table);
    }
    orderAndSearch(table, searchPosition, descending);
}

bool orderComboFollowsHeader(const VORA_Table* table) {
    return followingHeader().contains(table);
}
