#include "browse/BrowseWindow.h"

#include <QHash>

#include "browse/BrowseColumns.h"
#include "browse/BrowseExportWindow.h"
#include "browse/BrowseFilter.h"
#include "browse/BrowseHeaderOrder.h"
#include "browse/BrowsePaging.h"
#include "browse/BrowseQuery.h"
#include "browse/BrowseRemembered.h"
#include "browse/BrowseRows.h"
#include "browse/BrowseSnapshot.h"
#include "browse/BrowseState.h"
#include "forms/FormWindow.h"
#include "framework/QueryLayer.h"
#include "framework/SqlValue.h"
#include "framework/Vora.h"
#include "framework/WriteAccess.h"
#include "platform/BusyCursor.h"
#include "platform/Controls.h"
#include "platform/GridOrder.h"
#include "support/Messages.h"
#include "platform/Windows.h"
#include "print/PrintDialog.h"
#include "platform/WindowGuard.h"

namespace {

const QString kGrid = QStringLiteral("Table_Grid");
// The controls the browse reads back, named once.
const QString kPageBox = QStringLiteral("Grid_tbox_Page");
const QString kSearchField = QStringLiteral("Combo_Search_Field");
const QString kSearchCondition = QStringLiteral("Combo_Search_Condition");
const QString kSearchBox = QStringLiteral("TextBox_Grid_Search_For");   // a typed value
const QString kSearchChoice = QStringLiteral("Combo_Grid_Search_For");  // or one of the items
const QString kOrderCombo = QStringLiteral("Combo_OrderByField");
const QString kFindBox = QStringLiteral("TextBox_Grid_Find");  // the one box
const QColor kBlue(0, 0, 255);
const QColor kCream(255, 255, 200);
const QColor kHeaderBlue(32, 91, 164);

// What the caller gave to VORA_GRID, kept for the extra buttons' hooks.
struct OpenedWith {
    QString orderField;
    int width = 0;
    int height = 0;
};
QHash<const VORA_Table*, OpenedWith>& openedWith() {
    static QHash<const VORA_Table*, OpenedWith> map;
    return map;
}

QString windowNameFor(const VORA_Table* table) {
    return QStringLiteral("Win_Grid_") +
           QString(table->_cTableName_).replace(QLatin1Char(' '), QLatin1Char('_'));
}

Value property(const VORA_Table* table, const QString& control, const QString& name) {
    return platform::getProperty(table->_Grid_Window, control, name);
}

void setProperty(const VORA_Table* table, const QString& control, const QString& name,
                 const Value& value) {
    platform::setProperty(table->_Grid_Window, control, name, value);
}

int position(const VORA_Table* table, const QString& combo) {
    return int(property(table, combo, QStringLiteral("Value")).toInt());
}

void setPageButtons(const VORA_Table* table, bool first, bool previous, bool next, bool last) {
    setProperty(table, QStringLiteral("Grid_First"), QStringLiteral("Enabled"), first);
    setProperty(table, QStringLiteral("Grid_Prev"), QStringLiteral("Enabled"), previous);
    setProperty(table, QStringLiteral("Grid_Next"), QStringLiteral("Enabled"), next);
    setProperty(table, QStringLiteral("Grid_Last"), QStringLiteral("Enabled"), last);
}

// Writes a loaded page into the window's controls.
void showPage(const VORA_Table* table, const BrowsePage& page) {
    const QString& window = table->_Grid_Window;
    setPageButtons(table, page.firstEnabled, page.previousEnabled, page.nextEnabled,
                   page.lastEnabled);
    setProperty(table, QStringLiteral("Grid_LABEL_TotalRecords"), QStringLiteral("Value"),
                page.recordsText);
    setProperty(table, kPageBox, QStringLiteral("Value"), page.pageText);
    setProperty(table, QStringLiteral("Grid_LABEL_TotalPage"), QStringLiteral("Value"),
                page.totalPagesText);
    setProperty(table, kGrid, QStringLiteral("ItemCount"), page.rowCount);
    if (page.rowCount > 0) {
        setProperty(table, kGrid, QStringLiteral("Value"), 1);
    }
    platform::refreshControl(window, kGrid);
    if (page.rowCount > 0) {
        platform::setFocus(window, kGrid);
    }
}

// A read of the browse, under the busy cursor.  When the user cancels it,
// the browse shows again what it showed before, with the same row chosen.
class BrowseRead {
public:
    explicit BrowseRead(VORA_Table* table)
        : table_(table),
          before_(table),
          selected_(int(platform::getProperty(table->_Grid_Window, kGrid, QStringLiteral("Value"))
                            .toInt())) {}
    ~BrowseRead() {
        if (!cancel_.cancelled()) {
            return;
        }
        before_.restore(table_);
        const BrowsePage page = pageLoaded(table_);
        showPage(table_, page);
        if (selected_ >= 1 && selected_ <= page.rowCount) {
            platform::setProperty(table_->_Grid_Window, kGrid, QStringLiteral("Value"), selected_);
        }
    }
    BrowseRead(const BrowseRead&) = delete;
    BrowseRead& operator=(const BrowseRead&) = delete;

private:
    VORA_Table* table_;
    const platform::BusyCursor busy_;
    const BrowseSnapshot before_;
    const int selected_;
    const vora::CancelScope cancel_;
};

// Empties the grid and disables the page moves before a load, so nothing
// stale shows while the queries run.
void clearPage(const VORA_Table* table) {
    platform::deleteAllItems(table->_Grid_Window, kGrid);
    setPageButtons(table, false, false, false, false);
}

void readSpinner(VORA_Table* table) {
    setRowsPerPage(
        table,
        int(property(table, QStringLiteral("Grid_Spinner"), QStringLiteral("Value")).toInt()));
}

// The search value the controls hold: the text box's text, or the chosen
// item's position when the column offers items.
Value searchValue(const VORA_Table* table) {
    if (property(table, kSearchBox, QStringLiteral("Visible")).toBool()) {
        return property(table, kSearchBox, QStringLiteral("Value"));
    }
    return Value(position(table, kSearchChoice));
}

QString statusText(bool selectMode) {
    return QStringLiteral(" use double Click or <Enter> on a table row To ") +
           (selectMode ? QStringLiteral("SELECT") : QStringLiteral("UPDATE")) +
           QStringLiteral(", <Esc> to Exit");
}

// After a form has written: the current page again, under the search the
// controls describe (or without one when it now matches nothing), with the
// edited row selected again.
void reloadAfterWrite(VORA_Table* table, bool edited, int selected) {
    const BrowseRead read(table);
    const QString filter = OPER_TABLE(table, QStringLiteral("Filter"));
    QString used;
    std::optional<qint64> count;
    if (!filter.isEmpty()) {
        count = qint64(SQL2VALUE(DOSELECT(table, filter, true), QStringLiteral("N")).toInt());
        if (*count > 0) {
            used = filter;
        } else {
            count.reset();
        }
    }
    clearPage(table);
    readSpinner(table);
    const BrowsePage page = loadPage(table, used, count);
    showPage(table, page);
    if (edited && selected >= 1 && selected <= page.rowCount) {
        setProperty(table, kGrid, QStringLiteral("Value"), selected);
    }
    table->_Grid_lReGrid = false;
}

// Loads the record of the chosen row into the fields.  One that another user
// deleted since the page was read is said so, and the page shown again.
bool readRecord(VORA_Table* table, const QString& key, int selected) {
    if (DB_OPERATION(QStringLiteral("Read"), table, key)) {
        return true;
    }
    if (DB_STOREDRECORD(table, key) == StoredRecord::Gone) {
        platform::MsgExclamation(
            QStringLiteral("This record no longer exists: another user deleted it.\n"
                           "The list is shown again as it is now."),
            table->_cDescription_);
        reloadAfterWrite(table, false, selected);
    }
    return false;
}

}  // namespace

