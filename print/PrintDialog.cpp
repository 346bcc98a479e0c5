/*
 * Runs the modal dialog in which a user picks, orders and prints the columns of a table.
 * VORA_PRINT fills one shared context, builds the window from it, and then blocks in a modal wait
 * until the window is released, after which the context is dropped. Column headers are the key
 * throughout: the two lists hold header texts, and the layout code turns the selected ones back
 * into column descriptors. Handlers that change the selection, orientation or font size end in
 * CALCULATECOLUMNS, which refreshes the counts and enables or disables the two run buttons.
 * Printing and previewing each take a snapshot of the controls and stream the rows under a
 * progress box that can be cancelled.
 */
#include "print/PrintDialog.h"

#include <QKeySequence>
#include <QSize>

#include <memory>

#include "framework/Vora.h"
#include "framework/VoraTable.h"
#include "platform/Controls.h"
#include "platform/HeaderBand.h"
#include "platform/Dialogs.h"
#include "support/Messages.h"
#include "support/Progress.h"
#include "platform/PrintDevice.h"
#include "platform/BusyCursor.h"
#include "platform/PrintPreview.h"
#include "platform/Windows.h"
#include "print/PrintLayout.h"
#include "print/ReportRun.h"
#include "platform/WindowGuard.h"

namespace {

const QString kWindow = QStringLiteral("Win_Print");
const QString kFields = QStringLiteral("Lst_Fields");
const QString kSelected = QStringLiteral("Lst_Fields_Select");
const QString kOrientation = QStringLiteral("Rad_Orientation");
const QString kPrinters = QStringLiteral("Lst_Printer");
const QString kFontSize = QStringLiteral("Lst_FontSize");
const QString kHeadline = QStringLiteral("Txb_Headline");
const QString kFooter = QStringLiteral("Txb_Footer");
const QString kPrintButton = QStringLiteral("Btn_Printing");
const QString kPreviewButton = QStringLiteral("Btn_Preview");

// What the dialog and the run share while the dialog is open.
struct PrintContext {
    // Overwritten by STARTSPRINTING with the printer chosen for the run, which is empty when none
    // is chosen.
    QString printerName;  // the default printer's when the dialog opens
    // The installed printers in the order the platform gives them, then the PDF destination as the
    // last entry.
    QStringList printers;
    QString headline;
    QString footer;
    QString date;  // on the sheets: the day the dialog opened
    QList<print::ColumnDescriptor> descriptors;
    QStringList headers;  // the descriptors' trimmed headers
    // The result of the latest CALCULATECOLUMNS; it is stale as soon as a control it depends on
    // changes without that call.
    print::PrintLayout layout;
};

// One dialog at a time: it is modal.
std::unique_ptr<PrintContext>& context() {
    // A non-null pointer also serves as the mark that a dialog is open: VORA_PRINT refuses to
    // start while it is set, and the handlers return early when it is null.
    static std::unique_ptr<PrintContext> current;
    return current;
}

Value property(const QString& control, const QString& name, const Value& index = Value()) {
    return platform::getProperty(kWindow, control, name, index);
}

QStringList items(const QString& control) {
    QStringList texts;
    // Held, so the list outlives the loop.
    const Value all = property(control, QStringLiteral("Items"));
    for (const Value& item : all.toList()) {
        texts.append(item.toText());
    }
    return texts;
}

// The chosen positions of a list that allows several, ascending.
QList<int> chosenPositions(const QString& control) {
    QList<int> positions;
    const Value chosen = property(control, QStringLiteral("Value"));
    for (const Value& position : chosen.toList()) {
        // Positions count from 1, as the platform's list properties do, so they can go straight
        // back into "Item" reads and deleteItem without conversion.
        positions.append(int(position.toInt()));
    }
    return positions;
}

bool portraitChosen() {
    // Option 1 is Portrait because it comes first in the options given to the radio group in
    // defineBody. Any other value counts as landscape, so reordering those options would swap the
    // two.
    return property(kOrientation, QStringLiteral("Value")).toInt() == 1;
}

double fontSizeChosen() {
    const int position = int(property(kFontSize, QStringLiteral("Value")).toInt());
    const QStringList& sizes = print::AFONT_SIZE();
    // The list position counts from 1 and the size list from 0: position 3 reads index 2. No
    // choice (0) or a position past the end falls back to index 0, the first size, instead of
    // yielding an empty text and a size of 0.
    return sizes.value(position >= 1 && position <= sizes.size() ? position - 1 : 0).toDouble();
}

// Compares trimmed and without regard to letter case, the same way findDescriptor matches headers
// to columns. The two must agree, or a header could be listed twice and still resolve to the same
// column.
bool containsHeader(const QStringList& list, const QString& text) {
    const QString wanted = text.trimmed();
    for (const QString& item : list) {
        if (item.trimmed().compare(wanted, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

void closeDialog() {
    // This may run from a handler of the window's own buttons. Releasing takes the name out of the
    // registry and ends the modal wait, but the widget is deleted later, so the running handler
    // can still finish. The context also survives until VORA_PRINT resumes. A second call finds no
    // window and does nothing.
    platform::releaseWindow(kWindow);
}

// The first printer whose name begins with the default's (any, when no
// default is known), from 1; 0 for none.
int preselectedPrinter(const QStringList& printers, const QString& defaultName) {
    for (int i = 0; i < printers.size(); ++i) {
        // An empty default name is a prefix of every name, so the first entry wins. With no
        // installed printers that entry is the PDF destination. The comparison is case-sensitive.
        if (printers.at(i).startsWith(defaultName)) {
            return i + 1;
        }
    }
    return 0;
}

void removeAll() {
    platform::deleteAllItems(kWindow, kSelected);
    CALCULATECOLUMNS();
}

platform::LabelDef boldLabel(int col, int row, int width, const QString& caption) {
    return {
        .at = {.col = col, .row = row, .width = width}, .caption = caption, .font = {.bold = true}};
}

// Both field lists share this row, width and multiple selection, so that they line up and
// chosenPositions can read either one. The double-click action is what sets the direction: add on
// the left, remove on the right.
platform::ListBoxDef fieldList(int col, int height, const QStringList& headers, const QColor& back,
                               const QString& toolTip, platform::Action doubleClick) {
    return {.at = {.col = col, .row = 210, .width = 200, .height = height},
            .items = headers,
            .multiSelect = true,
            .backColor = back,
            .toolTip = toolTip,
            .onDoubleClick = std::move(doubleClick)};
}

// Read-only because CALCULATECOLUMNS writes the number; the user has no say in it.
platform::TextBoxDef countBox(int col, int row) {
    return {.at = {.col = col, .row = row, .width = 50},
            .numeric = true,
            .readOnly = true,
            .align = platform::Align::Right};
}

// The header pane and the tool bar with Cancel, in the split box on top.
void defineTopBands(const QString& description, int w, const QString& picture) {
    platform::defineHeaderBand(
        kWindow, {.pane = QStringLiteral("Form_SplitChild"),
                  .paneWidth = w,
                  .pictureName = QStringLiteral("Form_Icone_Child"),
                  .picture = picture,
                  .titleName = QStringLiteral("Form_Label_Child"),
                  .title = description + QStringLiteral(" - ") + QStringLiteral("Impression"),
                  .toolBarName = QStringLiteral("Menu_ToolBar"),
                  .buttons = {{.name = QStringLiteral("Btn_Cancel"),
                               .caption = QStringLiteral("Cancel"),
                               .picture = QStringLiteral("Form_Cancel"),
                               .action = closeDialog}}});
}

// The context must be set before this call, since it is dereferenced unchecked. The parameters b
// and c are the usable height and width: controls near the bottom are placed back from b, and the
// wide ones and the run buttons from c. With b = 708 the field lists run from 210 to 598, ten
// pixels above the count labels at 608, and the frame ends at 638, where the footer label begins.
void defineBody(VORA_Table* table, const QString& condition, const QString& order, int b, int c) {
    const PrintContext& ctx = *context();
    platform::defineLabel(kWindow, QStringLiteral("Lbl_Headline"),
                          boldLabel(10, 120, 100, QStringLiteral("Header")));
    platform::defineTextBox(
        kWindow, kHeadline,
        {.at = {.col = 10, .row = 140, .width = c - 190}, .value = ctx.headline});
    platform::defineFrame(kWindow, QStringLiteral("Frame_Print"),
                          {.at = {.col = 10, .row = 170, .width = c - 190, .height = b - 240},
                           .caption = QStringLiteral("Select the fields to print"),
                           .font = {.name = QStringLiteral("verdana"), .size = 12}});
    platform::defineLabel(kWindow, QStringLiteral("Lbl_Fields"),
                          boldLabel(30, 190, 200, QStringLiteral("Fields in Table")));
    platform::defineLabel(kWindow, QStringLiteral("Lbl_Fields_Select"),
                          boldLabel(370, 190, 200, QStringLiteral("Selected Fields")));
    platform::defineListBox(
        kWindow, kFields,
        fieldList(30, b - 320, ctx.headers, QColor(255, 255, 200),
                  QStringLiteral("Double-Click to ADD the field.\r\nUse <Shift> and Click to "
                                 "select more than one field."),
                  ADDFIELD));
    platform::defineListBox(
        kWindow, kSelected,
        fieldList(370, b - 320, {}, QColor(193, 224, 255),
                  QStringLiteral("Double-Click to REMOVE the field.\r\nUse <Shift> and Click to "
                                 "select more than one field."),
                  DELETEFIELD));
    platform::defineLabel(kWindow, QStringLiteral("Lbl_Orientation"),
                          boldLabel(600, 210, 150, QStringLiteral("Orientation")));
    platform::defineRadioGroup(
        kWindow, kOrientation,
        {.at = {.col = 600, .row = 230, .width = 150},
         .options = {QStringLiteral("Portrait"), QStringLiteral("Landscape")},
         .value = 1,
         .onChange = CHANGEORIENTATION});

    // The four buttons differ in name, row, caption and handler, so a table drives one loop. The
    // handlers are plain functions without captures, which is what lets them be stored as function
    // pointers.
    const struct {
        const char* name;
        int row;
        const char* caption;
        void (*action)();
    } buttons[] = {
        {"Btn_Add", 250, "Add On", ADDFIELD},
        {"Btn_Del", 290, "Remove", DELETEFIELD},
        {"Btn_Add_All", 330, "Add All", ADDALLFIELDS},
        {"Btn_Del_All", 370, "Remove All", removeAll},
    };
    for (const auto& button : buttons) {
        platform::defineButton(kWindow, QString::fromLatin1(button.name),
                               {.at = {.col = 250, .row = button.row, .width = 100},
                                .caption = QString::fromLatin1(button.caption),
                                .onClick = button.action});
    }

    platform::defineLabel(kWindow, QStringLiteral("Lbl_Printer"),
                          boldLabel(600, 300, 150, QStringLiteral("Select Printer")));
    platform::defineListBox(kWindow, kPrinters,
                            {.at = {.col = 600, .row = 320, .width = 150, .height = 100},
                             .items = ctx.printers,
                             .value = preselectedPrinter(ctx.printers, ctx.printerName)});
    platform::defineLabel(kWindow, QStringLiteral("Lbl_FontSize"),
                          boldLabel(600, 425, 150, QStringLiteral("Font Size")));
    platform::defineListBox(kWindow, kFontSize,
                            {.at = {.col = 600, .row = 445, .width = 150, .height = 100},
                             .items = print::AFONT_SIZE(),
                             .value = 1,
                             .onChange = CHANGEFONTSIZE});

    platform::defineLabel(kWindow, QStringLiteral("Lbl_MaxColunms"),
                          boldLabel(30, b - 100, 200, QStringLiteral("Maximum print columns:")));
    platform::defineTextBox(kWindow, QStringLiteral("Txb_MaxColunms"), countBox(240, b - 100));
    platform::defineLabel(kWindow, QStringLiteral("Lbl_CurrentColunms"),
                          boldLabel(340, b - 100, 200, QStringLiteral("Current Print Columns:")));
    platform::defineTextBox(kWindow, QStringLiteral("Txb_CurrentColunms"), countBox(535, b - 100));
    platform::defineLabel(kWindow, QStringLiteral("Lbl_Footer"),
                          boldLabel(10, b - 70, 100, QStringLiteral("Footer")));
    platform::defineTextBox(
        kWindow, kFooter,
        {.at = {.col = 10, .row = b - 50, .width = c - 190}, .value = ctx.footer});
    platform::defineButton(
        kWindow, kPrintButton,
        {.at = {.col = c - 160, .row = b - 480, .width = 160, .height = 125},
         .caption = QStringLiteral("Print Out"),
         .picture = QStringLiteral("Grid_Print"),
         .font = {.name = QStringLiteral("Verdana"), .size = 12, .bold = true},
         .onClick = [table, condition, order] { STARTSPRINTING(table, condition, order); }});
    platform::defineButton(
        kWindow, kPreviewButton,
        {.at = {.col = c - 160, .row = b - 350, .width = 160, .height = 40},
         .caption = QStringLiteral("Preview"),
         .onClick = [table, condition, order] { PREVIEWPRINTING(table, condition, order); }});
}

// What the dialog's controls hold, for a run or a preview.
print::ReportChoice currentChoice() {
    // Position 0 means no printer is selected. The name then stays empty and is not looked up,
    // since items count from 1.
    const int printer = int(property(kPrinters, QStringLiteral("Value")).toInt());
    return {.selection = items(kSelected),
            .portrait = portraitChosen(),
            .fontSize = fontSizeChosen(),
            .printerName = printer >= 1
                               ? property(kPrinters, QStringLiteral("Item"), printer).toText()
                               : QString(),
            .headline = property(kHeadline, QStringLiteral("Value")).toText(),
            .footer = property(kFooter, QStringLiteral("Value")).toText(),
            .date = context() ? context()->date : QString()};
}

platform::PageOrientation orientationOf(const print::ReportChoice& choice) {
    return choice.portrait ? platform::PageOrientation::Portrait
                           : platform::PageOrientation::Landscape;
}

// The PDF file the user names for the listing, in the folder of the last
// one; empty when cancelled.
QString pdfFileFor(const QString& description) {
    return platform::saveFileOfType(
        QStringLiteral("Save the listing as a PDF file"),
        {.caption = QStringLiteral("PDF file"), .pattern = QStringLiteral("*.pdf")},
        QStringLiteral(".pdf"), description, QStringLiteral("Print/LastFolder"));
}

// The box of a listing under way: rows counted as they go, with Cancel;
// the busy cursor until it is done.
class ListingProgress {
public:
    // The members are built in declaration order and destroyed in reverse, so the busy cursor is
    // set before the box appears and outlasts it.
    explicit ListingProgress(const QString& description)
        : box_(QStringLiteral("Print"),
               QStringLiteral("Listing ") + description.trimmed() + QStringLiteral("..."),
               platform::ProgressTask::Cancellable::fromStart(0)) {}
    // The callback captures this object by address, so it must not be called after the
    // ListingProgress is gone. Its result is what advanceTo answers, which is how a cancel reaches
    // the run.
    print::ReportProgress keepGoing() {
        return [this](qint64 rows) {
            // The text changes at each multiple of 1000 rows, so 2000 updates it and 2001 does
            // not, which keeps long listings from redrawing it for every row. The advance below
            // still happens on each call.
            if (rows % kTextEvery == 0) {
                box_.setText(QStringLiteral("%1 rows listed...").arg(rows));
            }
            return box_.advanceTo(rows);
        };
    }

private:
    static constexpr qint64 kTextEvery = 1000;
    platform::BusyCursor busy_;
    platform::ProgressTask box_;
};

}  // namespace

void VORA_PRINT(const QString& tableName, const QString& condition, const QString& order,
                std::optional<int> width, std::optional<int> height, const QString& picture) {
    const VORA* server = VORA_SERVER();
    // An unknown table or an absent server ends the call silently, with no dialog.
    if (VORA_Table* table = server ? server->Get_oTable(tableName) : nullptr) {
        VORA_PRINT(table, condition, order, width, height, picture);
    }
}

void VORA_PRINT(VORA_Table* table, const QString& condition, const QString& order,
                std::optional<int> width, std::optional<int> height, const QString& picture) {
    // The context check keeps a second call from replacing the context that an open dialog's
    // handlers are using.
    if (!table || context()) {
        return;
    }
    const QString description = table->_cDescription_;
    // The size defaults to the window the dialog is opened from.
    const QSize from = platform::callingWindowSize();
    // The 50 pixels come off after the size has been bounded, so the dialog ends up smaller than
    // the bound itself. A bounded size of 1024 x 768 gives w = 974 and h = 718, and from those b =
    // 708 and c = 954.
    const int w = VORA_IDEALWIDTH(width.value_or(from.width())) - 50;
    const int h = VORA_IDEALHEIGHT(height.value_or(from.height())) - 50;
    const int b = h - 10;
    const int c = w - 20;

    const VORA* server = VORA_SERVER();
    auto ctx = std::make_unique<PrintContext>();
    ctx->printerName = platform::defaultPrinter();
    // Pads short texts with blanks to 80 characters; a longer text is kept whole, not cut.
    ctx->headline = description.leftJustified(80);
    // Asked once, now: a run then sends the engine its listing statement
    // alone, which on MySQL must be the only one while its rows stream.
    ctx->date = print::reportTexts(QString(), QString()).date;
    ctx->footer = (server ? server->_NameSystem_ : QString()).leftJustified(80);
    ctx->printers = platform::installedPrinters();
    ctx->printers.append(kPdfFileDestination);
    ctx->descriptors = print::printColumnDescriptors(table);
    for (const print::ColumnDescriptor& descriptor : ctx->descriptors) {
        // Appended in descriptor order, so the field list shows the columns in the order of the
        // table's fields.
        ctx->headers.append(descriptor.header.trimmed());
    }
    // Must come before the window is built: defineBody and CALCULATECOLUMNS read the shared
    // context, and the local pointer is empty from here on.
    context() = std::move(ctx);

    platform::createWindow(kWindow, {.kind = platform::WindowKind::Modal,
                                     .caption = description,
                                     .at = {.width = w, .height = h},
                                     .resizable = false,
                                     .systemMenu = false});
    defineTopBands(description, w, picture);
    defineBody(table, condition, order, b, c);
    // Needs all controls in place, since it reads the selection, orientation and font size and
    // writes to the count boxes and run buttons. Calling it here gives those their starting state
    // before the window is shown.
    CALCULATECOLUMNS();
    platform::onHotKey(kWindow, QKeySequence(Qt::Key_Escape), closeDialog);
    SET_MYMAXTIPWIDTH(kWindow, c);
    platform::centreWindow(kWindow);
    // Blocks in a nested event loop until the window is released; all the handlers of the dialog
    // run inside this call. Dropping the context before it returns would leave them without their
    // data.
    platform::activateModal(kWindow);
    context().reset();
}

void ADDFIELD() {
    const QList<int> positions = chosenPositions(kFields);
    if (positions.isEmpty()) {
        return;
    }
    QStringList selected = items(kSelected);
    for (const int position : positions) {
        const QString text = property(kFields, QStringLiteral("Item"), position).toText();
        // The local list grows along with the control, so two chosen entries with the same header
        // add just one line. Without that, the second would be compared with the selection as it
        // was before the loop.
        if (!containsHeader(selected, text)) {
            platform::addItem(kWindow, kSelected, text);
            selected.append(text);
        }
    }
    CALCULATECOLUMNS();
}

void DELETEFIELD() {
    const QList<int> positions = chosenPositions(kSelected);
    // Works from the highest position down, because deleting an item moves the later ones up. With
    // 2 and 4 chosen, 4 goes first and 2 still names the right item; in the other order, 4 would
    // by then name the former fifth item.
    for (auto it = positions.crbegin(); it != positions.crend(); ++it) {
        platform::deleteItem(kWindow, kSelected, *it);
    }
    CALCULATECOLUMNS();
}

void ADDALLFIELDS() {
    // Clearing first means that nothing already selected appears twice, and that an order the user
    // built up by hand gives way to that of the field list.
    platform::deleteAllItems(kWindow, kSelected);
    for (const QString& text : items(kFields)) {
        platform::addItem(kWindow, kSelected, text);
    }
    CALCULATECOLUMNS();
}

void CHANGEORIENTATION() {
    CALCULATECOLUMNS();
}

void CHANGEFONTSIZE() {
    CHANGEORIENTATION();
}

void CALCULATECOLUMNS() {
    PrintContext* ctx = context().get();
    // The context exists slightly longer than the window: it is set before the window is created
    // and dropped after its release. Both are therefore checked before any control is read.
    if (!ctx || !platform::isWindowDefined(kWindow)) {
        return;
    }
    // Computed afresh from the controls each time, so no running count has to be kept in step with
    // additions and removals.
    ctx->layout = print::computePrintLayout(portraitChosen(), fontSizeChosen(), ctx->descriptors,
                                            items(kSelected));
    platform::setProperty(kWindow, QStringLiteral("Txb_MaxColunms"), QStringLiteral("Value"),
                          ctx->layout.maxColumns);
    platform::setProperty(kWindow, QStringLiteral("Txb_CurrentColunms"), QStringLiteral("Value"),
                          ctx->layout.currentColumns);
    platform::setProperty(kWindow, kPrintButton, QStringLiteral("Enabled"),
                          ctx->layout.printEnabled);
    platform::setProperty(kWindow, kPreviewButton, QStringLiteral("Enabled"),
                          ctx->layout.printEnabled);
    // Comes last, so the counts and the button states are already up to date behind the message.
    // It appears again on each recalculation that still overflows, including after a change of
    // orientation or font size.
    if (ctx->layout.overflow) {
        platform::MsgInfo(print::overflowMessage(), QString());
    }
}

void STARTSPRINTING(VORA_Table* table, const QString& condition, const QString& order) {
    PrintContext* ctx = context().get();
    if (!ctx || !table) {
        return;
    }
    // The controls are read once here; the run works from this copy and not from the window.
    const print::ReportChoice choice = currentChoice();
    ctx->printerName = choice.printerName;
    print::DeviceFactory device = &platform::PrintDevice::forPrinter;
    if (choice.printerName == kPdfFileDestination) {
        const QString file = pdfFileFor(table->_cDescription_);
        if (file.isEmpty()) {
            return;  // no file named: the dialog stays with its choice
        }
        // The file name is captured by value, and the printer name passed in is ignored, since the
        // destination is already fixed. The orientation still comes from the run, as it does for a
        // real printer.
        device = [file](const QString&, platform::PageOrientation orientation) {
            return platform::PrintDevice::forPdfFile(file, orientation);
        };
    }
    // With no printer chosen the dialog stays, so the choice made is not lost.
    print::RunOutcome outcome;
    {
        ListingProgress progress(table->_cDescription_);
        outcome = print::runReport(table, ctx->descriptors, choice, condition, order, device,
                                   progress.keepGoing());
    }
    // Every outcome other than a missing printer closes the dialog, whether or not the listing was
    // completed.
    if (outcome != print::RunOutcome::NoPrinterChosen) {
        closeDialog();
    }
}

void PREVIEWPRINTING(VORA_Table* table, const QString& condition, const QString& order) {
    PrintContext* ctx = context().get();
    if (!ctx || !table) {
        return;
    }
    const print::ReportChoice choice = currentChoice();
    qint64 droppedAfter = 0;  // rows read before a read that failed
    // The drawing callback captures locals by reference, and droppedAfter is read right after this
    // call, so the callback has to have run by the time the call returns. The dialog is not closed
    // here: after a preview the user can still adjust the choice or print.
    platform::showPrintPreview(
        table->_cDescription_ + QStringLiteral(" - Preview"), orientationOf(choice),
        [&](platform::PrintDevice& device) {
            ListingProgress progress(table->_cDescription_);
            print::SheetPlayer player(device);
            qint64 listed = 0;
            const print::ReportProgress keepGoing = progress.keepGoing();
            const print::StreamOutcome outcome = print::streamReport(
                table, ctx->descriptors, choice, condition, order,
                [&player](const print::ReportSheet& sheet) { return player.play(sheet); },
                [&](qint64 rows) {
                    // Stored before the progress box is asked, so the count is kept even when the
                    // answer is to stop.
                    listed = rows;
                    return keepGoing(rows);
                });
            // The player is ended only after a complete stream. If the stream stopped early, or
            // ending it fails, the sheets are aborted and the preview is told that there is
            // nothing to show.
            if (outcome == print::StreamOutcome::Done && player.end()) {
                return true;
            }
            player.abort();
            // A row count is kept for a failed read alone. A cancel, or a failure to finish the
            // sheets, leaves 0 and brings up no message here, and neither does a read that fails
            // before any rows were counted.
            droppedAfter = outcome == print::StreamOutcome::QueryFailed ? listed : 0;
            return false;
        });
    // Said once the preview has given up, not from inside its drawing.
    if (droppedAfter > 0) {
        platform::MsgStop(QStringLiteral("The preview was not shown: ") +
                              print::stoppedSendingText(droppedAfter) + QLatin1Char('.'),
                          QStringLiteral("Print"));
    }
}
