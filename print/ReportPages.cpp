/*
 * Turns rows of values into sheets, which are lists of drawing calls that still have to be drawn
 * by someone else. Rows enter through ReportPaginator::add, which opens a sheet with the head
 * block, appends one line of text per row and holds a full sheet back until the next row or
 * finish() shows whether it is the last. Finished sheets leave through the sink, whose false ends
 * the listing. The caller adds the rows in order and then calls finish() once. Header boxes and
 * record lines are placed separately from the same column widths, so both must keep the same
 * one-character gap.
 */
#include "print/PrintLayout.h"

#include "framework/SqlValue.h"
#include "framework/Vora.h"
#include "support/DateFormat.h"
#include "support/NumberMask.h"

namespace print {

namespace {

// A record is printed as one string whose columns line up by blanks alone, which needs a
// fixed-pitch font.
const QString kCourier = QStringLiteral("Courier New");
const QString kVerdana = QStringLiteral("Verdana");
const QString kLogo = QStringLiteral("VORA_Print_Img_Logo");
constexpr double kRulePen = 0.3;
const QColor kHeaderGrey(226, 226, 226);

// Gives one label per item and skips none, even an empty one, so a label keeps the position of its
// item.
QStringList labels(const Value& items) {
    QStringList result;
    for (const Value& item : items.toList()) {
        result.append(item.toText());
    }
    return result;
}

// One cell's text before it is fitted to its column.
QString cellText(const ColumnDescriptor& column, const Value& stored) {
    // The hook comes first: it gets the stored value unconverted, and its result bypasses the
    // items, the mask and the right alignment.
    if (column.displayHook) {
        return column.displayHook(stored);
    }
    // Text in a numeric column is turned into a number so that the mask and alignment below apply
    // to it; blank text stays text and takes the last return.
    const Value cell = column.numeric && stored.isText() && !stored.toText().trimmed().isEmpty()
                           ? SQL2VALUE(stored, QStringLiteral("N"))
                           : stored;
    // Logicals and numbers with items print their label, left-aligned.
    if (column.items.isList() && (cell.isLogical() || cell.isNumber())) {
        return SQL2STRING(cell, QString(), labels(column.items));
    }
    if (cell.isNumber()) {
        // Padding on the left lines numbers up at the column's right end: five characters in a
        // column of width 8 get three leading blanks.
        return SQL2STRING(cell, column.mask).rightJustified(column.width, QLatin1Char(' '));
    }
    return SQL2STRING(cell);
}

// A line break or tab inside a value would break the printed line.
QString oneLine(QString text) {
    // Characters are replaced one for one, so the length stays the same and a CR LF pair becomes
    // two blanks.
    for (QChar& c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t')) {
            c = QLatin1Char(' ');
        }
    }
    return text;
}

DrawCall textCall(double row, double column, const QString& font, double size, const QString& text,
                  bool bold = false) {
    return {.kind = DrawCall::Text,
            .row = row,
            .column = column,
            .font = font,
            .size = size,
            .text = text,
            .bold = bold};
}

DrawCall lineCall(double row1, double column1, double row2, double column2) {
    return {.kind = DrawCall::Line,
            .row = row1,
            .column = column1,
            .row2 = row2,
            .column2 = column2,
            .penWidth = kRulePen};
}

// The right end of the rules: the printable width from the left margin.
double rightEdge(const PrintLayout& layout) {
    return layout.pageLength + NH_MARGIN;
}

// Logo, the server's strings, the title, a rule and the column headers.
// Returns the row of the first record.
double addHeadBlock(ReportSheet& sheet, const PrintLayout& layout,
                    const QList<ColumnDescriptor>& columns, const ReportTexts& texts) {
    sheet.append({.kind = DrawCall::Image,
                  .row = NV_MARGIN,
                  .column = NH_MARGIN,
                  .height = 18,
                  .width = 17,
                  .text = kLogo,
                  .stretch = false,
                  .transparent = false});
    const double textColumn = NH_MARGIN + 18;
    double row = NV_MARGIN;
    const struct {
        const QString& text;
        bool bold;
    } lines[] = {{texts.enterprise, false}, {texts.subsidiary, false}, {texts.headline, true}};
    for (const auto& line : lines) {
        // The row advances even for an empty string, so the title stays 10.5 below NV_MARGIN
        // whether or not the server gave its two strings.
        row += 3.5;
        if (!line.text.isEmpty()) {
            sheet.append(textCall(row, textColumn, kVerdana, 10, line.text, line.bold));
        }
    }
    sheet.append(lineCall(NV_MARGIN + NHEADLINE_SIZE - 1, NH_MARGIN, NV_MARGIN + NHEADLINE_SIZE - 1,
                          rightEdge(layout)));

    const double headerRow = NV_MARGIN + NHEADLINE_SIZE;
    // Width given to one character: at font size 8 it is 8 / 4.75, about 1.68, so a column of
    // width 10 takes about 16.8.
    const double pitch = layout.fontSize / 4.75;
    double column = NH_MARGIN;
    for (const ColumnDescriptor& descriptor : columns) {
        const double w = descriptor.width * pitch;
        // The box goes into the sheet before its header text, because calls are drawn in list
        // order and a filled box would cover text drawn earlier.
        sheet.append({.kind = DrawCall::Rectangle,
                      .row = headerRow - 0.2,
                      .column = column - 0.2,
                      .row2 = headerRow + layout.lineHeight + 0.2,
                      .column2 = column + w + 0.2,
                      .penWidth = 0,
                      .colour = kHeaderGrey,
                      .filled = true});
        sheet.append(textCall(headerRow, column, kCourier, layout.fontSize,
                              fitToWidth(descriptor.header, descriptor.width)));
        // The extra pitch matches the blank printLine puts after each cell; changing one without
        // the other would shift the headers away from their columns.
        column += w + pitch;
    }
    // One line for the headers and half a line of space before the first record.
    return headerRow + 1.5 * layout.lineHeight;
}

// Rule, date, footer text and page number along the bottom.
void addFooter(ReportSheet& sheet, const PrintLayout& layout, const ReportTexts& texts,
               qint64 pageNumber) {
    const double row = layout.pageHeight + NHEADLINE_SIZE + NFOOTER_SIZE + 3.5;
    const double right = rightEdge(layout);
    // A text call takes only the left end, so the text's extent is estimated as (length - 1) * c.
    // With right at 200 and c at 2, a footer of 21 characters would start at (200 - 40) / 2 = 80.
    const double c = CALCULATECHARSIZE(10);
    sheet.append(lineCall(row, NH_MARGIN, row, right));
    if (!texts.date.isEmpty()) {
        sheet.append(textCall(row, NH_MARGIN, kVerdana, 10, texts.date));
    }
    if (!texts.footer.isEmpty()) {
        // Centred between the sheet's left edge and the right end of the rule.
        sheet.append(
            textCall(row, (right - double(texts.footer.size() - 1) * c) / 2, kVerdana, 10, texts.footer));
    }
    const QString page = QStringLiteral("Page ") + ZNTRIM(Value(pageNumber));
    sheet.append(textCall(row, right - double(page.size() - 1) * c, kVerdana, 10, page));
}

}  // namespace

