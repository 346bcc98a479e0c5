// The sheets of a listing as drawing calls: the printed line of a row, the
// head block and footer in place, and where pages end.

#include "tests/print/PrintFixture.h"

namespace {

using print::DrawCall;
using print::layoutReport;
using print::ReportSheet;

// Lays out rows with layoutReport and examines the returned draw calls, so no printer is involved.
// The helpers make the inputs and sort a sheet's calls by font: Courier New carries column
// headers, record lines and the total, Verdana the head block and the footer. The tests go from
// the text of a single cell, through the calls on one sheet, to page breaks over many rows. The
// last test feeds a ReportPaginator row by row to see when it hands over a sheet.
const QString kCourier = "Courier New";
const QString kVerdana = "Verdana";

print::ReportTexts texts() {
    return {.enterprise = "Lumbrel Project",
            .subsidiary = "Desktop Music Catalogue",
            .headline = "Table of Samples",
            .footer = "Lumbrel 1.0",
            .date = "07/03/2015"};
}

// Rows of one cell each: "Row 1", "Row 2", ...
ValueList numberedRows(int count) {
    ValueList rows;
    rows.reserve(count);
    for (int i = 1; i <= count; ++i) {
        rows.append(Value(ValueList{Value(QStringLiteral("Row %1").arg(i))}));
    }
    return rows;
}

// Eight characters hold the longest text used, "Row 3000", uncut.
const QList<print::ColumnDescriptor> kOneColumn = {{.name = "T", .width = 8, .header = "Text"}};

// Keeps drawing order, so last() on the Courier New texts of a final sheet is the total line. The
// pointers lead into the sheet, which must outlive the result and stay unchanged; RecordsPerPage
// therefore calls this after it replaces its sheets.
QList<const DrawCall*> textsIn(const ReportSheet& sheet, const QString& font) {
    QList<const DrawCall*> calls;
    for (const DrawCall& call : sheet) {
        if (call.kind == DrawCall::Text && call.font == font) {
            calls.append(&call);
        }
    }
    return calls;
}

// The record lines of a sheet: fixed-pitch texts below the column headers
// that are not the total line.
int recordLines(const ReportSheet& sheet) {
    int lines = 0;
    for (const DrawCall* call : textsIn(sheet, kCourier)) {
        // Headers sit at exactly 30, while the first record at 8 points is at 30 + 1.5 * 3 = 34.5.
        // A record whose printed text starts with *** would be left out of the count, so the rows
        // must not begin that way.
        lines += call->row > 30 && !call->text.startsWith("***");
    }
    return lines;
}

// Returns a list rather than one text, so that a footer drawn twice on a sheet shows up as two
// entries.
QStringList pageTexts(const ReportSheet& sheet) {
    QStringList pages;
    for (const DrawCall* call : textsIn(sheet, kVerdana)) {
        if (call->text.startsWith("Page ")) {
            pages.append(call->text);
        }
    }
    return pages;
}

class ReportPagesTest : public PrintTest {};

// printLine fills or cuts a cell to its column's width. Text starts at the left and is cut, "A
// much longer title" to 12 characters; numbers stand at the right, and one too long for its mask
// turns into asterisks instead of losing digits. A null Title prints as blanks, while the hook of
// Shown supplies a text.
TEST_F(ReportPagesTest, TextOfEachKindInItsColumn) {
    const auto descriptors = print::printColumnDescriptors(sample);
    struct Case {
        QString header;
        Value cell;
        QString text;  // the column, before its trailing blank
    };
    const Case cases[] = {
        {"Flag", true, ".T. "},
        {"Flag", false, ".F. "},
        {"Answer", true, "Yes   "},
        {"Answer", false, "No    "},
        {"Kind", 1, "MP3 "},  // items by position, left-aligned
        {"Kind", 2, "WMA "},
        {"Kind", 3, "    "},  // no such item
        {"Amount", 42, "    42"},
        {"Amount", 1234, "  1234"},      // through its mask, as the browse shows it
        {"Amount", 12345678, "******"},  // more digits than the mask holds
        {"Title", "Short", "Short       "},
        {"Title", "A much longer title", "A much longe"},
        {"Title", Value(), "            "},
        {"Shown", 7, "<7>      "},  // the display hook
        {"Shown", Value(), "[nothing]"},
        {"Day", QDate(2015, 3, 7), "07/03/2015"},
        {"Notes", "two\nlines", QString("two lines").leftJustified(72)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.header + " " + c.cell.debugText()).toStdString());
        const auto columns = print::columnsToPrint(descriptors, {c.header});
        ASSERT_EQ(columns.size(), 1);
        EXPECT_EQ(print::printLine(columns, {c.cell}), c.text + " ");
    }
    // A blank follows the last column too: 5 + 7 + 13 = 25 characters, one more than the 24 that
    // the fit test's sum gives for these widths.
    EXPECT_EQ(print::printLine(print::columnsToPrint(descriptors, {"Kind", "Amount", "Title"}),
                               {2, 42, "Exodus"}),
              "WMA      42 Exodus       ");
}

