#pragma once

// The order a browse grid shows: a click on a column's caption, and Qt's sort
// indicator on the caption of the column in force.  Apart from Controls.h,
// which most of the program includes.

#include <QString>

#include <functional>

namespace platform {

// Runs the action on a click on a column's caption of the grid, with the
// column from 1.  The caption's indicator changes only by setGridSortIndicator.
void onGridHeaderClick(const QString& window, const QString& name,
                       std::function<void(int column)> action);
// The caption that shows the grid's order: column from 1 (0: none), in
// Qt's indicator for ascending or descending.
void setGridSortIndicator(const QString& window, const QString& name, int column, bool descending);

}  // namespace platform
