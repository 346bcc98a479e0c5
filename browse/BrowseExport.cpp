#include "browse/BrowseExport.h"

#include <QSaveFile>

#include "browse/BrowseQuery.h"
#include "browse/BrowseRows.h"
#include "framework/QueryLayer.h"
#include "framework/SearchKeys.h"
#include "framework/Vora.h"
#include "framework/VoraTable.h"

namespace {

// Rows written between two reports of progress: often enough for a smooth
// bar, rarely enough to cost nothing.
constexpr qint64 kReportEvery = 256;

}  // namespace

QString csvField(const QString& text) {
    const bool quoted = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
                        text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
    if (!quoted) {
        return text;
    }
    QString doubled = text;
    doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

QByteArray csvRecord(const QStringList& fields) {
    QStringList written;
    written.reserve(fields.size());
    for (const QString& field : fields) {
        written.append(csvField(field));
    }
    return written.join(QLatin1Char(',')).toUtf8() + QByteArrayLiteral("\r\n");
}

QString exportStatement(const VORA_Table* table) {
    const BrowseStatements s = composeBrowseStatements(table, table->_Grid_cWhere);
    return table->SelectStatement(table->_Grid_cQueryFields, s.where, s.orderBy, std::nullopt,
                                  std::nullopt, s.pageFrom, s.groupBy);
}

ExportResult exportBrowseCsv(VORA_Table* table, const QString& fileName,
                             const ExportProgress& keepGoing) {
    ExportResult result;
    // QSaveFile writes beside the target and renames only on commit, so a
    // cancel or a failure leaves no half file (and an older file untouched).
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        result.error = file.errorString();
        return result;
    }
    bool writeFailed = !file.write(csvRecord(table->_Grid_aFieldHeader));
    bool stopped = false;
    const int columns = int(table->_Grid_aFieldName.size());
    QStringList cells;
    const auto row = [&](const ValueList& values) {
        cells.clear();
        for (int c = 1; c <= columns; ++c) {
            cells.append(gridCellText(table, values, c));
        }
        if (file.write(csvRecord(cells)) < 0) {
            writeFailed = true;
            return false;
        }
        ++result.rows;
        if (keepGoing && result.rows % kReportEvery == 0 && !keepGoing(result.rows)) {
            stopped = true;
            return false;
        }
        return true;
    };
    // The order's folded keys are brought up to date first: no other
    // statement may run while the rows stream.
    freshenSearchKeys(VORA_SERVER());
    const DbConnection::ReadOutcome read =
        writeFailed ? DbConnection::ReadOutcome::Failed
                    : VORA_SELECTEACH(VORA_SERVER(), exportStatement(table), row);
    if (read == DbConnection::ReadOutcome::Done && keepGoing && !keepGoing(result.rows)) {
        stopped = true;  // a Cancel pressed on the last stretch still counts
    }
    // A read the user stopped while it waited for its first rows is a Cancel
    // too; a read stopped because the file refused a row is not.
    if (stopped || (read == DbConnection::ReadOutcome::Stopped && !writeFailed)) {
        file.cancelWriting();
        result.outcome = ExportOutcome::Cancelled;
        return result;
    }
    if (writeFailed) {
        result.error = file.errorString();
        file.cancelWriting();
        return result;
    }
    if (read != DbConnection::ReadOutcome::Done) {
        // The query layer has said why the read failed (on a server, often a
        // connection lost halfway); what became of the file is the export's
        // to say.  The rows written so far go with the temporary file.
        file.cancelWriting();
        result.error = result.rows == 0 ? QStringLiteral(
                                              "the database did not send them, so no file was "
                                              "written")
                                        : QStringLiteral(
                                              "the database stopped sending them after %1 rows, "
                                              "so no file was written")
                                              .arg(result.rows);
        return result;
    }
    if (!file.commit()) {
        result.error = file.errorString();
        return result;
    }
    result.outcome = ExportOutcome::Written;
    return result;
}