TEST_F(ReportPagesTest, HeadBlockAndFooterInPlace) {
    // Portrait at 10 points: lines of 4 mm, the first record at row 36.
    const auto descriptors = print::printColumnDescriptors(sample);
    const QStringList selection = {"Kind", "Title"};
    const auto layout = print::computePrintLayout(true, 10, descriptors, selection);
    const auto sheets =
        layoutReport(layout, print::columnsToPrint(descriptors, selection),
                     {Value(ValueList{1, "One"}), Value(ValueList{2, "Two"})}, texts());
    ASSERT_EQ(sheets.size(), 1);
    const ReportSheet& sheet = sheets.first();

    const DrawCall& logo = sheet.at(0);
    EXPECT_EQ(logo.kind, DrawCall::Image);
    EXPECT_EQ(logo.text, "VORA_Print_Img_Logo");
    EXPECT_EQ(
        std::tuple(logo.row, logo.column, logo.height, logo.width, logo.stretch, logo.transparent),
        std::tuple(10.0, 10.0, 18.0, 17.0, false, false));

    const auto verdana = textsIn(sheet, kVerdana);
    ASSERT_EQ(verdana.size(), 6);
    // The width of a text is estimated as its length less one, times this: "Page 1" has 6
    // characters and starts at 200 - 5 * 2.174 = 189.13, the footer has 11 and starts at 89.13.
    const double c = print::CALCULATECHARSIZE(10);
    const struct {
        double row, column;
        QString text;
        bool bold;
    } expected[] = {
        {13.5, 28, "Lumbrel Project", false},
        {17, 28, "Desktop Music Catalogue", false},
        {20.5, 28, "Table of Samples", true},
        {280.5, 10, "07/03/2015", false},
        {280.5, (200 - 10 * c) / 2, "Lumbrel 1.0", false},
        {280.5, 200 - 5 * c, "Page 1", false},
    };
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(verdana[i]->text, expected[i].text);
        EXPECT_DOUBLE_EQ(verdana[i]->row, expected[i].row) << expected[i].text;
        EXPECT_DOUBLE_EQ(verdana[i]->column, expected[i].column) << expected[i].text;
        EXPECT_EQ(verdana[i]->bold, expected[i].bold) << expected[i].text;
        EXPECT_EQ(verdana[i]->size, 10);
    }

    QList<const DrawCall*> rules, headerBoxes;
    for (const DrawCall& call : sheet) {
        if (call.kind == DrawCall::Line) {
            rules.append(&call);
        } else if (call.kind == DrawCall::Rectangle) {
            headerBoxes.append(&call);
        }
    }
    ASSERT_EQ(rules.size(), 2);
    for (const auto& [rule, row] : {std::pair(rules[0], 29.0), std::pair(rules[1], 280.5)}) {
        EXPECT_EQ(std::tuple(rule->row, rule->column, rule->row2, rule->column2, rule->penWidth),
                  std::tuple(row, 10.0, row, 200.0, 0.3));
    }

    // Header boxes at a pitch of 10 / 4.75 mm per character.
    const double pitch = 10 / 4.75;
    // The pitch of 2.105 mm is less than the 2.174 behind maxColumns, so a full line of 87
    // characters takes 183 mm and stays inside the 190 mm rule.
    ASSERT_EQ(headerBoxes.size(), 2);
    double left = 10;
    // Kind, 4 wide, has its box from 9.8 to 18.62, which is 0.2 mm beyond the text on both sides.
    // The next column starts one blank further on, at 10 + 5 * 2.105 = 20.53.
    for (int i = 0; i < 2; ++i) {
        const int width = i == 0 ? 4 : 12;
        EXPECT_DOUBLE_EQ(headerBoxes[i]->row, 29.8);
        EXPECT_DOUBLE_EQ(headerBoxes[i]->column, left - 0.2);
        EXPECT_DOUBLE_EQ(headerBoxes[i]->row2, 34.2);
        EXPECT_DOUBLE_EQ(headerBoxes[i]->column2, left + width * pitch + 0.2);
        EXPECT_EQ(headerBoxes[i]->colour, QColor(226, 226, 226));
        EXPECT_TRUE(headerBoxes[i]->filled);
        left += width * pitch + pitch;
    }

    // A record is one text for the whole line, but headers are drawn one by one. "One" falls under
    // its header because 5 characters precede it and the header starts 5 pitches in. The total is
    // at 36 + 2.5 * 4 = 46.
    const auto courier = textsIn(sheet, kCourier);
    const struct {
        double row, column;
        QString text;
    } lines[] = {
        {30, 10, "Kind"},
        {30, 10 + 5 * pitch, "Title       "},
        {36, 10, "MP3  One          "},
        {40, 10, "WMA  Two          "},
        {46, 10, "*** Total Records: 2 ***"},  // half a line below the last record
    };
    ASSERT_EQ(courier.size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(courier[i]->text, lines[i].text);
        EXPECT_DOUBLE_EQ(courier[i]->row, lines[i].row) << lines[i].text;
        EXPECT_DOUBLE_EQ(courier[i]->column, lines[i].column) << lines[i].text;
        EXPECT_EQ(courier[i]->size, 10);
        EXPECT_FALSE(courier[i]->bold);
    }
}

