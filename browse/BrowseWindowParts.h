#pragma once
// What the browse window's layout and its commands share: the names of the
// controls the commands read back, the arguments the window was opened with
// (for the extra buttons' hooks), the status line, and the header click.
#include <QHash>
#include <QString>

class VORA_Table;

namespace browsewindow {

inline const QString kGrid = QStringLiteral("Table_Grid");
// The controls the browse reads back, named once.
inline const QString kPageBox = QStringLiteral("Grid_tbox_Page");
inline const QString kSearchField = QStringLiteral("Combo_Search_Field");
inline const QString kSearchCondition = QStringLiteral("Combo_Search_Condition");
inline const QString kSearchBox = QStringLiteral("TextBox_Grid_Search_For");   // a typed value
inline const QString kSearchChoice = QStringLiteral("Combo_Grid_Search_For");  // or one of the items
inline const QString kOrderCombo = QStringLiteral("Combo_OrderByField");
inline const QString kSpinner = QStringLiteral("Grid_Spinner");       // rows a page
inline const QString kFindBox = QStringLiteral("TextBox_Grid_Find");  // the one box

// What the caller gave to VORA_GRID, kept for the extra buttons' hooks.
struct OpenedWith {
    QString orderField;
    int width = 0;
    int height = 0;
};
QHash<const VORA_Table*, OpenedWith>& openedWith();

QString statusText(bool selectMode);

// A click on a column's caption: the order by that column (turned round on
// a second click), read like every other browse read.
void orderByHeaderClick(VORA_Table* table, int column);

}  // namespace browsewindow
