/*
 * Saves how a browse looks under keys made from the table's name, and reads it back when that
 * browse opens again. Saving reads the live controls, so it does nothing once the window is gone;
 * restoring writes into them, so they must exist by then.
 */
#include "browse/BrowseRemembered.h"

#include "browse/BrowseQuery.h"
#include "browse/BrowseWindowParts.h"
#include "framework/VoraTable.h"
#include "platform/Remembered.h"
#include "platform/Windows.h"

namespace {

using browsewindow::kGrid;
using browsewindow::kOrderCombo;
using browsewindow::kSpinner;
constexpr int kRowsPerPage = 100;

// For a table named ITEMS and the word Order this gives Browse/ITEMS/Order, so each table keeps
// its own layout.
QString keyOf(const VORA_Table* table, const char* what) {
    return QStringLiteral("Browse/") + table->_cTableName_ + QLatin1Char('/') + QLatin1String(what);
}

}  // namespace

void rememberBrowseLayout(const VORA_Table* table) {
    const QString& window = table->_Grid_Window;
    if (window.isEmpty() || !platform::isWindowDefined(window)) {
        return;
    }
    platform::rememberNumber(
        keyOf(table, "RowsPerPage"),
        int(platform::getProperty(window, kSpinner, QStringLiteral("Value")).toInt()));
    const int order =
        int(platform::getProperty(window, kOrderCombo, QStringLiteral("Value")).toInt());
    // The order is kept by field name, not by position, so it still finds its column when the list
    // changes. Outside 1 to the list's size nothing is written, and the order kept earlier stays.
    if (order >= 1 && order <= table->_Grid_aSearchField.size()) {
        platform::rememberText(keyOf(table, "Order"), table->_Grid_aSearchField.at(order - 1));
        const std::optional<BrowseOrder> typed = browseOrderOf(table);
        // An order text that has no typed value is kept as ascending.
        platform::rememberNumber(keyOf(table, "OrderDescending"), typed && typed->descending);
    }
    platform::rememberColumnWidths(window, kGrid, keyOf(table, "Columns"));
}

int rememberedOrder(const VORA_Table* table) {
    const QString field = platform::recallText(keyOf(table, "Order"));
    // A field no longer in the list gives -1 + 1 = 0, the same answer as nothing kept; the first
    // column gives 0 + 1 = 1.
    return field.isEmpty() ? 0 : int(table->_Grid_aSearchField.indexOf(field)) + 1;
}

bool rememberedDescending(const VORA_Table* table) {
    return platform::recallNumber(keyOf(table, "OrderDescending"), 0) != 0;
}

void restoreBrowseLayout(const VORA_Table* table) {
    const QString& window = table->_Grid_Window;
    platform::restoreColumnWidths(window, kGrid, keyOf(table, "Columns"));
    platform::keepWindowPlace(window, keyOf(table, "Place"));
    platform::setProperty(window, kSpinner, QStringLiteral("Value"),
                          platform::recallNumber(keyOf(table, "RowsPerPage"), kRowsPerPage));
}