TEST_F(ReportPagesTest, UnsetServerStringsPrintNothing) {
    print::ReportTexts bare = texts();
    bare.enterprise.clear();
    bare.footer.clear();
    const auto layout = print::computePrintLayout(true, 8, kOneColumn, {"Text"});
    const auto sheets = layoutReport(layout, kOneColumn, numberedRows(1), bare);
    QStringList verdana;
    for (const DrawCall* call : textsIn(sheets.first(), kVerdana)) {
        verdana.append(call->text);
    }
    // Comparing the whole list shows that an empty string yields no call at all, not a call with
    // empty text.
    EXPECT_EQ(verdana,
              QStringList({"Desktop Music Catalogue", "Table of Samples", "07/03/2015", "Page 1"}));
}

TEST_F(ReportPagesTest, RecordsPerPage) {
    for (const double size : {8.0, 10.0, 12.0}) {
        for (const bool portrait : {true, false}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(size).arg(portrait).toStdString());
            const auto layout = print::computePrintLayout(portrait, size, kOneColumn, {"Text"});
            // Taken from the layout, so the sheets are held against the number it promises: at 10
            // points portrait that is 59, and 119 rows give 59, 59 and 1.
            const int perPage = layout.recordsPerPage();
            // One over two full pages: a third sheet with one record.
            auto sheets = layoutReport(layout, kOneColumn, numberedRows(2 * perPage + 1), texts());
            ASSERT_EQ(sheets.size(), 3);
            EXPECT_EQ(recordLines(sheets[0]), perPage);
            EXPECT_EQ(recordLines(sheets[1]), perPage);
            EXPECT_EQ(recordLines(sheets[2]), 1);
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(pageTexts(sheets[i]), QStringList{QStringLiteral("Page %1").arg(i + 1)});
            }

            // The last page filled exactly: one footer, no sheet after it,
            // the total half a line below the last record.
            sheets = layoutReport(layout, kOneColumn, numberedRows(2 * perPage), texts());
            ASSERT_EQ(sheets.size(), 2);
            EXPECT_EQ(recordLines(sheets[1]), perPage);
            EXPECT_EQ(pageTexts(sheets[1]), QStringList{"Page 2"});
            const auto courier = textsIn(sheets[1], kCourier);
            const double firstRow = 30 + 1.5 * layout.lineHeight;
            EXPECT_EQ(courier.last()->text,
                      QStringLiteral("*** Total Records: %1 ***").arg(2 * perPage));
            // At 10 points portrait the total stands at 36 + 59.5 * 4 = 274, still above the rule
            // at 280.5, so a full page needs no extra sheet for it.
            EXPECT_DOUBLE_EQ(courier.last()->row, firstRow + (perPage + 0.5) * layout.lineHeight);
        }
    }
}

