#pragma once

// What the program keeps between runs, in the user's own settings (QSettings
// under the program's name, ~/.config/Lumbrel/Lumbrel.conf on Linux): how a
// browse was left (rows per page, order, column widths) and the folders last
// used in the folder and picture dialogs.  A value never kept, or kept in a
// shape that no longer fits, reads as the caller's default.

#include <QString>

namespace platform {

int recallNumber(const QString& key, int fallback);
void rememberNumber(const QString& key, int value);
QString recallText(const QString& key);
void rememberText(const QString& key, const QString& value);

// The column widths of a grid, kept when its window closes and given back
// when it opens again with the same number of columns.
void rememberColumnWidths(const QString& window, const QString& grid, const QString& key);
void restoreColumnWidths(const QString& window, const QString& grid, const QString& key);

// The window opens where the user last left it: its place (and its size,
// when it can be resized) is kept when it closes after the user moved or
// resized it, and given back the next time it is shown, in this run or a
// later one, but only when its title bar would be on a screen there is now;
// else it opens where the program puts it.  Call before the window is shown.
void keepWindowPlace(const QString& window, const QString& key);

}  // namespace platform