void MOUNTGRID(VORA_Table* table, const QString& filter) {
    const BrowseRead read(table);
    clearPage(table);
    readSpinner(table);
    showPage(table, loadPage(table, filter));
}

void GRID_GOTOFIRSTPAGE(VORA_Table* table) {
    const BrowseRead read(table);
    clearPage(table);
    readSpinner(table);
    showPage(table, goToFirstPage(table));
}

void GRID_GOTOPREVIOUSPAGE(VORA_Table* table) {
    const BrowseRead read(table);
    readSpinner(table);
    if (const auto page = goToPreviousPage(table)) {
        showPage(table, *page);
    }
}

void GRID_GOTONEXTPAGE(VORA_Table* table) {
    const BrowseRead read(table);
    readSpinner(table);
    if (const auto page = goToNextPage(table)) {
        showPage(table, *page);
    }
}

void GRID_GOTOLASTPAGE(VORA_Table* table) {
    const BrowseRead read(table);
    clearPage(table);
    readSpinner(table);
    showPage(table, goToLastPage(table));
}

void GRID_GOTONUMBERPAGE(VORA_Table* table) {
    const BrowseRead read(table);
    readSpinner(table);
    const QString typed = property(table, kPageBox, QStringLiteral("Value")).toText();
    clearPage(table);
    showPage(table, goToTypedPage(table, typed));
}

