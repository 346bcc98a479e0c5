/*
 * Turns the browse window's page moves, searches and order changes into page loads, and writes
 * each loaded page back into the controls. A load opens a BrowseRead before it changes anything,
 * usually takes the rows per page from the spinner, and hands the new page to showPage. If the
 * user cancels, the end of that scope puts the earlier page back. OPER_TABLE also runs the record
 * operations: it reads the chosen row's record into the table's fields, opens the form, and
 * reloads the page if _Grid_lReGrid is set afterwards.
 */
#include "browse/BrowseWindow.h"

#include "browse/BrowseFilter.h"
#include "browse/BrowseHeaderOrder.h"
#include "browse/BrowsePaging.h"
#include "browse/BrowseQuery.h"
#include "browse/BrowseRemembered.h"
#include "browse/BrowseRows.h"
#include "browse/BrowseSnapshot.h"
#include "browse/BrowseState.h"
#include "browse/BrowseWindowParts.h"
#include "forms/FormWindow.h"
#include "framework/QueryLayer.h"
#include "framework/SqlValue.h"
#include "framework/Vora.h"
#include "framework/WriteAccess.h"
#include "platform/BusyCursor.h"
#include "platform/Controls.h"
#include "platform/WindowGuard.h"
#include "platform/Windows.h"
#include "print/PrintDialog.h"
#include "support/Messages.h"

// The browse window's commands: the page moves, the searches, the order,
// and the record operations with the reload after a form has written.

using namespace browsewindow;

namespace browsewindow {

// One map for the whole program, created on first use and keyed by the table's address.
// GRID_DESTROY removes the entry, so a closed browse leaves no key behind.
QHash<const VORA_Table*, OpenedWith>& openedWith() {
    static QHash<const VORA_Table*, OpenedWith> map;
    return map;
}

QString statusText(bool selectMode) {
    return QStringLiteral(" use double Click or <Enter> on a table row To ") +
           (selectMode ? QStringLiteral("SELECT") : QStringLiteral("UPDATE")) +
           QStringLiteral(", <Esc> to Exit");
}

}  // namespace browsewindow

namespace {

Value property(const VORA_Table* table, const QString& control, const QString& name) {
    return platform::getProperty(table->_Grid_Window, control, name);
}

void setProperty(const VORA_Table* table, const QString& control, const QString& name,
                 const Value& value) {
    platform::setProperty(table->_Grid_Window, control, name, value);
}

// Combo positions count from 1, so callers subtract 1 before indexing a list and treat anything
// below 1 as no choice.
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
    // The row count goes in before the row is chosen, so that row 1 exists when it is selected. An
    // empty page selects nothing and leaves the focus where it was.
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
    // The destructor's body runs before the members are destroyed, so cancel_ can still be asked
    // and the busy cursor stays up during the redraw. The table's fields are restored first
    // because pageLoaded is given only the table to build the page from.
    ~BrowseRead() {
        if (!cancel_.cancelled()) {
            return;
        }
        before_.restore(table_);
        const BrowsePage page = pageLoaded(table_);
        showPage(table_, page);
        // showPage has just chosen row 1, so the earlier row is set after it, and only if the page
        // has that many rows.
        if (selected_ >= 1 && selected_ <= page.rowCount) {
            platform::setProperty(table_->_Grid_Window, kGrid, QStringLiteral("Value"), selected_);
        }
    }
    // A copy would have its own destructor and put the snapshot back a second time.
    BrowseRead(const BrowseRead&) = delete;
    BrowseRead& operator=(const BrowseRead&) = delete;

private:
    VORA_Table* table_;
    // Members are set up in this order: the snapshot and the chosen row are taken before the
    // cancel scope begins, and before the caller empties the grid.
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
    setRowsPerPage(table, int(property(table, kSpinner, QStringLiteral("Value")).toInt()));
}