// The last argument makes leftJustified cut as well as pad: at width 5, "ABC" gets two blanks and
// "ABCDEFG" becomes "ABCDE".
QString fitToWidth(const QString& text, int width) {
    return text.leftJustified(width, QLatin1Char(' '), true);
}

// Each column takes exactly its width plus one blank, so after a column of width 5 the next one
// starts at offset 6 whatever the cell holds. Columns and cells are paired by position, and a
// surplus on either side is ignored.
QString printLine(const QList<ColumnDescriptor>& columns, const ValueList& cells) {
    QString line;
    const qsizetype count = std::min(columns.size(), cells.size());
    for (qsizetype i = 0; i < count; ++i) {
        const ColumnDescriptor& column = columns.at(i);
        line += fitToWidth(oneLine(cellText(column, cells.at(i))), column.width);
        line += QLatin1Char(' ');
    }
    return line;
}

// Without a server the enterprise and subsidiary stay empty and the head block leaves them out. A
// date passed in is used as it stands; only an empty one is replaced by the engine's date in the
// program's format.
ReportTexts reportTexts(const QString& headline, const QString& footer, const QString& date) {
    ReportTexts texts;
    if (const VORA* server = VORA_SERVER()) {
        texts.enterprise = server->_Enterprise_;
        texts.subsidiary = server->_Subsidiary_;
    }
    texts.headline = headline.trimmed();
    texts.footer = footer.trimmed();
    texts.date = date.isEmpty() ? support::formatDate(VORA_DATE().toDate()) : date;
    return texts;
}

ReportPaginator::ReportPaginator(const PrintLayout& layout, const QList<ColumnDescriptor>& columns,
                                 const ReportTexts& texts, SheetSink sink)
    : layout_(layout), columns_(columns), texts_(texts), sink_(std::move(sink)) {}

bool ReportPaginator::add(const ValueList& cells) {
    if (full_) {
        // Rows follow: the full sheet is finished without the total.
        addFooter(sheet_, layout_, texts_, pageNumber_);
        // On a refusal the new row is not laid out and the sheet keeps its footer, so the caller
        // must stop adding rows.
        if (!sink_(sheet_)) {
            return false;
        }
        sheet_.clear();
        full_ = false;
        pageLine_ = 0;
    }
    // True for the very first row and after a sheet was handed on. The page number rises here, so
    // the footer added later carries the number of the sheet it closes.
    if (pageLine_ == 0) {
        ++pageNumber_;
        row_ = addHeadBlock(sheet_, layout_, columns_, texts_);
    }
    sheet_.append(
        textCall(row_, NH_MARGIN, kCourier, layout_.fontSize, printLine(columns_, cells)));
    row_ += layout_.lineHeight;
    ++rows_;
    ++pageLine_;
    // With linesPerPage at 50 the sheet is full once pageLine_ reaches 48. It is only marked here,
    // so a listing of exactly 48 rows still gets its total on that sheet instead of opening
    // another.
    full_ = pageLine_ > layout_.linesPerPage - 3;
    return true;
}

// Closes the last sheet, full or not, with the total half a line below the last record, then the
// footer.
bool ReportPaginator::finish() {
    if (rows_ > 0) {
        row_ += layout_.lineHeight / 2.0;
        sheet_.append(textCall(row_, NH_MARGIN, kCourier, layout_.fontSize,
                               QStringLiteral("*** Total Records: ") + ZNTRIM(Value(rows_)) +
                                   QStringLiteral(" ***")));
        addFooter(sheet_, layout_, texts_, pageNumber_);
    }
    // With no rows, the job's one blank sheet.
    return sink_(sheet_);
}

QList<ReportSheet> layoutReport(const PrintLayout& layout, const QList<ColumnDescriptor>& columns,
                                const ValueList& rows, const ReportTexts& texts) {
    QList<ReportSheet> sheets;
    // Each sheet is copied into the list because the paginator clears and reuses its own. This
    // sink never refuses, so the results of add() and finish() need no check.
    ReportPaginator pages(layout, columns, texts, [&sheets](const ReportSheet& sheet) {
        sheets.append(sheet);
        return true;
    });
    for (const Value& row : rows) {
        pages.add(row.toList());
    }
    pages.finish();
    return sheets;
}

}  // namespace print
