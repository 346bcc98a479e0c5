#pragma once

// A browse's rows written to a CSV file: every row of the search and order on
// show, not just the page, with the grid's captions as the first line and
// each cell as the grid shows it (lookup names, masks, item texts), so the
// sheet reads like the browse.  Rows are streamed from the engine and
// written as they come, so a million rows take no more memory than ten.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class VORA_Table;

// One CSV field (RFC 4180): as it is, or in double quotes with its quotes
// doubled when it holds a comma, a quote, a CR or an LF.
QString csvField(const QString& text);
// One record: the fields joined by commas, in UTF-8, ending in CR LF.
QByteArray csvRecord(const QStringList& fields);

// The SELECT of every row of the browse, in its order, under the search
// last applied (_Grid_cWhere).
QString exportStatement(const VORA_Table* table);

enum class ExportOutcome {
    Written,    // the whole file is in place
    Cancelled,  // stopped by the user; no file was left behind
    Failed,     // the file or the query failed; no file was left behind
};

struct ExportResult {
    ExportOutcome outcome = ExportOutcome::Failed;
    qint64 rows = 0;  // data rows written (the caption line not counted)
    // Why the file could not be written: the file's own error, or that the
    // rows stopped coming (the query layer has shown its box with the reason).
    QString error{};
};

// Told the number of rows written so far, now and then; false stops the
// export.
using ExportProgress = std::function<bool(qint64 rowsWritten)>;

// Writes the browse's rows to the file.  The file appears, whole, only when
// every row is written: until then the rows go to a temporary file beside it.
ExportResult exportBrowseCsv(VORA_Table* table, const QString& fileName,
                             const ExportProgress& keepGoing = ExportProgress());
