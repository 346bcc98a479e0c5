#pragma once

// The report run: the rows of the chosen columns fetched with one query, laid
// out sheet by sheet and drawn as one job on a print device.  What the
// dialog's Print button starts, without the dialog.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include "platform/PrintDevice.h"
#include "print/PrintLayout.h"

class VORA_Table;

namespace print {

// What the dialog holds when Print is pressed.
struct ReportChoice {
    QStringList selection{};  // headers of the chosen columns, in print order
    bool portrait = true;
    double fontSize = 8;
    QString printerName{};  // empty: none chosen
    QString headline{};
    QString footer{};
    QString date{};  // on the sheets; empty: today's, asked of the engine
};

enum class RunOutcome {
    Printed,          // the job went to the device
    NoPrinterChosen,  // said so; nothing else happened
    QueryFailed,      // the query layer has said why; no job
    NotConnected,     // no device for the printer; said so, no job
    JobFailed,        // the device refused the job or its end; said so
    Cancelled,        // the user stopped it; the job was dropped, nothing said
};

// Told the number of rows listed so far, after each row; false stops the
// listing (a Cancel).
using ReportProgress = std::function<bool(qint64 rowsListed)>;

// Makes the device a run draws on: a printer by name in an orientation.
using DeviceFactory = std::function<std::unique_ptr<platform::PrintDevice>(
    const QString& printerName, platform::PageOrientation)>;

// The rows of the listing, fetched with one query; none when the query
// failed (the query layer has said why).
std::optional<ValueList> reportRows(VORA_Table* table, const QList<ColumnDescriptor>& descriptors,
                                    const ReportChoice& choice, const QString& condition,
                                    const QString& order);
// Those rows laid out as the sheets of the listing.
QList<ReportSheet> reportSheets(const QList<ColumnDescriptor>& descriptors,
                                const ReportChoice& choice, const ValueList& rows);

enum class StreamOutcome { Done, Stopped, QueryFailed, SheetRefused };

// Why a listing that had begun was dropped when its read failed after `rows`
// rows (the query layer has said what failed): "the database stopped sending
// its rows after N rows".
QString stoppedSendingText(qint64 rows);

// The listing read row by row from the engine and laid out as it comes: each
// sheet goes to the sink as soon as it is finished, so no more than one
// sheet and one row are held at a time, whatever the number of rows.
StreamOutcome streamReport(VORA_Table* table, const QList<ColumnDescriptor>& descriptors,
                           const ReportChoice& choice, const QString& condition,
                           const QString& order, const ReportPaginator::SheetSink& sheet,
                           const ReportProgress& keepGoing = ReportProgress());

// Lists the table's chosen columns under the condition and order (either
// may be empty) on the chosen printer, through the factory (by default the
// system's printers), sheet by sheet as the rows are read.  Failures reach
// the user as message boxes; a job stopped or failed halfway is dropped.
RunOutcome runReport(VORA_Table* table, const QList<ColumnDescriptor>& descriptors,
                     const ReportChoice& choice, const QString& condition, const QString& order,
                     const DeviceFactory& device = &platform::PrintDevice::forPrinter,
                     const ReportProgress& keepGoing = ReportProgress());

// One job drawn sheet by sheet: the job starts with the first sheet, each
// sheet is started, drawn and finished, and end() finishes the job.  A step
// the device refuses drops the job.
class SheetPlayer {
public:
    explicit SheetPlayer(platform::PrintDevice& device) : device_(device) {}
    bool play(const ReportSheet& sheet);
    bool end();
    // Drops the job when it was started.
    void abort();

private:
    platform::PrintDevice& device_;
    bool started_ = false;
};

// Draws the sheets as one job: the job started, then each sheet started,
// drawn and finished, then the job finished.  False when the device refused a
// step; the job is then dropped.
bool replaySheets(const QList<ReportSheet>& sheets, platform::PrintDevice& device);

}  // namespace print
