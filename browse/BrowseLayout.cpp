/*
 * Opens the browse window of a table and lays out its controls. VORA_GRID checks that the browse
 * may open, resets the paging and order state kept in the VORA_Table, settles the starting order,
 * and only then creates the window. The define functions place the controls from one width and
 * height, and nearly all their callbacks hold just the table pointer, so window and handlers share
 * their state through that object. The last calls run the same handlers the controls use, to bring
 * up the first page before the modal window is activated.
 */
#include "browse/BrowseWindow.h"

#include "browse/BrowseColumns.h"
#include "browse/BrowseExportWindow.h"
#include "browse/BrowseFilter.h"
#include "browse/BrowseHeaderOrder.h"
#include "browse/BrowseRemembered.h"
#include "browse/BrowseRows.h"
#include "browse/BrowseWindowParts.h"
#include "framework/Vora.h"
#include "platform/Controls.h"
#include "platform/GridOrder.h"
#include "platform/HeaderBand.h"
#include "platform/WindowGuard.h"
#include "platform/Windows.h"
#include "support/Messages.h"

// The browse window's layout: the header pane and record toolbar, the grid,
// the page counters and moves, the filters, the one box and the spinner.

using namespace browsewindow;

namespace {

const QColor kBlue(0, 0, 255);
const QColor kCream(255, 255, 200);
const QColor kHeaderBlue(32, 91, 164);

// Spaces become underscores, so a table called "Order Items" gets the window name
// "Win_Grid_Order_Items". The name depends on the table name alone, so it is the same each time
// the table is browsed.
QString windowNameFor(const VORA_Table* table) {
    return QStringLiteral("Win_Grid_") +
           QString(table->_cTableName_).replace(QLatin1Char(' '), QLatin1Char('_'));
}


// The header pane and the record toolbar, in the split box across the top.
void defineTopBands(VORA_Table* table, const GridDecl& decl, int w, const QString& picture,
                    bool selectMode) {
    QList<platform::ToolButtonDef> buttons;
    // Insert stays in select mode too, so a missing record can be added while choosing one; apart
    // from Exit it is the only button left there.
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
        // The declared extra buttons sit between Export and Exit in the order given, and are
        // dropped in select mode along with the editing ones.
        for (const ExtraButton& extra : decl.extraButtons) {
            buttons.append({.name = extra.name,
                            .caption = extra.caption,
                            .picture = extra.picture,
                            .action = [table, extra] {
                                // The opening arguments are looked up at the click, not captured,
                                // so the hook gets what the latest VORA_GRID call stored for this
                                // table. If there is no entry, value() yields a
                                // default-constructed one. The button itself is captured by copy
                                // and so does not depend on decl outliving this call.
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
    platform::defineHeaderBand(
        table->_Grid_Window,
        {.pane = table->_Grid_SplitChild,
         .paneWidth = w - 50,
         .pictureName = QStringLiteral("Grid_Icone_Child"),
         .picture = picture,
         .titleName = QStringLiteral("Grid_Label_Child"),
         .title = table->_cDescription_ +
                  (selectMode ? QStringLiteral(" (Consulting)") : QString()),
         .toolBarName = QStringLiteral("Grid_ToolBar"),
         .buttons = buttons});
}

// Widths and samples are built from the field names while the headers are passed on as they are,
// so _Grid_aFieldName and _Grid_aFieldHeader must run in step, one header for each field in the
// same order. Each name is also expected to be known to the table, as Field's result is handed on
// without a test.
void defineGridControl(VORA_Table* table, int w, int h, const RowColours& colours,
                       bool selectMode) {
    const QString& window = table->_Grid_Window;
    QList<int> widths;
    QStringList samples;
    for (const QString& name : table->_Grid_aFieldName) {
        widths.append(gridColumnWidth(table->Field(name)));
        samples.append(gridColumnSample(table->Field(name)));
    }
    // The grid fills the space between the top bands and the counters: it starts at row 100 and
    // ends at h - 235, ten above the first bottom row at h - 225. With h = 700 it covers 100 to
    // 465 and the counters start at 475. A change to either figure has to be matched in
    // defineBottomControls. Cell text comes through the gridCellText callback, so no cell contents
    // are handed over here.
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
                 // The same gesture opens the record read-only or for change depending on the mode
                 // captured when the window was built; the mode is not looked up again later.
                 OPER_TABLE(table, selectMode ? QStringLiteral("Consult") : QStringLiteral("Edit"));
             }});
    platform::onGridHeaderClick(window, kGrid,
                                [table](int column) { orderByHeaderClick(table, column); });
    // Select mode gets no context menu at all, so Edit and Delete cannot be reached by that way
    // round the shortened toolbar.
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

// Takes no caption, unlike the two label makers below: it serves the total counters, whose text is
// not known at layout time.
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

// Leaves the font size unset, so these bold headings follow the default of platform::Font instead
// of the 10 used by the other labels.
platform::LabelDef headerLabel(platform::Place at, const QString& caption) {
    return {.at = at,
            .caption = caption,
            .font = {.name = QStringLiteral("verdana"), .bold = true},
            .fontColor = kHeaderBlue};
}

// Page counters and moves, the order combo, the filters and the spinner.
void defineBottomControls(VORA_Table* table, int w, int h, int orderPos) {
    const QString& window = table->_Grid_Window;
    // Each row hangs from the one above, and the first from the window's bottom edge. With h = 700
    // the rows fall at 475, 505, 545 and 610: counters, page moves, filters, then find box and
    // spinner. Moving r1 shifts them all, and the grid's height must then change too.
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
    // Positions here count from 1, with 0 for no selection. The search field combo below is filled
    // from the same _Grid_aSearchHeader list, which is why one orderPos can preset both.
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

    // Rows are filled by position, so their values must keep the order of the members. The columns
    // step by 90 for buttons 75 wide, which leaves gaps of 15 and ends the last one at w - 25.
    // Texts go through fromLatin1 and so must stay within Latin-1.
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
    // The move function is copied into the lambda as fn, because the moves array is a local and is
    // gone by the time a button is pressed; capturing the loop reference would leave it dangling.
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
    // Starts on the order column, so a filter typed straight after opening applies to the field
    // the rows are sorted by. With orderPos 0 no field is selected yet.
    platform::defineComboBox(window, kSearchField,
                             {.at = {10, r3 + 35, 200, 0},
                              .items = table->_Grid_aSearchHeader,
                              .value = orderPos,
                              .font = verdana10,
                              .toolTip = filterTip,
                              .onChange = [table] { GRID_FIELDENTRYFILTER(table); }});
    platform::defineLabel(window, QStringLiteral("Lbl_Search_Condition"),
                          headerLabel({220, r3 + 20, 140, 20}, QStringLiteral("Condition")));
    // The first condition is preselected, since positions count from 1. There is no onChange:
    // picking another condition does not search by itself.
    platform::defineComboBox(window, kSearchCondition,
                             {.at = {220, r3 + 35, 140, 0},
                              .items = searchConditionCaptions(),
                              .value = 1,
                              .font = verdana10,
                              .toolTip = filterTip});
    platform::defineLabel(
        window, QStringLiteral("Lbl_Grid_Search_For"),
        headerLabel({370, r3 + 20, w - 465, 20}, QStringLiteral("The expression Filter")));
    // Free text and list of choices share one rectangle, so at most one of the two may be visible
    // at a time. The width w - 465 ends them at w - 95, ten short of the Refresh button at w - 85.
    platform::defineTextBox(window, kSearchBox,
                            {.at = {370, r3 + 35, w - 465, 0},
                             .font = verdana10,
                             .fontColor = kBlue,
                             .backColor = kCream,
                             .toolTip = filterTip,
                             .onEnter = [table] { OPER_TABLE(table, QStringLiteral("Search")); }});
    // Both entry controls start hidden; VORA_GRID calls GRID_FIELDENTRYFILTER, the handler of the
    // field combo, before the window is activated.
    platform::setProperty(window, kSearchBox, QStringLiteral("Visible"), false);
    // Defined without items, as the choices depend on the field picked.
    platform::defineComboBox(
        window, kSearchChoice,
        {.at = {370, r3 + 35, w - 465, 0}, .font = verdana10, .toolTip = filterTip});
    platform::setProperty(window, kSearchChoice, QStringLiteral("Visible"), false);

    platform::defineLabel(window, QStringLiteral("Lbl_Grid_Find"),
                          headerLabel({10, r4, 350, 20}, QStringLiteral("Find")));
    // Enter here goes to GRID_FIND, a separate path from the "Search" operation that the filter
    // box and the Refresh button run.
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
    // The starting value repeats the 100 that VORA_GRID puts into _Grid_nRows_Per_Page; change
    // both together. The limits and the default are also spelled out in the tooltip.
    platform::defineSpinner(
        window, kSpinner,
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

// Without a server, or when the name finds no table, nothing opens and no message is shown.
void VORA_GRID(const QString& tableName, const GridDecl& decl) {
    VORA* server = VORA_SERVER();
    if (VORA_Table* table = server ? server->Get_oTable(tableName) : nullptr) {
        VORA_GRID(table, decl);
    }
}

void VORA_GRID(VORA_Table* table, const GridDecl& decl) {
    if (!table) {
        return;
    }
    // The size to lay out for defaults to the window the browse is opened from.
    const QSize from = platform::callingWindowSize();
    // Each side falls back on its own, so a declaration may fix the width and still take the
    // height from the calling window.
    const int width = decl.width.value_or(from.width());
    const int height = decl.height.value_or(from.height());

    // The table's own hook can refuse the browse. It runs before any state is touched, and also
    // before the test for an open grid, so it is called even when that test then turns the request
    // down.
    if (table->_bBeforeGrid_ && !table->_bBeforeGrid_()) {
        return;
    }
    // A filled _Grid_Window marks the table as being browsed. All grid state lives in the one
    // table object, so a second window would overwrite the first one's page, order and columns;
    // the name has to be empty again before the table can be reopened.
    if (!table->_Grid_Window.isEmpty()) {
        platform::MsgExclamation(QStringLiteral("Grid Existing For Table!"));
        return;
    }
    const RowColours colours = gridRowColours(decl.colourScheme);
    // Must fail before _Grid_Window is set below: returning later would leave the table marked as
    // open with no window behind it.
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
    // Paging starts at page 1 with 100 rows, whatever an earlier browse of this table left in
    // these fields.
    table->_Grid_lSucess = false;
    table->_Grid_lReGrid = false;
    table->_Grid_nRows_Per_Page = 100;
    table->_Grid_nPage_Current = 1;
    table->_Grid_cOrderBy = decl.orderField;
    // Keeps the size as asked for, before VORA_IDEALWIDTH and VORA_IDEALHEIGHT adjust it, for the
    // extra buttons to pass on. An entry from an earlier opening is replaced.
    openedWith().insert(table, {decl.orderField, width, height});

    // The two stored sizes are dereferenced here, so they must be assigned first. A stored width
    // of 1024 gives w = 974 and, in defineGridControl, a grid 959 wide.
    const int w = *table->_Grid_nScreenWidth - 50;
    const int h = *table->_Grid_nScreenHeight - 50;
    // The order field is selected in the order and search combos (none when
    // it is not a searchable column); the order the user chose last time
    // comes first.
    int orderPos = 0;
    for (int i = 0; i < table->_Grid_aSearchField.size(); ++i) {
        if (table->_Grid_aSearchField.at(i).compare(decl.orderField, Qt::CaseInsensitive) == 0) {
            // Turns the list index into a combo position: a match at index 2 gives 3, and no match
            // leaves 0.
            orderPos = i + 1;
            break;
        }
    }
    const int chosenOrder = rememberedOrder(table);
    // The remembered direction is read only when a column is remembered; without one the declared
    // order stands, ascending.
    const bool chosenDescending = chosenOrder > 0 && rememberedDescending(table);
    // Skipped when the remembered choice equals the declared order, ascending, since
    // _Grid_cOrderBy already holds that. With orderPos 2, a remembered 2 ascending does nothing, 2
    // descending reorders the same column, and 4 replaces it. This has to happen before the
    // controls are defined, as both combos are preset from orderPos.
    if (chosenOrder > 0 && (chosenOrder != orderPos || chosenDescending)) {
        orderPos = chosenOrder;
        orderByColumn(table, orderPos, chosenDescending);
    }

    // The controls are placed once from w and h and do not follow a resize, hence the fixed size.
    // With no system menu, closing is left to the Exit button and the two hot keys below, all
    // through GRID_DESTROY.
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
    // Comes after the controls are defined and before the first page is asked for.
    restoreBrowseLayout(table);
    platform::onHotKey(window, QKeySequence(Qt::Key_Escape), [table] { GRID_DESTROY(table); });
    platform::onHotKey(window, QKeySequence(Qt::ALT | Qt::Key_F4),
                       [table] { GRID_DESTROY(table); });

    // These handlers take only the table and reach the controls by window name, so the window must
    // be fully defined by now. The rows per page are settled before the first page is requested,
    // as they decide how many rows it holds.
    GRID_CHANGESPINNERROWPERPAGE(table);
    GRID_GOTOFIRSTPAGE(table);
    showSortIndicator(table);
    GRID_FIELDENTRYFILTER(table);
    platform::centreWindow(window);
    // Kept last, so that the user meets a window already filled, sorted and centred.
    platform::activateModal(window);
}

// Schemes are numbered from 1 to 7. No scheme, 0, a negative number or 8 and above all give the
// first one, so the array is never read out of bounds: 7 reads index 6, while 8 falls back to
// index 0. A further scheme needs the upper limit in the test raised as well.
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
