#pragma once

// The browse window of one table: header pane, record toolbar, the paged
// virtual grid, page controls, search controls and the rows-per-page spinner,
// in normal mode (maintain the table) or select mode (choose one record).

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class VORA_Table;

// An extra toolbar button's action: it receives the table (with the selected
// record loaded into its fields), the order field, the width and height the
// browse was opened with, and the button's picture name.
using ExtraButtonHook = std::function<void(VORA_Table*, const QString& orderField, int width,
                                           int height, const QString& picture)>;

struct ExtraButton {
    QString name;
    QString caption;
    QString picture;
    ExtraButtonHook hook;
};

// The browse's arguments after the table, in their order.  Width and height
// default to the active window's; the colour scheme to 1.
struct GridDecl {
    QStringList fields{};  // replaces the fields' own grid flags when given
    QString orderField{};
    std::optional<int> width{};
    std::optional<int> height{};
    std::optional<int> colourScheme{};
    QString picture{};
    bool selectMode = false;
    QList<ExtraButton> extraButtons{};
};

// Opens the browse modally and returns when it has been closed.  In select
// mode the table's _Grid_lSucess then tells whether a record was chosen (and
// its values are in the table's fields).
void VORA_GRID(VORA_Table* table, const GridDecl& decl);
void VORA_GRID(const QString& tableName, const GridDecl& decl);

// Every command of a browse window: "Insert", "Edit", "Delete", "Consult",
// "Print", "Search", "Refresh", "Filter" and "º" (an extra button).  Returns
// the filter text for "Filter", else an empty text.
QString OPER_TABLE(VORA_Table* table, const QString& operation,
                   const ExtraButtonHook& hook = ExtraButtonHook(),
                   const QString& orderField = QString(), int width = 0, int height = 0,
                   const QString& picture = QString());

// Closes the browse; chosen tells a select-mode caller that a record was chosen.
void GRID_DESTROY(VORA_Table* table, bool chosen = false);

// The page logic bound to the window's controls: load the current page
// under a filter, the page moves, the rows-per-page spinner, the order combo
// and the search value entry that suits the chosen search column.
void MOUNTGRID(VORA_Table* table, const QString& filter);
void GRID_GOTOFIRSTPAGE(VORA_Table* table);
void GRID_GOTOPREVIOUSPAGE(VORA_Table* table);
void GRID_GOTONEXTPAGE(VORA_Table* table);
void GRID_GOTOLASTPAGE(VORA_Table* table);
void GRID_GOTONUMBERPAGE(VORA_Table* table);
void GRID_CHANGESPINNERROWPERPAGE(VORA_Table* table);
void GRID_ORDERBYFIELD(VORA_Table* table);
// The one box ("TextBox_Grid_Find"): page 1 of the rows its words find.
void GRID_FIND(VORA_Table* table);
void GRID_FIELDENTRYFILTER(VORA_Table* table);

// The two row colours (even rows, odd rows) of a colour scheme; schemes
// outside 1..7 are scheme 1.
struct RowColours {
    unsigned evenRgb;
    unsigned oddRgb;
};
RowColours gridRowColours(std::optional<int> scheme);
