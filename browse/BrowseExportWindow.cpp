#include "browse/BrowseExportWindow.h"

#include <QDir>

#include "browse/BrowseExport.h"
#include "browse/BrowseQuery.h"
#include "framework/QueryLayer.h"
#include "framework/VoraTable.h"
#include "platform/Dialogs.h"
#include "support/Messages.h"
#include "support/Progress.h"

namespace {

// The CSV file the user names, in the folder of the last export; empty when
// cancelled.
QString csvFileFor(const QString& description) {
    return platform::saveFileOfType(
        QStringLiteral("Export the rows as a CSV file"),
        {.caption = QStringLiteral("CSV file"), .pattern = QStringLiteral("*.csv")},
        QStringLiteral(".csv"), description, QStringLiteral("Export/LastFolder"));
}

}  // namespace

void exportBrowseRows(VORA_Table* table) {
    if (!table || table->_Grid_Items.toList().isEmpty()) {
        platform::MsgExclamation(QStringLiteral("No Records"));
        return;
    }
    const QString fileName = csvFileFor(table->_cDescription_);
    if (fileName.isEmpty()) {
        return;
    }
    const QString shown = QDir::toNativeSeparators(fileName);
    // The count waits for another user's lock as any statement does; a Cancel
    // there ends the export before anything is written.
    const vora::CancelScope action;
    const qint64 total = table->Count(
        table->_Grid_cWhere, composeBrowseStatements(table, table->_Grid_cWhere).countFrom);
    if (action.cancelled()) {
        return;
    }
    ExportResult result;
    {
        platform::ProgressTask box(
            QStringLiteral("Export"),
            QStringLiteral("Writing the rows to ") + shown + QStringLiteral("..."),
            platform::ProgressTask::Cancellable::fromStart(total));
        result = exportBrowseCsv(table, fileName,
                                 [&box](qint64 written) { return box.advanceTo(written); });
    }
    switch (result.outcome) {
        case ExportOutcome::Written:
            platform::MsgInfo(QStringLiteral("%1 rows exported to %2.").arg(result.rows).arg(shown),
                              QStringLiteral("Export"));
            break;
        case ExportOutcome::Cancelled:
            break;  // the user asked for it; nothing was written
        case ExportOutcome::Failed:
            if (!result.error.isEmpty()) {
                platform::MsgStop(QStringLiteral("The rows could not be exported to ") + shown +
                                      QStringLiteral(": ") + result.error,
                                  QStringLiteral("Export"));
            }
            break;
    }
}
