/*
 * Runs a listing from query to print job. runReport passes streamReport a sink that opens the
 * device at the first finished sheet and draws through SheetPlayer; streamReport reads the rows
 * one by one and feeds them to a ReportPaginator, which calls that sink. A false from the sink or
 * from the progress callback travels back up and ends the read, and flags set on the way tell the
 * causes apart. reportRows and reportSheets do the same work in two steps with all rows in memory,
 * and replaySheets draws their result.
 */
#include "print/ReportRun.h"

#include "framework/QueryLayer.h"
#include "framework/SearchKeys.h"
#include "framework/Vora.h"
#include "framework/VoraTable.h"
#include "support/Messages.h"

namespace print {

namespace {

const QString kFailedPrinter = QStringLiteral("Failed Printer");
const QString kPrintTitle = QStringLiteral("Print");

// An image call carries the image's name in its text field. A new kind of call needs its own case
// here, otherwise it draws nothing.
void draw(platform::PrintDevice& device, const DrawCall& call) {
    switch (call.kind) {
        case DrawCall::Text:
            device.text(call.row, call.column, call.font, call.size, call.text, call.bold);
            break;
        case DrawCall::Image:
            device.image(call.text, call.row, call.column, call.height, call.width, call.stretch,
                         call.transparent);
            break;
        case DrawCall::Line:
            device.line(call.row, call.column, call.row2, call.column2, call.penWidth);
            break;
        case DrawCall::Rectangle:
            device.rectangle(call.row, call.column, call.row2, call.column2, call.penWidth,
                             call.colour, call.filled);
            break;
    }
}

// May ask the engine for the date and the server for its strings, so it has to run before a
// streaming read begins.
ReportTexts choiceTexts(const ReportChoice& choice) {
    return reportTexts(choice.headline, choice.footer, choice.date);
}

}  // namespace

// A clause without capital or full stop, because callers set it inside a longer sentence.
QString stoppedSendingText(qint64 rows) {
    return QStringLiteral("the database stopped sending its rows after %1 rows").arg(rows);
}

bool SheetPlayer::play(const ReportSheet& sheet) {
    if (!started_) {
        // When the job cannot start, started_ stays false, so there is nothing to abort and a
        // later abort() does nothing.
        if (!device_.startDoc()) {
            return false;
        }
        started_ = true;
    }
    if (!device_.startPage()) {
        abort();
        return false;
    }
    for (const DrawCall& call : sheet) {
        draw(device_, call);
    }
    if (!device_.endPage()) {
        abort();
        return false;
    }
    return true;
}

// False also when no sheet was played, since no job exists then. started_ is cleared whatever
// endDoc answers, so a later abort() makes no device call and a later play() would start a new
// job.
bool SheetPlayer::end() {
    const bool ended = started_ && device_.endDoc();
    started_ = false;
    return ended;
}

void SheetPlayer::abort() {
    if (started_) {
        device_.abortDoc();
        started_ = false;
    }
}

// An empty list gives false, because no job was ever started. A failed play() needs no abort here:
// it has already dropped the job or never started one.
bool replaySheets(const QList<ReportSheet>& sheets, platform::PrintDevice& device) {
    SheetPlayer player(device);
    for (const ReportSheet& sheet : sheets) {
        if (!player.play(sheet)) {
            return false;
        }
    }
    return player.end();
}

// An empty list of rows is a success and differs from no value, which stands for a missing server
// or a result that is not a list.
std::optional<ValueList> reportRows(VORA_Table* table, const QList<ColumnDescriptor>& descriptors,
                                    const ReportChoice& choice, const QString& condition,
                                    const QString& order) {
    const QList<ColumnDescriptor> columns = columnsToPrint(descriptors, choice.selection);
    VORA* server = VORA_SERVER();
    freshenSearchKeys(server);
    const Value rows =
        server ? server->QueryExecute(composePrintQuery(table, columns, condition, order))
               : Value();
    if (!rows.isList()) {
        return std::nullopt;
    }
    return rows.toList();
}

// Takes the same descriptors and selection as reportRows, because cells are matched to columns by
// position only.
QList<ReportSheet> reportSheets(const QList<ColumnDescriptor>& descriptors,
                                const ReportChoice& choice, const ValueList& rows) {
    const PrintLayout layout =
        computePrintLayout(choice.portrait, choice.fontSize, descriptors, choice.selection);
    return layoutReport(layout, columnsToPrint(descriptors, choice.selection), rows,
                        choiceTexts(choice));
}

StreamOutcome streamReport(VORA_Table* table, const QList<ColumnDescriptor>& descriptors,
                           const ReportChoice& choice, const QString& condition,
                           const QString& order, const ReportPaginator::SheetSink& sheet,
                           const ReportProgress& keepGoing) {
    const QList<ColumnDescriptor> columns = columnsToPrint(descriptors, choice.selection);
    // Everything the sheets need is asked before the rows: while they stream
    // (on MySQL) the connection takes no other statement.
    const ReportTexts texts = choiceTexts(choice);
    // Both callbacks end the read by returning false, which the read's outcome alone cannot tell
    // apart, so each notes its own reason.
    bool refused = false;
    bool stopped = false;
    ReportPaginator pages(
        computePrintLayout(choice.portrait, choice.fontSize, descriptors, choice.selection),
        columns, texts, [&](const ReportSheet& finished) {
            refused = !sheet(finished);
            return !refused;
        });
    // The order's folded keys are brought up to date first: no other
    // statement may run while the rows stream.
    freshenSearchKeys(VORA_SERVER());
    const DbConnection::ReadOutcome read = VORA_SELECTEACH(
        VORA_SERVER(), composePrintQuery(table, columns, condition, order),
        [&](const ValueList& row) {
            if (!pages.add(row)) {
                return false;
            }
            // Asked after the row is laid out, so the count includes it. Without a callback the
            // expression is false and the listing goes on.
            stopped = keepGoing && !keepGoing(pages.rows());
            return !stopped;
        });
    if (refused) {
        return StreamOutcome::SheetRefused;
    }
    // Stopped by the sink's Cancel, or by the one of the read's own watch.
    if (stopped || read == DbConnection::ReadOutcome::Stopped) {
        return StreamOutcome::Stopped;
    }
    if (read != DbConnection::ReadOutcome::Done) {
        return StreamOutcome::QueryFailed;
    }
    // Only a complete read gets here, so a stopped or failed one never sends its last partial
    // sheet or a total. A query without rows still sends one blank sheet.
    return pages.finish() ? StreamOutcome::Done : StreamOutcome::SheetRefused;
}

RunOutcome runReport(VORA_Table* table, const QList<ColumnDescriptor>& descriptors,
                     const ReportChoice& choice, const QString& condition, const QString& order,
                     const DeviceFactory& device, const ReportProgress& keepGoing) {
    if (choice.printerName.isEmpty()) {
        platform::MsgExclamation(
            QStringLiteral("No printer is chosen: pick one in the list \"Select Printer\" (when "
                           "the list is empty, no printer is installed)."),
            QStringLiteral("Select Printer"));
        return RunOutcome::NoPrinterChosen;
    }

    const auto orientation = choice.portrait ? platform::PageOrientation::Portrait
                                             : platform::PageOrientation::Landscape;
    // The player keeps a reference to the device, so the device is declared first and destroyed
    // last.
    std::unique_ptr<platform::PrintDevice> printer;
    std::optional<SheetPlayer> player;
    bool notConnected = false;
    // The device is asked for once the first sheet is laid out: a query that
    // fails at once starts no job.
    const auto toDevice = [&](const ReportSheet& sheet) {
        // Runs for the first sheet only: on success the player exists from then on, and on failure
        // the false ends the listing, so the factory is called at most once.
        if (!player) {
            printer = device ? device(choice.printerName, orientation) : nullptr;
            if (!printer) {
                notConnected = true;
                return false;
            }
            player.emplace(*printer);
        }
        return player->play(sheet);
    };
    qint64 listed = 0;
    const StreamOutcome outcome =
        streamReport(table, descriptors, choice, condition, order, toDevice, [&](qint64 rows) {
            // Kept outside the callback so that a read failing halfway can be reported with the
            // number of rows already listed.
            listed = rows;
            return !keepGoing || keepGoing(rows);
        });
    // Done means that finish() got a sheet through toDevice, so the player exists here. The job
    // counts as printed only once the device has also accepted its end.
    if (outcome == StreamOutcome::Done && player->end()) {
        return RunOutcome::Printed;
    }
    if (player) {
        player->abort();  // what was drawn is no listing: nothing goes out
    }
    if (outcome == StreamOutcome::QueryFailed) {
        // The query layer has said why (on a server, often a connection lost
        // halfway); whether anything was printed is the listing's to say.
        if (listed > 0) {
            platform::MsgStop(QStringLiteral("The listing was not printed: ") +
                                  stoppedSendingText(listed) +
                                  QStringLiteral(", so the job begun was dropped."),
                              kPrintTitle);
        }
        return RunOutcome::QueryFailed;
    }
    if (outcome == StreamOutcome::Stopped) {
        return RunOutcome::Cancelled;
    }
    // A missing device reaches streamReport as a refused sheet like any other; this flag separates
    // it from a job the device turned down.
    if (notConnected) {
        platform::MsgStop(QStringLiteral("Not connected to Printer ") + choice.printerName,
                          kFailedPrinter);
        return RunOutcome::NotConnected;
    }
    // Left for two cases: the device refused a step while a sheet was played, or every sheet was
    // drawn and end() failed.
    platform::MsgStop(QStringLiteral("The listing was not printed: the printer ") +
                          choice.printerName +
                          QStringLiteral(" did not accept the job, or could not finish it."),
                      kFailedPrinter);
    return RunOutcome::JobFailed;
}

}  // namespace print