// The search value the controls hold: the text box's text, or the chosen
// item's position when the column offers items.
Value searchValue(const VORA_Table* table) {
    // GRID_FIELDENTRYFILTER shows one of the two controls and hides the other, so the box's
    // visibility tells which of them holds the value.
    if (property(table, kSearchBox, QStringLiteral("Visible")).toBool()) {
        return property(table, kSearchBox, QStringLiteral("Value"));
    }
    return Value(position(table, kSearchChoice));
}


// After a form has written: the current page again, under the search the
// controls describe (or without one when it now matches nothing), with the
// edited row selected again.
void reloadAfterWrite(VORA_Table* table, bool edited, int selected) {
    const BrowseRead read(table);
    // The Filter operation only composes text from the controls and opens no read of its own, so
    // it can be called inside this one.
    const QString filter = OPER_TABLE(table, QStringLiteral("Filter"));
    QString used;
    std::optional<qint64> count;
    if (!filter.isEmpty()) {
        // The count decides which filter is loaded. With 37 matches the page is read under the
        // filter with 37 passed along; with 0 matches the filter stays empty and the count is
        // dropped, because it says nothing about the unfiltered rows.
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
    // Lowered once the page is fresh, as OPER_TABLE reloads after a form only while this is set.
    table->_Grid_lReGrid = false;
}

// Loads the record of the chosen row into the fields.  One that another user
// deleted since the page was read is said so, and the page shown again.
bool readRecord(VORA_Table* table, const QString& key, int selected) {
    // False means the fields do not hold the record and the caller must stop. The stored record is
    // looked up only after a failed read, to tell a deleted record from any other failure; only a
    // deleted one brings the message and the reload.
    if (DB_OPERATION(QStringLiteral("Read"), table, key)) {
        return true;
    }
    if (DB_STOREDRECORD(table, key) == StoredRecord::Gone) {
        platform::MsgExclamation(
            QStringLiteral("This record no longer exists: another user deleted it.\n"
                           "The list is shown again as it is now."),
            table->_cDescription_);
        // Passed as not edited, so the reload leaves the first row chosen instead of the row that
        // has moved into the deleted one's place.
        reloadAfterWrite(table, false, selected);
    }
    return false;
}

}  // namespace

void browsewindow::orderByHeaderClick(VORA_Table* table, int column) {
    // The scope opens before the order changes, so a cancelled read brings back the earlier order
    // along with its rows.
    const BrowseRead read(table);
    orderByHeader(table, column);
}

void MOUNTGRID(VORA_Table* table, const QString& filter) {
    // This must come before clearPage: it reads the chosen row from the grid, which clearPage
    // empties.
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
    // The grid is not cleared here, because goToPreviousPage may return no page, and then the rows
    // on show have to stay as they are.
    const BrowseRead read(table);
    readSpinner(table);
    if (const auto page = goToPreviousPage(table)) {
        showPage(table, *page);
    }
}

void GRID_GOTONEXTPAGE(VORA_Table* table) {
    const BrowseRead read(table);
    // Read before the move, so a changed number of rows per page already counts for it. As with
    // the previous page, no result leaves the grid untouched.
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
    // The typed page number is taken before the load, since showPage overwrites the same box with
    // the page's own text.
    const QString typed = property(table, kPageBox, QStringLiteral("Value")).toText();
    clearPage(table);
    showPage(table, goToTypedPage(table, typed));
}

// Only stores the new number; the rows on show stay until the next load.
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
    // A column with a fixed list of items is searched by choosing one, any other by typing. The
    // control not needed is hidden before the other is shown.
    if (field && !field->_aItems_.isEmpty()) {
        platform::setProperty(window, box, QStringLiteral("Visible"), false);
        platform::setProperty(window, combo, QStringLiteral("Items"), Value(field->_aItems_));
        // The first item is chosen at once, so searchValue gives a valid position even if the user
        // never opens the list.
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
    // The outcome decides whether the typed text stays, and the box is emptied before the page is
    // shown.
    if (outcome.clearSearchText) {
        setProperty(table, kFindBox, QStringLiteral("Value"), QStringLiteral(""));
    }
    showPage(table, outcome.page);
}