void GRID_CHANGESPINNERROWPERPAGE(VORA_Table* table) {
    readSpinner(table);
}

void GRID_FIELDENTRYFILTER(VORA_Table* table) {
    const int pos = position(table, kSearchField);
    if (pos < 1 || pos > table->_Grid_aSearchField.size()) {
        return;
    }
    VORA_Field* field = table->Field(table->_Grid_aSearchField.at(pos - 1));
    const QString& window = table->_Grid_Window;
    const QString box = kSearchBox;
    const QString combo = kSearchChoice;
    if (field && !field->_aItems_.isEmpty()) {
        platform::setProperty(window, box, QStringLiteral("Visible"), false);
        platform::setProperty(window, combo, QStringLiteral("Items"), Value(field->_aItems_));
        platform::setProperty(window, combo, QStringLiteral("Value"), 1);
        platform::setProperty(window, combo, QStringLiteral("Visible"), true);
    } else {
        platform::setProperty(window, combo, QStringLiteral("Visible"), false);
        platform::setProperty(window, combo, QStringLiteral("Items"), Value(QStringList()));
        platform::setProperty(window, box, QStringLiteral("Visible"), true);
    }
}

void GRID_FIND(VORA_Table* table) {
    const BrowseRead read(table);
    clearPage(table);
    readSpinner(table);
    const SearchOutcome outcome =
        applyFind(table, property(table, kFindBox, QStringLiteral("Value")).toText());
    if (outcome.clearSearchText) {
        setProperty(table, kFindBox, QStringLiteral("Value"), QStringLiteral(""));
    }
    showPage(table, outcome.page);
}

void GRID_ORDERBYFIELD(VORA_Table* table) {
    if (orderComboFollowsHeader(table)) {
        return;
    }
    const BrowseRead read(table);  // a cancelled read keeps the order on show too
    orderAndSearch(table, position(table, kOrderCombo), false);
}

RowColours gridRowColours(std::optional<int> scheme) {
    static const RowColours schemes[] = {
        {qRgb(147, 220, 255), qRgb(198, 236, 255)}, {qRgb(255, 224, 193), qRgb(255, 202, 149)},
        {qRgb(255, 145, 255), qRgb(255, 196, 255)}, {qRgb(170, 170, 255), qRgb(206, 207, 244)},
        {qRgb(213, 255, 223), qRgb(125, 255, 158)}, {qRgb(255, 255, 159), qRgb(255, 255, 245)},
        {qRgb(128, 128, 128), qRgb(192, 192, 192)},
    };
    const int n = scheme.value_or(1);
    return schemes[n >= 2 && n <= 7 ? n - 1 : 0];
}

