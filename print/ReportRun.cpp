#include "print/ReportRun.h"

#include "framework/Vora.h"
#include "framework/VoraTable.h"
#include "support/Messages.h"

namespace print {

namespace {

const QString kFailedPrinter = QStringLiteral("Failed Printer");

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

}  // namespace

bool replaySheets(const QList<ReportSheet>& sheets, platform::PrintDevice& device) {
    if (!device.startDoc()) {
        return false;
    }
    for (const ReportSheet& sheet : sheets) {
        if (!device.startPage()) {
            device.abortDoc();
            return false;
        }
        for (const DrawCall& call : sheet) {
            draw(device, call);
        }
        if (!device.endPage()) {
            device.abortDoc();
            return false;
        }
    }
    return device.endDoc();
}

std::optional<ValueList> reportRows(VORA_Table* table, const QList<ColumnDescriptor>& descriptors,
                                    const ReportChoice& choice, const QString& condition,
                                    const QString& order) {
    const QList<ColumnDescriptor> columns = columnsToPrint(descriptors, choice.selection);
    VORA* server = VORA_SERVER();
    const Value rows =
        server ? server->QueryExecute(composePrintQuery(table, columns, condition, order))
               : Value();
    if (!rows.isList()) {
        return std::nullopt;
    }
    return rows.toList();
}

QList<ReportSheet> reportSheets(const QList<ColumnDescriptor>& descriptors,
                                const ReportChoice& choice, const ValueList& rows) {
    const PrintLayout layout =
        computePrintLayout(choice.portrait, choice.fontSize, descriptors, choice.selection);
    return layoutReport(layout, columnsToPrint(descriptors, choice.selection), rows,
                        reportTexts(choice.headline, choice.footer));
}

RunOutcome runReport(VORA_Table* table, const QList<ColumnDescriptor>& descriptors,
                     const ReportChoice& choice, const QString& condition, const QString& order,
                     const DeviceFactory& device) {
    if (choice.printerName.isEmpty()) {
        platform::MsgExclamation(
            QStringLiteral("No printer is chosen: pick one in the list \"Select Printer\" (when "
                           "the list is empty, no printer is installed)."),
            QStringLiteral("Select Printer"));
        return RunOutcome::NoPrinterChosen;
    }

    const std::optional<ValueList> rows = reportRows(table, descriptors, choice, condition, order);
    if (!rows) {
        return RunOutcome::QueryFailed;
    }

    const auto orientation = choice.portrait ? platform::PageOrientation::Portrait
                                             : platform::PageOrientation::Landscape;
    const std::unique_ptr<platform::PrintDevice> printer =
        device ? device(choice.printerName, orientation) : nullptr;
    if (!printer) {
        platform::MsgStop(QStringLiteral("Not connected to Printer ") + choice.printerName,
                          kFailedPrinter);
        return RunOutcome::NotConnected;
    }

    if (!replaySheets(reportSheets(descriptors, choice, *rows), *printer)) {
        platform::MsgStop(QStringLiteral("The listing was not printed: the printer ") +
                              choice.printerName +
                              QStringLiteral(" did not accept the job, or could not finish it."),
                          kFailedPrinter);
        return RunOutcome::JobFailed;
    }
    return RunOutcome::Printed;
}

}  // namespace print
