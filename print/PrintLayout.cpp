/*
 * Turns orientation, font size and chosen headers into the measurements of a printed page and
 * decides whether the columns fit its width. Everything is computed afresh from the arguments,
 * with no state kept between calls. Lengths are in millimetres, while column widths count
 * characters.
 */
#include "print/PrintLayout.h"

#include <algorithm>
#include <cmath>

namespace print {

const QStringList& AFONT_SIZE() {
    static const QStringList sizes = {
        QStringLiteral("8"),  QStringLiteral("9"),  QStringLiteral("10"), QStringLiteral("11"),
        QStringLiteral("12"), QStringLiteral("14"), QStringLiteral("16"), QStringLiteral("18"),
        QStringLiteral("20"), QStringLiteral("22"), QStringLiteral("24"), QStringLiteral("26"),
        QStringLiteral("28"), QStringLiteral("36"), QStringLiteral("48"), QStringLiteral("72")};
    return sizes;
}

double CALCULATECHARSIZE(double size) {
    // Written the long way on purpose: 4.6 * 100 rounds in double precision,
    // and the line heights and page counts users know come from that value.
    const double perHundred = 4.6 * 100.0;
    return 100.0 / (perHundred / size);
}

// At 82.33 lines per page, floor(79.33) + 1 gives 80 records; the lower bound of 1 keeps even a
// very short page advancing.
int PrintLayout::recordsPerPage() const {
    // A page ends after the record that brings its count above
    // NLINES_PER_PAG - 3.
    return std::max(1, int(std::floor(linesPerPage - 3)) + 1);
}

PrintLayout computePrintLayout(bool portrait, double fontSize,
                               const QList<ColumnDescriptor>& descriptors,
                               const QStringList& selection) {
    PrintLayout layout;
    layout.portrait = portrait;
    layout.fontSize = fontSize;
    layout.sheetWidth = portrait ? NPORTRAIT_MAXCOL : NLANDSCAPE_MAXCOL;
    layout.sheetHeight = portrait ? NPORTRAIT_MAXROW : NLANDSCAPE_MAXROW;
    layout.charLength = CALCULATECHARSIZE(fontSize);
    // Truncated to whole millimetres: at 8 points a character is about 1.74 wide, so a line is 3
    // high, not 3.48.
    layout.lineHeight = int(2 * layout.charLength);
    layout.pageLength = layout.sheetWidth - 2 * NH_MARGIN;
    layout.pageHeight =
        layout.sheetHeight - (NV_MARGIN + NHEADLINE_SIZE + NFOOTER_SIZE + NV_MARGIN);
    // The fraction stays: portrait at 8 points gives 247 / 3 = 82.33.
    layout.linesPerPage = layout.pageHeight / layout.lineHeight;
    // Rounds down so a partly fitting character is not counted: portrait at 8 points gives 190 *
    // 4.6 / 8 = 109.25, so 109.
    layout.maxColumns = int(layout.pageLength * 4.6 / fontSize);

    int columns = 0;
    for (const QString& item : selection) {
        if (const ColumnDescriptor* descriptor = findDescriptor(descriptors, item)) {
            // The extra character is the blank that separates columns; a header without a
            // descriptor adds nothing.
            columns += descriptor->width + 1;
        }
    }
    // Widths 10 and 5 give 11 + 6 - 1 = 16.
    layout.currentColumns = columns > 0 ? columns - 1 : 0;  // no blank after the last column

    const bool chosen = !selection.isEmpty();
    // Exactly maxColumns characters still fit.
    layout.overflow = chosen && layout.currentColumns > layout.maxColumns;
    layout.printEnabled = chosen && !layout.overflow;
    return layout;
}

QString overflowMessage() {
    return QStringLiteral(
        "You Selected more fields than will fit on the page!\n"
        "Try to Change the Font Size and/or the Page Orientation.");
}

}  // namespace print