QString OPER_TABLE(VORA_Table* table, const QString& operation, const ExtraButtonHook& hook,
                   const QString& orderField, int width, int height, const QString& picture) {
    if (!table || table->_Grid_Window.isEmpty()) {
        return QString();
    }
    const int selected = int(property(table, kGrid, QStringLiteral("Value")).toInt());
    const bool isExtra = operation == QStringLiteral("º");
    const bool hasRows = property(table, kGrid, QStringLiteral("ItemCount")).toInt() > 0 &&
                         !table->_Grid_Items.toList().isEmpty();

    if ((operation == QLatin1String("Edit") || operation == QLatin1String("Search") ||
         operation == QLatin1String("Print") || isExtra) &&
        !hasRows) {
        platform::MsgExclamation(QStringLiteral("No Records"));
        return QString();
    }
    if (operation == QLatin1String("Print")) {
        // The listing is what the browse shows: the search last applied and
        // the order on show, not a search still being typed or chosen in the
        // controls.  The browse stays dimmed while the dialog is open.
        const QString filter = table->_Grid_cWhere;
        EVAL_MYWINPROCESS([&] {
            VORA_PRINT(table, filter, listingOrderBy(table), table->_Grid_nScreenWidth,
                       table->_Grid_nScreenHeight, table->_Grid_Icone_Option);
        });
        return QString();
    }
    if (operation == QLatin1String("Filter")) {
        return composeFilter(table, position(table, kSearchField),
                             position(table, kSearchCondition), searchValue(table));
    }
    if (operation == QLatin1String("Search") || operation == QLatin1String("Refresh")) {
        const BrowseRead read(table);
        clearPage(table);
        readSpinner(table);
        const SearchOutcome outcome =
            applySearch(table, position(table, kSearchField), position(table, kSearchCondition),
                        searchValue(table));
        if (outcome.clearSearchText) {
            setProperty(table, kSearchBox, QStringLiteral("Value"), QStringLiteral(""));
        }
        showPage(table, outcome.page);
        return QString();
    }
    const bool isForm = operation == QLatin1String("Insert") ||
                        operation == QLatin1String("Edit") || operation == QLatin1String("Delete");
    if (isForm && !VORA_CANWRITE(VORA_SERVER(), operation)) {
        return QString();
    }
    if (operation == QLatin1String("Insert")) {
        DB_OPERATION(QStringLiteral("Start"), table);
    }
    if (operation == QLatin1String("Consult") || operation == QLatin1String("Edit") ||
        operation == QLatin1String("Delete") || isExtra) {
        if (selected < 1 || selected > table->_Grid_Items.toList().size()) {
            platform::MsgExclamation(QStringLiteral("Select a Record"));
            return QString();
        }
        if (!readRecord(table, rowKeyCondition(table, selected), selected)) {
            return QString();
        }
        if (operation == QLatin1String("Consult")) {
            GRID_DESTROY(table, true);
        } else if (isExtra && hook) {
            EVAL_MYWINPROCESS([&] { hook(table, orderField, width, height, picture); });
        }
    }
    if (isForm) {
        const QString key =
            operation == QLatin1String("Insert") ? QString() : rowKeyCondition(table, selected);
        Value result;
        do {
            result = EVAL_MYWINPROCESS([&] {
                return VORA_FORM(table, operation, table->_Grid_nScreenWidth,
                                 table->_Grid_nScreenHeight, table->_Grid_Icone_Option);
            });
            // Asked to show another user's version of the record: the form
            // opens again on it, as stored now.
        } while (result.toText() == QLatin1String("Reload") && !table->_Grid_Window.isEmpty() &&
                 readRecord(table, key, selected));
        // The form may have closed the browse's program down; only a browse
        // still open reloads.
        if (table->_Grid_lReGrid && !table->_Grid_Window.isEmpty()) {
            reloadAfterWrite(table, result.toText() == QLatin1String("Edit"), selected);
        }
    }
    return QString();
}

void GRID_DESTROY(VORA_Table* table, bool chosen) {
    if (!table) {
        return;
    }
    const QString window = table->_Grid_Window;
    rememberBrowseLayout(table);
    openedWith().remove(table);
    clearBrowseState(table, chosen);
    platform::releaseWindow(window);
}

void VORA_GRID(const QString& tableName, const GridDecl& decl) {
    VORA* server = VORA_SERVER();
    if (VORA_Table* table = server ? server->Get_oTable(tableName) : nullptr) {
        VORA_GRID(table, decl);
    }
}

