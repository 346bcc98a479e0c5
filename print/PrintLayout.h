#pragma once

// The listing's arithmetic, without a window or a printer: page constants,
// the character-size estimate, column descriptors and their print widths,
// the fit test, the query, the text of a printed line, and the pages of a
// report as the drawing calls that make them.

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "framework/Hooks.h"
#include "support/Value.h"

class VORA_Table;

namespace print {

// Page constants (millimetres).
constexpr double NH_MARGIN = 10;
constexpr double NV_MARGIN = 10;
constexpr double NHEADLINE_SIZE = 20;
constexpr double NFOOTER_SIZE = 10;
constexpr double NPORTRAIT_MAXCOL = 210;
constexpr double NPORTRAIT_MAXROW = 297;
constexpr double NLANDSCAPE_MAXCOL = 297;
constexpr double NLANDSCAPE_MAXROW = 210;

// The 16 font sizes offered, as text, "8" first.
const QStringList& AFONT_SIZE();

// Estimated width in millimetres of one character at the point size.
double CALCULATECHARSIZE(double size);

// One printable field of the table.
struct ColumnDescriptor {
    QString name{};
    int width = 0;  // print width in characters
    QString header{};
    Value items{};  // a list of labels, a text, or null
    ShowOnGridHook displayHook{};
    // Numbers print through the field's input mask, as the browse shows
    // them (a year as 1999, not with a thousands separator); a counted
    // column, which the engine hands over as text, still prints as a number.
    QString mask{};
    bool numeric = false;
};

// The descriptors of every printable field in field order (lookup fields
// without a grid size read one sample value from their table).
QList<ColumnDescriptor> printColumnDescriptors(const VORA_Table* table);

// The first descriptor whose header equals the text, both trimmed, ignoring
// case; null when none does.
const ColumnDescriptor* findDescriptor(const QList<ColumnDescriptor>& descriptors,
                                       const QString& header);
// The descriptors of the chosen headers in their order; a header that names
// none is left out.
QList<ColumnDescriptor> columnsToPrint(const QList<ColumnDescriptor>& descriptors,
                                       const QStringList& selection);

// The layout values for an orientation, a font size and a selection of
// headers.
struct PrintLayout {
    bool portrait = true;
    double fontSize = 8;
    double sheetWidth = 0, sheetHeight = 0;
    double charLength = 0;    // NCHAR_LENGTH
    int lineHeight = 0;       // NLINE_HEIGTH
    double pageLength = 0;    // NPAGE_LENGTH
    double pageHeight = 0;    // NPAGE_HEIGTH
    double linesPerPage = 0;  // NLINES_PER_PAG
    int maxColumns = 0;
    int currentColumns = 0;
    bool printEnabled = false;   // at least one column, and they fit
    bool overflow = false;       // columns chosen, but more than fit
    int recordsPerPage() const;  // on a full page
};
PrintLayout computePrintLayout(bool portrait, double fontSize,
                               const QList<ColumnDescriptor>& descriptors,
                               const QStringList& selection);

// The message shown when the chosen columns do not fit.
QString overflowMessage();

// The query of a run: the chosen columns (descriptors in print order) of
// the table, lookup columns joined as outer joins, under the condition and
// the order given (either may be empty).
QString composePrintQuery(const VORA_Table* table, const QList<ColumnDescriptor>& columns,
                          const QString& condition, const QString& order);

// The printed line of one row: each cell's text in its column, one blank
// after every column.
QString printLine(const QList<ColumnDescriptor>& columns, const ValueList& cells);
// The text left-aligned in a column of the width: padded with blanks, or cut
// keeping its first characters.
QString fitToWidth(const QString& text, int width);

// What a report draws, sheet by sheet.
struct DrawCall {
    enum Kind { Text, Image, Line, Rectangle } kind = Text;
    double row = 0, column = 0;    // top-left (line: first end)
    double row2 = 0, column2 = 0;  // line: second end; rectangle: bottom-right
    double height = 0, width = 0;  // image box
    QString font{};
    double size = 0;
    QString text{};  // text, or the picture's name
    bool bold = false;
    double penWidth = 0;
    QColor colour{};
    bool filled = false, stretch = false, transparent = false;
};
using ReportSheet = QList<DrawCall>;

// Texts of the head block and footer.
struct ReportTexts {
    QString enterprise;  // the server's, may be empty
    QString subsidiary;
    QString headline;  // trimmed title
    QString footer;    // trimmed footer
    QString date;      // today, in the program's date format
};
// The server's strings, the date given (empty: today's, asked of the
// engine), and the title and footer trimmed.
ReportTexts reportTexts(const QString& headline, const QString& footer,
                        const QString& date = QString());

// The sheets of a listing laid out as its rows come, each handed on as soon
// as it is known whether rows follow it (the last one carries the total), so
// a listing of any length holds one sheet at a time.
class ReportPaginator {
public:
    // Takes a finished sheet; false stops the listing.
    using SheetSink = std::function<bool(const ReportSheet&)>;
    ReportPaginator(const PrintLayout& layout, const QList<ColumnDescriptor>& columns,
                    const ReportTexts& texts, SheetSink sink);
    // One more row; false when the sink stopped.
    bool add(const ValueList& cells);
    // After the last row: the last sheet, with the total (no rows: one blank
    // sheet); false when the sink stopped.
    bool finish();
    qint64 rows() const { return rows_; }
    qint64 sheets() const { return pageNumber_; }

private:
    PrintLayout layout_;
    QList<ColumnDescriptor> columns_;
    ReportTexts texts_;
    SheetSink sink_;
    ReportSheet sheet_;
    qint64 pageNumber_ = 0;
    qint64 rows_ = 0;
    int pageLine_ = 0;
    double row_ = NV_MARGIN;
    bool full_ = false;  // the sheet has no room left; its footer waits for the next row
};

// Every sheet of the listing of these rows.  No rows: one blank sheet.
QList<ReportSheet> layoutReport(const PrintLayout& layout, const QList<ColumnDescriptor>& columns,
                                const ValueList& rows, const ReportTexts& texts);

}  // namespace print
