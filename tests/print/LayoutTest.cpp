// The page arithmetic of a listing: character size, line height, lines and
// records per page and the widest line, per font size and orientation; and
// the fit test that decides whether the chosen columns can be printed.

#include <gtest/gtest.h>

#include <cmath>

#include "print/PrintLayout.h"
#include "tests/TestSupport.h"

namespace {

using print::ColumnDescriptor;
using print::computePrintLayout;

// Pins the figures that computePrintLayout derives from orientation, font size, column descriptors
// and selection, without a table, database or printer. The page figures are read from layouts with
// nothing selected; the fit test stays at 8 points and varies selection and orientation. A
// selection's width is the sum of its columns plus a blank between neighbours, and its comparison
// with maxColumns decides overflow.
TEST(PrintLayoutTest, FontSizesOnOffer) {
    // The order counts as well: the dialog test sets the font size list to 3 to get 10 points, the
    // third entry.
    EXPECT_EQ(print::AFONT_SIZE(), QStringList({"8", "9", "10", "11", "12", "14", "16", "18", "20",
                                                "22", "24", "26", "28", "36", "48", "72"}));
}

// At 10 points a character takes 10 / 4.6 = 2.174 mm, so the 190 mm of a portrait line hold 87
// whole characters. A page of 247 mm at 4 mm a line gives 61.75 lines; records per page are the
// whole lines less two, 59. The other sizes follow the same sums.
TEST(PrintLayoutTest, ValuesPerSizeAndOrientation) {
    struct Case {
        double size;
        double charLength;  // to three places
        int lineHeight;
        int recordsPortrait;
        int maxPortrait;
        int recordsLandscape;
        int maxLandscape;
    };
    const Case cases[] = {
        {8, 1.739, 3, 80, 109, 51, 159},
        {10, 2.174, 4, 59, 87, 38, 127},
        {12, 2.609, 5, 47, 72, 30, 106},
        {72, 15.652, 31, 5, 12, 3, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_DOUBLE_EQ(print::CALCULATECHARSIZE(c.size), 100 / (4.6 * 100 / c.size));
        // The table gives three places, so half a unit of the last place is the tolerance.
        EXPECT_NEAR(print::CALCULATECHARSIZE(c.size), c.charLength, 0.0005);
        const auto portrait = computePrintLayout(true, c.size, {}, {});
        EXPECT_EQ(portrait.lineHeight, c.lineHeight);
        EXPECT_EQ(portrait.recordsPerPage(), c.recordsPortrait);
        EXPECT_EQ(portrait.maxColumns, c.maxPortrait);
        EXPECT_DOUBLE_EQ(portrait.pageLength, 190);
        EXPECT_DOUBLE_EQ(portrait.pageHeight, 247);
        const auto landscape = computePrintLayout(false, c.size, {}, {});
        EXPECT_EQ(landscape.lineHeight, c.lineHeight);
        EXPECT_EQ(landscape.recordsPerPage(), c.recordsLandscape);
        EXPECT_EQ(landscape.maxColumns, c.maxLandscape);
        EXPECT_DOUBLE_EQ(landscape.pageLength, 277);
        EXPECT_DOUBLE_EQ(landscape.pageHeight, 160);
    }
    // Lines per page stay a fraction; the page ends by comparing with it.
    EXPECT_DOUBLE_EQ(computePrintLayout(true, 10, {}, {}).linesPerPage, 61.75);
    EXPECT_DOUBLE_EQ(computePrintLayout(false, 10, {}, {}).linesPerPage, 40);
}

// A header that matches nothing adds neither width nor a blank, so 60 + 1 + 10 = 71. It still
// counts as a selection: alone, it leaves printing enabled at width 0.
TEST(PrintLayoutTest, FitTest) {
    // Portrait at 8 points holds 109 characters.
    const QList<ColumnDescriptor> descriptors = {
        {.name = "A", .width = 60, .header = "Sixty"},
        {.name = "B", .width = 48, .header = "Forty-eight"},
        {.name = "C", .width = 49, .header = "Forty-nine"},
        {.name = "D", .width = 10, .header = "Ten"},
        {.name = "E", .width = 30, .header = " ten "},
    };
    struct Case {
        QStringList selection;
        bool portrait;
        int current;
        // Not simply the reverse of overflow: with nothing selected both are false.
        bool enabled;
        bool overflow;
    };
    const Case cases[] = {
        {{}, true, 0, false, false},
        {{"Sixty"}, true, 60, true, false},
        {{"Sixty", "Forty-eight"}, true, 109, true, false},  // exactly at the limit
        {{"Sixty", "Forty-nine"}, true, 110, false, true},   // one over
        {{"Sixty", "Forty-nine"}, false, 110, true, false},  // landscape holds 159
        {{"TEN"}, true, 10, true, false},                    // the first " ten " wins
        {{"Ten", " ten "}, true, 21, true, false},
        {{"Nothing of that name"}, true, 0, true, false},
        {{"Sixty", "Nothing of that name", "Ten"}, true, 71, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection.join(" | ").toStdString());
        const auto layout = computePrintLayout(c.portrait, 8, descriptors, c.selection);
        EXPECT_EQ(layout.currentColumns, c.current);
        EXPECT_EQ(layout.printEnabled, c.enabled);
        EXPECT_EQ(layout.overflow, c.overflow);
    }
    EXPECT_EQ(print::overflowMessage(),
              "You Selected more fields than will fit on the page!\n"
              "Try to Change the Font Size and/or the Page Orientation.");
}

}  // namespace