namespace {

// The header pane and the record toolbar, in the split box across the top.
void defineTopBands(VORA_Table* table, const GridDecl& decl, int w, const QString& picture,
                    bool selectMode) {
    const QString& window = table->_Grid_Window;
    const QString& pane = table->_Grid_SplitChild;
    platform::defineSplitBox(window);
    platform::defineSplitChild(window, pane, {.width = w - 50, .height = 80});
    if (!picture.isEmpty()) {
        platform::defineImage(pane, QStringLiteral("Grid_Icone_Child"),
                              {.at = {.col = 3, .row = 3, .width = 70, .height = 70},
                               .picture = picture,
                               .fit = platform::PictureFit::Stretch,
                               .transparent = true});
    }
    platform::defineLabel(pane, QStringLiteral("Grid_Label_Child"),
                          {.at = {.col = 85, .row = 30, .width = w - 150, .height = 70},
                           .caption = table->_cDescription_ +
                                      (selectMode ? QStringLiteral(" (Consulting)") : QString()),
                           .font = {.name = QStringLiteral("verdana"), .size = 14, .bold = true}});

    QList<platform::ToolButtonDef> buttons;
    buttons.append({.name = QStringLiteral("BTN_Insert"),
                    .caption = QStringLiteral("Insert"),
                    .picture = QStringLiteral("Record_Add"),
                    .action = [table] { OPER_TABLE(table, QStringLiteral("Insert")); }});
    if (!selectMode) {
        buttons.append({.name = QStringLiteral("BTN_Update"),
                        .caption = QStringLiteral("Edit"),
                        .picture = QStringLiteral("Record_Edit"),
                        .action = [table] { OPER_TABLE(table, QStringLiteral("Edit")); }});
        buttons.append({.name = QStringLiteral("BTN_Delete"),
                        .caption = QStringLiteral("Delete"),
                        .picture = QStringLiteral("Record_Delete"),
                        .action = [table] { OPER_TABLE(table, QStringLiteral("Delete")); }});
        buttons.append({.name = QStringLiteral("BTN_Print"),
                        .caption = QStringLiteral("Print"),
                        .picture = QStringLiteral("Grid_Print"),
                        .action = [table] { OPER_TABLE(table, QStringLiteral("Print")); }});
        buttons.append({.name = QStringLiteral("BTN_Export"),
                        .caption = QStringLiteral("Export"),
                        .picture = QStringLiteral("Grid_Export"),
                        .action = [table] { exportBrowseRows(table); }});
        for (const ExtraButton& extra : decl.extraButtons) {
            buttons.append({.name = extra.name,
                            .caption = extra.caption,
                            .picture = extra.picture,
                            .action = [table, extra] {
                                const OpenedWith args = openedWith().value(table);
                                OPER_TABLE(table, QStringLiteral("º"), extra.hook, args.orderField,
                                           args.width, args.height, extra.picture);
                            }});
        }
    }
    buttons.append({.name = QStringLiteral("BTN_Exit"),
                    .caption = QStringLiteral("Exit"),
                    .picture = QStringLiteral("Grid_Back"),
                    .action = [table] { GRID_DESTROY(table); }});
    platform::defineToolBar(window, QStringLiteral("Grid_ToolBar"),
                            {.buttonWidth = 80,
                             .buttonHeight = 100,
                             .pictureWidth = 64,
                             .pictureHeight = 64,
                             .flat = true,
                             .buttons = buttons});
}

void defineGridControl(VORA_Table* table, int w, int h, const RowColours& colours,
                       bool selectMode) {
    const QString& window = table->_Grid_Window;
    QList<int> widths;
    QStringList samples;
    for (const QString& name : table->_Grid_aFieldName) {
        widths.append(gridColumnWidth(table->Field(name)));
        samples.append(gridColumnSample(table->Field(name)));
    }
    platform::defineGrid(
        window, kGrid,
        {.at = {.col = 5, .row = 100, .width = w - 15, .height = h - 335},
         .headers = table->_Grid_aFieldHeader,
         .widths = widths,
         .samples = samples,
         .font = {.name = QStringLiteral("Courier New"), .size = 10},
         .backColor = QColor(255, 255, 225),
         .evenRowColour = QColor::fromRgb(colours.evenRgb),
         .oddRowColour = QColor::fromRgb(colours.oddRgb),
         .toolTip = statusText(selectMode),
         .cellText = [table](int row, int column) { return gridCellText(table, row, column); },
         .onActivate =
             [table, selectMode] {
                 OPER_TABLE(table, selectMode ? QStringLiteral("Consult") : QStringLiteral("Edit"));
             }});
    platform::onGridHeaderClick(window, kGrid,
                                [table](int column) {
                                    const BrowseRead read(table);
                                    orderByHeader(table, column);
                                });
    if (!selectMode) {
        platform::defineContextMenu(window, kGrid,
                                    {{QStringLiteral("Insert"), QStringLiteral("Record_Add"),
                                      [table] { OPER_TABLE(table, QStringLiteral("Insert")); }},
                                     {QStringLiteral("Edit"), QStringLiteral("Record_Edit"),
                                      [table] { OPER_TABLE(table, QStringLiteral("Edit")); }},
                                     {QStringLiteral("Delete"), QStringLiteral("Record_Delete"),
                                      [table] { OPER_TABLE(table, QStringLiteral("Delete")); }},
                                     {QStringLiteral("Refresh"), QStringLiteral("Grid_Refresh"),
                                      [table] { OPER_TABLE(table, QStringLiteral("Refresh")); }}});
    }
}

platform::LabelDef creamLabel(platform::Place at, platform::Align align = platform::Align::Left) {
    return {.at = at,
            .font = {.name = QStringLiteral("verdana"), .size = 10},
            .fontColor = kBlue,
            .backColor = kCream,
            .align = align};
}

platform::LabelDef plainLabel(platform::Place at, const QString& caption,
                              platform::Align align = platform::Align::Left) {
    return {.at = at,
            .caption = caption,
            .font = {.name = QStringLiteral("verdana"), .size = 10},
            .align = align};
}

platform::LabelDef headerLabel(platform::Place at, const QString& caption) {
    return {.at = at,
            .caption = caption,
            .font = {.name = QStringLiteral("verdana"), .bold = true},
            .fontColor = kHeaderBlue};
}

// Page counters and moves, the order combo, the filters and the spinner.
void defineBottomControls(VORA_Table* table, int w, int h, int orderPos) {
    const QString& window = table->_Grid_Window;
    const int r1 = h - 225;
    const int r2 = r1 + 30;
    const int r3 = r2 + 40;
    const int r4 = r3 + 65;
    const platform::Font verdana10{.name = QStringLiteral("verdana"), .size = 10};
    const QString filterTip = QStringLiteral("Filter for Search");

    platform::defineLabel(window, QStringLiteral("Grid_LABEL_TotalRecords"),
                          creamLabel({10, r1, 120, 20}, platform::Align::Right));
    platform::defineLabel(window, QStringLiteral("Grid_TXT_TotalRecords"),
                          plainLabel({140, r1, 180, 20}, QStringLiteral("Records")));
    platform::defineLabel(window, QStringLiteral("Lbl_OrderByField"),
                          plainLabel({w - 710, r1, 180, 20}, QStringLiteral("Order by Field"),
                                     platform::Align::Right));
    platform::defineComboBox(window, kOrderCombo,
                             {.at = {w - 520, r1, 200, 0},
                              .items = table->_Grid_aSearchHeader,
                              .value = orderPos,
                              .font = verdana10,
                              .toolTip = QStringLiteral("Order by Field"),
                              .onChange = [table] { GRID_ORDERBYFIELD(table); }});
    platform::defineLabel(
        window, QStringLiteral("Grid_Label_Page"),
        plainLabel({w - 280, r1, 60, 20}, QStringLiteral("Page"), platform::Align::Right));
    platform::defineTextBox(window, kPageBox,
                            {.at = {w - 210, r1, 60, 20},
                             .font = verdana10,
                             .fontColor = kBlue,
                             .backColor = kCream,
                             .onEnter = [table] { GRID_GOTONUMBERPAGE(table); }});
    platform::defineLabel(window, QStringLiteral("Grid_Label_PageOf"),
                          plainLabel({w - 140, r1, 20, 20}, QStringLiteral("of")));
    platform::defineLabel(window, QStringLiteral("Grid_LABEL_TotalPage"),
                          creamLabel({w - 110, r1, 60, 20}));

    const struct {
        const char* name;
        int col;
        const char* picture;
        const char* tip;
        void (*move)(VORA_Table*);
    } moves[] = {
        {"Grid_First", w - 370, "Grid_PageFirst", "First Page", GRID_GOTOFIRSTPAGE},
        {"Grid_Prev", w - 280, "Grid_PagePrevious", "Previous Page", GRID_GOTOPREVIOUSPAGE},
        {"Grid_Next", w - 190, "Grid_PageNext", "Next Page", GRID_GOTONEXTPAGE},
        {"Grid_Last", w - 100, "Grid_PageLast", "Last Page", GRID_GOTOLASTPAGE},
    };
    for (const auto& move : moves) {
        platform::defineButton(window, QString::fromLatin1(move.name),
                               {.at = {move.col, r2, 75, 40},
                                .picture = QString::fromLatin1(move.picture),
                                .flat = true,
                                .toolTip = QString::fromLatin1(move.tip),
                                .onClick = [table, fn = move.move] { fn(table); }});
    }

    platform::defineFrame(window, QStringLiteral("Lbl_Search_Frame"),
                          {.at = {10, r3, w - 20, 10},
                           .caption = QStringLiteral(" Filters "),
                           .font = {.name = QStringLiteral("verdana"), .size = 12}});
    platform::defineLabel(window, QStringLiteral("Lbl_Search_Field"),
                          headerLabel({10, r3 + 20, 200, 20}, QStringLiteral("Field")));
    platform::defineComboBox(window, kSearchField,
                             {.at = {10, r3 + 35, 200, 0},
                              .items = table->_Grid_aSearchHeader,
                              .value = orderPos,
                              .font = verdana10,
                              .toolTip = filterTip,
                              .onChange = [table] { GRID_FIELDENTRYFILTER(table); }});
    platform::defineLabel(window, QStringLiteral("Lbl_Search_Condition"),
                          headerLabel({220, r3 + 20, 140, 20}, QStringLiteral("Condition")));
    platform::defineComboBox(window, kSearchCondition,
                             {.at = {220, r3 + 35, 140, 0},
                              .items = searchConditionCaptions(),
                              .value = 1,
                              .font = verdana10,
                              .toolTip = filterTip});
    platform::defineLabel(
        window, QStringLiteral("Lbl_Grid_Search_For"),
        headerLabel({370, r3 + 20, w - 465, 20}, QStringLiteral("The expression Filter")));
    platform::defineTextBox(window, kSearchBox,
                            {.at = {370, r3 + 35, w - 465, 0},
                             .font = verdana10,
                             .fontColor = kBlue,
                             .backColor = kCream,
                             .toolTip = filterTip,
                             .onEnter = [table] { OPER_TABLE(table, QStringLiteral("Search")); }});
    platform::setProperty(window, kSearchBox, QStringLiteral("Visible"), false);
    platform::defineComboBox(
        window, kSearchChoice,
        {.at = {370, r3 + 35, w - 465, 0}, .font = verdana10, .toolTip = filterTip});
    platform::setProperty(window, kSearchChoice, QStringLiteral("Visible"), false);

    platform::defineLabel(window, QStringLiteral("Lbl_Grid_Find"),
                          headerLabel({10, r4, 350, 20}, QStringLiteral("Find")));
    platform::defineTextBox(
        window, kFindBox,
        {.at = {10, r4 + 15, 350, 0},
         .font = verdana10,
         .fontColor = kBlue,
         .backColor = kCream,
         .toolTip = QStringLiteral("Words of a title, artist, album or composer, in any order"),
         .onEnter = [table] { GRID_FIND(table); }});
    platform::defineLabel(window, QStringLiteral("Grid_Label_Slider"),
                          headerLabel({370, r4, 200, 20}, QStringLiteral("Results per Page")));
    platform::defineSpinner(
        window, QStringLiteral("Grid_Spinner"),
        {.at = {370, r4 + 15, 60, 20},
         .minimum = 10,
         .maximum = 500,
         .step = 10,
         .value = 100,
         .fontColor = kBlue,
         .backColor = kCream,
         .toolTip = QStringLiteral("Number of Results per page: Standard 100 (medium), Minimum 10 "
                                   "(quickly), Maximum 500 (slow)"),
         .onChange = [table] { GRID_CHANGESPINNERROWPERPAGE(table); }});
    platform::defineButton(window, QStringLiteral("Btn_Search"),
                           {.at = {w - 85, r4 - 15, 75, 40},
                            .caption = QStringLiteral("Refresh Data Page"),
                            .multiLine = true,
                            .toolTip = QStringLiteral("Refresh Data Page under Filters"),
                            .onClick = [table] { OPER_TABLE(table, QStringLiteral("Search")); }});
}

}  // namespace