void GRID_ORDERBYFIELD(VORA_Table* table) {
    // Leaves before a BrowseRead exists, so a combo that merely follows a header click takes no
    // snapshot and starts no second load.
    if (orderComboFollowsHeader(table)) {
        return;
    }
    const BrowseRead read(table);  // a cancelled read keeps the order on show too
    orderAndSearch(table, position(table, kOrderCombo), false);
}

// Carries out the operation named by its text. Only Filter returns something, the composed
// condition; the other operations return an empty string, so the result does not tell whether they
// succeeded. A null table or a closed browse is ignored.
QString OPER_TABLE(VORA_Table* table, const QString& operation, const ExtraButtonHook& hook,
                   const QString& orderField, int width, int height, const QString& picture) {
    if (!table || table->_Grid_Window.isEmpty()) {
        return QString();
    }
    const int selected = int(property(table, kGrid, QStringLiteral("Value")).toInt());
    const bool isExtra = operation == QStringLiteral("º");
    const bool hasRows = property(table, kGrid, QStringLiteral("ItemCount")).toInt() > 0 &&
                         !table->_Grid_Items.toList().isEmpty();

    // Consult and Delete are not listed here; on an empty page they stop further down, where no
    // row number fits the page and the user is asked to select a record.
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
    // Returns the search the controls describe now, which may differ from the one last applied in
    // _Grid_cWhere.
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
    // The right to write is asked before a record is read or a form opened, so a refusal leaves
    // the fields and the page as they were.
    if (isForm && !VORA_CANWRITE(VORA_SERVER(), operation)) {
        return QString();
    }
    if (operation == QLatin1String("Insert")) {
        DB_OPERATION(QStringLiteral("Start"), table);
    }
    if (operation == QLatin1String("Consult") || operation == QLatin1String("Edit") ||
        operation == QLatin1String("Delete") || isExtra) {
        // Checked against the rows held on the table, because rowKeyCondition builds its condition
        // from them and gives an empty one outside the page.
        if (selected < 1 || selected > table->_Grid_Items.toList().size()) {
            platform::MsgExclamation(QStringLiteral("Select a Record"));
            return QString();
        }
        if (!readRecord(table, rowKeyCondition(table, selected), selected)) {
            return QString();
        }
        if (operation == QLatin1String("Consult")) {
            // The record is already in the table's fields, so the browse can close as chosen.
            // Consult is not a form operation, so nothing below touches the closed window.
            GRID_DESTROY(table, true);
        } else if (isExtra && hook) {
            EVAL_MYWINPROCESS([&] { hook(table, orderField, width, height, picture); });
        }
    }
    if (isForm) {
        // Taken once, before the form opens, so that each pass of the loop reads the same record
        // even if the page changes meanwhile. Insert has no row and so no key.
        const QString key =
            operation == QLatin1String("Insert") ? QString() : rowKeyCondition(table, selected);
        Value result;
        // The form runs at least once. The window is checked before readRecord, which may have to
        // redraw the page in it. If the record turns out to be deleted, readRecord has already
        // reloaded the list and the loop ends.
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
            // After an edit of row 5, row 5 is chosen again if the page still has five rows; any
            // other result leaves row 1 chosen.
            reloadAfterWrite(table, result.toText() == QLatin1String("Edit"), selected);
        }
    }
    return QString();
}

void GRID_DESTROY(VORA_Table* table, bool chosen) {
    if (!table) {
        return;
    }
    // A copy, because clearBrowseState empties the name on the table and releaseWindow still needs
    // it. The layout is saved first, while the window's controls and the list of searchable
    // columns are still there to read.
    const QString window = table->_Grid_Window;
    rememberBrowseLayout(table);
    openedWith().remove(table);
    clearBrowseState(table, chosen);
    platform::releaseWindow(window);
}