TEST_F(ReportPagesTest, NoRowsIsOneBlankSheet) {
    const auto layout = print::computePrintLayout(true, 8, kOneColumn, {"Text"});
    const auto sheets = layoutReport(layout, kOneColumn, {}, texts());
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_TRUE(sheets.first().isEmpty());
}

TEST_F(ReportPagesTest, PageNumbersAndTotalGroupThousands) {
    // Landscape at 72 points holds 3 records a page: 1,000 pages of 3.
    const auto layout = print::computePrintLayout(false, 72, kOneColumn, {"Text"});
    // The counts below rest on this: 3000 rows make exactly 1000 sheets, and 1000 is the first
    // page number with a group separator.
    ASSERT_EQ(layout.recordsPerPage(), 3);
    const auto sheets = layoutReport(layout, kOneColumn, numberedRows(3000), texts());
    ASSERT_EQ(sheets.size(), 1000);
    EXPECT_EQ(pageTexts(sheets[998]), QStringList{"Page 999"});
    EXPECT_EQ(pageTexts(sheets[999]), QStringList{"Page 1.000"});
    EXPECT_EQ(textsIn(sheets[999], kCourier).last()->text, "*** Total Records: 3.000 ***");
    // Right-aligned at the rule's end, by the estimated 10-point width.
    const DrawCall* page = nullptr;
    for (const DrawCall* call : textsIn(sheets[999], kVerdana)) {
        page = call->text.startsWith("Page") ? call : page;
    }
    ASSERT_NE(page, nullptr);
    // The estimate stays at 10 points although the listing is set at 72; "Page 1.000" has 10
    // characters, so 9 are counted.
    EXPECT_DOUBLE_EQ(page->column, 287 - 9 * print::CALCULATECHARSIZE(10));
    EXPECT_DOUBLE_EQ(page->row, 193.5);
}

}  // namespace

namespace {

// Sheets leave as soon as the next row shows they are finished, so a
// listing holds one sheet at a time; a sink that refuses stops the listing.
TEST_F(ReportPagesTest, SheetsLeaveOneAtATimeAsTheRowsCome) {
    const auto layout = print::computePrintLayout(true, 10, kOneColumn, {"Text"});
    const int perPage = layout.recordsPerPage();
    QList<qint64> rowsWhenDelivered;
    qint64 added = 0;
    // The sink accepts two sheets and refuses the third; add() then returns false, which ends the
    // loop.
    print::ReportPaginator pages(layout, kOneColumn, texts(), [&](const print::ReportSheet&) {
        rowsWhenDelivered.append(added);
        return rowsWhenDelivered.size() < 3;
    });
    const ValueList rows = numberedRows(4 * perPage);
    bool going = true;
    for (qsizetype i = 0; i < rows.size() && going; ++i) {
        // Raised before add(), because the sink runs inside that call and records the row that set
        // it off.
        ++added;
        going = pages.add(rows.at(i).toList());
    }
    // Sheet n leaves when row n * perPage + 1 comes; the third is refused.
    EXPECT_EQ(rowsWhenDelivered,
              QList<qint64>({perPage + 1, 2 * perPage + 1, 3 * perPage + 1}));
    EXPECT_FALSE(going);
    // The row that met the refusal is not counted: 178 were offered, 177 taken.
    EXPECT_EQ(pages.rows(), 3 * perPage);
}

}  // namespace