void VORA_GRID(VORA_Table* table, const GridDecl& decl) {
    if (!table) {
        return;
    }
    // The size to lay out for defaults to the window the browse is opened from.
    const QSize from = platform::callingWindowSize();
    const int width = decl.width.value_or(from.width());
    const int height = decl.height.value_or(from.height());

    if (table->_bBeforeGrid_ && !table->_bBeforeGrid_()) {
        return;
    }
    if (!table->_Grid_Window.isEmpty()) {
        platform::MsgExclamation(QStringLiteral("Grid Existing For Table!"));
        return;
    }
    const RowColours colours = gridRowColours(decl.colourScheme);
    if (!setUpBrowseColumns(table, decl.fields)) {
        return;
    }

    const QString window = windowNameFor(table);
    table->_Grid_Window = window;
    table->_Grid_SplitChild =
        QStringLiteral("Win_Grid_SplitChild_") +
        QString(table->_cTableName_).replace(QLatin1Char(' '), QLatin1Char('_'));
    table->_Grid_nScreenWidth = VORA_IDEALWIDTH(width);
    table->_Grid_nScreenHeight = VORA_IDEALHEIGHT(height);
    table->_Grid_Icone_Option = decl.picture;
    table->_Grid_lSucess = false;
    table->_Grid_lReGrid = false;
    table->_Grid_nRows_Per_Page = 100;
    table->_Grid_nPage_Current = 1;
    table->_Grid_cOrderBy = decl.orderField;
    openedWith().insert(table, {decl.orderField, width, height});

    const int w = *table->_Grid_nScreenWidth - 50;
    const int h = *table->_Grid_nScreenHeight - 50;
    // The order field is selected in the order and search combos (none when
    // it is not a searchable column); the order the user chose last time
    // comes first.
    int orderPos = 0;
    for (int i = 0; i < table->_Grid_aSearchField.size(); ++i) {
        if (table->_Grid_aSearchField.at(i).compare(decl.orderField, Qt::CaseInsensitive) == 0) {
            orderPos = i + 1;
            break;
        }
    }
    const int chosenOrder = rememberedOrder(table);
    const bool chosenDescending = chosenOrder > 0 && rememberedDescending(table);
    if (chosenOrder > 0 && (chosenOrder != orderPos || chosenDescending)) {
        orderPos = chosenOrder;
        orderByColumn(table, orderPos, chosenDescending);
    }

    platform::createWindow(window, {.kind = platform::WindowKind::Modal,
                                    .caption = table->_cDescription_,
                                    .at = {.width = w, .height = h},
                                    .resizable = false,
                                    .systemMenu = false});
    platform::defineStatusBar(window, {.font = {.name = QStringLiteral("verdana"), .size = 9},
                                       .items = {{.text = statusText(decl.selectMode)}}});
    defineTopBands(table, decl, w, decl.picture, decl.selectMode);
    defineGridControl(table, w, h, colours, decl.selectMode);
    defineBottomControls(table, w, h, orderPos);
    restoreBrowseLayout(table);
    platform::onHotKey(window, QKeySequence(Qt::Key_Escape), [table] { GRID_DESTROY(table); });
    platform::onHotKey(window, QKeySequence(Qt::ALT | Qt::Key_F4),
                       [table] { GRID_DESTROY(table); });

    GRID_CHANGESPINNERROWPERPAGE(table);
    GRID_GOTOFIRSTPAGE(table);
    showSortIndicator(table);
    GRID_FIELDENTRYFILTER(table);
    platform::centreWindow(window);
    platform::activateModal(window);
}
