// The print device drawing into Qt's PDF output, read back with poppler:
// where text lands, pages, sheet size and orientation, fonts, the job's
// name, pictures, lines and boxes, and the jobs that cannot be made.

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/ExpectWarnings.h"
#include "platform/PrintDevice.h"
#include "tests/PdfProbe.h"
#include "tests/TestSupport.h"

namespace {

using namespace platform;
using pdfprobe::points;

// Horizontal placement is exact up to the PDF's rounding.
constexpr double kTolerance = 0.6;

class PrintDeviceTest : public ::testing::Test {
protected:
    QString pdf(const QString& name) const { return dir_.filePath(name); }

    // A job of the given sheets, each drawn by one callable.
    bool print(const QString& file, PageOrientation orientation,
               const QList<std::function<void(PrintDevice&)>>& sheets,
               const QString& documentName = kDefaultDocumentName) {
        const auto device = PrintDevice::forPdfFile(file, orientation);
        if (!device || !device->startDoc(documentName)) {
            return false;
        }
        for (const auto& draw : sheets) {
            if (!device->startPage()) {
                return false;
            }
            draw(*device);
            if (!device->endPage()) {
                return false;
            }
        }
        return device->endDoc();
    }

    QTemporaryDir dir_;
};

struct TextCase {
    double row, column;
    QString font;
    double size;
    bool bold;
    QString text;
};

TEST_F(PrintDeviceTest, TextLandsWithItsTopLeftCornerOnThePosition) {
    const QList<TextCase> cases = {
        {20, 10, "Courier New", 10, false, "Courier10"},
        {50.5, 30.25, "Arial", 12, true, "ArialBold12"},
        {120, 150, "Verdana", 8, false, "Verdana8"},
        {270, 5, "Courier New", 20, true, "CourierBold20"},
    };
    ASSERT_TRUE(print(pdf("text.pdf"), PageOrientation::Portrait, {[&](PrintDevice& device) {
                          for (const TextCase& c : cases) {
                              device.text(c.row, c.column, c.font, c.size, c.text, c.bold);
                          }
                      }}));
    QString error;
    const QList<pdfprobe::Word> words = pdfprobe::words(pdf("text.pdf"), &error);
    ASSERT_TRUE(error.isEmpty()) << error;
    ASSERT_EQ(words.size(), cases.size());
    for (int i = 0; i < cases.size(); ++i) {
        const TextCase& c = cases[i];
        const pdfprobe::Word& word = words[i];
        SCOPED_TRACE(c.text);
        EXPECT_EQ(word.text, c.text);
        EXPECT_NEAR(word.xMin, points(c.column), kTolerance);
        // The box reaches up to the font's ascent: its top is the text's.
        EXPECT_NEAR(word.yMin, points(c.row), kTolerance);
        EXPECT_GT(word.yMax - word.yMin, points(c.size * 25.4 / 72.0) * 0.8);
    }
}

struct SheetCase {
    PageOrientation orientation;
    int sheets;
    QString documentName;
    QString pageSize;  // as pdfinfo reports it
};

TEST_F(PrintDeviceTest, JobsHaveTheirSheetsSizeAndName) {
    const QList<SheetCase> cases = {
        {PageOrientation::Portrait, 1, kDefaultDocumentName, "595 x 842 pts (A4)"},
        {PageOrientation::Portrait, 2, "Musics listing", "595 x 842 pts (A4)"},
        {PageOrientation::Landscape, 3, kDefaultDocumentName, "842 x 595 pts (A4)"},
    };
    for (const SheetCase& c : cases) {
        SCOPED_TRACE(c.pageSize + QString::number(c.sheets));
        const QString file = pdf(QStringLiteral("sheets%1.pdf").arg(c.sheets));
        QList<std::function<void(PrintDevice&)>> sheets;
        for (int i = 1; i <= c.sheets; ++i) {
            sheets.append([i](PrintDevice& device) {
                device.text(10, 10, "Arial", 10, QStringLiteral("Sheet%1").arg(i), false);
            });
        }
        ASSERT_TRUE(print(file, c.orientation, sheets, c.documentName));
        QString error;
        const auto info = pdfprobe::info(file, &error);
        ASSERT_TRUE(error.isEmpty()) << error;
        EXPECT_EQ(info.value("Pages"), QString::number(c.sheets));
        EXPECT_EQ(info.value("Page size"), c.pageSize);
        EXPECT_EQ(info.value("Title"), c.documentName);
        const auto words = pdfprobe::words(file, &error);
        ASSERT_EQ(words.size(), c.sheets);
        EXPECT_EQ(words.last().page, c.sheets);
        EXPECT_EQ(words.last().text, QStringLiteral("Sheet%1").arg(c.sheets));
    }
}

TEST_F(PrintDeviceTest, BoldTextUsesTheBoldFace) {
    ASSERT_TRUE(print(pdf("fonts.pdf"), PageOrientation::Portrait, {[](PrintDevice& device) {
                          device.text(10, 10, "Courier New", 10, "Bold", true);
                          device.text(20, 10, "Arial", 10, "Plain", false);
                      }}));
    QString error;
    const QString fonts = pdfprobe::fonts(pdf("fonts.pdf"), &error);
    ASSERT_TRUE(error.isEmpty()) << error;
    EXPECT_TRUE(fonts.contains("LiberationMono-Bold")) << fonts;
    EXPECT_TRUE(fonts.contains("LiberationSans ") || fonts.contains("LiberationSans-Regular"))
        << fonts;
    EXPECT_FALSE(fonts.contains("LiberationSans-Bold")) << fonts;
}

// The page drawn at 4 dots per millimetre: pixel (4x, 4y) is millimetre (x, y).
constexpr double kDotsPerMm = 4;

bool isWhite(const QImage& page, double row, double column) {
    return page.pixelColor(qRound(column * kDotsPerMm), qRound(row * kDotsPerMm)) ==
           QColor(Qt::white);
}

bool isDark(const QImage& page, double row, double column) {
    return page.pixelColor(qRound(column * kDotsPerMm), qRound(row * kDotsPerMm)).lightness() < 100;
}

// Whether any pixel of the millimetre box is dark.
bool anyDark(const QImage& page, double top, double left, double bottom, double right) {
    for (double row = top; row <= bottom; row += 0.25) {
        for (double column = left; column <= right; column += 0.25) {
            if (isDark(page, row, column)) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(PrintDeviceTest, PicturesLinesAndBoxesFillTheirPlaces) {
    const QColor grey(200, 200, 200);
    ASSERT_TRUE(print(pdf("shapes.pdf"), PageOrientation::Portrait, {[&](PrintDevice& device) {
                          device.rectangle(10, 10, 30, 60, 1, grey, true);
                          device.rectangle(40, 10, 60, 60, 1, grey, false);
                          device.line(80, 10, 80, 100, 2);
                          // A square logo in a wide box keeps its proportions
                          // at the box's left; stretched it fills the box.
                          device.image("VORA_Print_Img_Logo", 100, 10, 40, 80, false, false);
                          device.image("VORA_Print_Img_Logo", 150, 10, 40, 80, true, false);
                          // Over a black box: an opaque picture hides it, a
                          // transparent one lets it show round its shape.
                          device.rectangle(200, 10, 240, 100, 1, Qt::black, true);
                          device.image("Grid_Print", 200, 10, 40, 40, false, false);
                          device.image("Grid_Print", 200, 60, 40, 40, false, true);
                      }}));
    QString error;
    const QImage page = pdfprobe::page(pdf("shapes.pdf"), 1, kDotsPerMm * 25.4, &error);
    ASSERT_TRUE(error.isEmpty()) << error;
    ASSERT_FALSE(page.isNull());
    // Filled and outlined boxes: fill inside, a hairline at the edge.
    EXPECT_EQ(page.pixelColor(qRound(35 * kDotsPerMm), qRound(20 * kDotsPerMm)), grey);
    EXPECT_TRUE(isWhite(page, 50, 35));
    EXPECT_TRUE(anyDark(page, 39.5, 30, 40.5, 30));
    EXPECT_TRUE(isWhite(page, 35, 35));
    // A line two millimetres wide, ending where asked.
    EXPECT_TRUE(isDark(page, 79.25, 50) && isDark(page, 80.75, 50));
    EXPECT_TRUE(isWhite(page, 81.5, 50) && isWhite(page, 78.5, 50));
    EXPECT_TRUE(isWhite(page, 80, 101));
    // Kept proportions: a 40 x 40 square at the box's left.
    EXPECT_TRUE(anyDark(page, 100, 10, 140, 50));
    EXPECT_FALSE(anyDark(page, 100, 51, 140, 90));
    // Stretched: the picture reaches far into the box's right half.
    EXPECT_TRUE(anyDark(page, 150, 55, 190, 90));
    // The printer picture's corners are see-through.
    EXPECT_TRUE(isWhite(page, 200.5, 10.5));
    EXPECT_TRUE(isDark(page, 200.5, 60.5));
}

TEST_F(PrintDeviceTest, AnAbortedJobLeavesNoFile) {
    const auto device = PrintDevice::forPdfFile(pdf("aborted.pdf"), PageOrientation::Portrait);
    ASSERT_TRUE(device);
    ASSERT_TRUE(device->startDoc());
    ASSERT_TRUE(device->startPage());
    device->text(10, 10, "Arial", 10, "Dropped", false);
    device->abortDoc();
    EXPECT_FALSE(QFile::exists(pdf("aborted.pdf")));
    EXPECT_FALSE(device->endDoc());
}

TEST_F(PrintDeviceTest, DevicesThatCannotBeMadeOrStarted) {
    EXPECT_EQ(PrintDevice::forPrinter("no such printer", PageOrientation::Portrait), nullptr);
    EXPECT_EQ(PrintDevice::forPrinter("", PageOrientation::Portrait), nullptr);
    const auto device =
        PrintDevice::forPdfFile(pdf("no/such/folder/job.pdf"), PageOrientation::Landscape);
    ASSERT_TRUE(device);
    const ExpectWarnings painterCannotBegin;
    EXPECT_FALSE(device->startDoc());
    EXPECT_FALSE(device->startPage());
    EXPECT_FALSE(device->endDoc());
}

}  // namespace
