// The listing printed the way the user prints it: the dialog opened over a
// scheduler of the test's own (PrivateCups) whose one PDF queue is the
// default printer, columns chosen, Print pressed; the queue's PDF read back.

#include <QAbstractButton>
#include <QFile>
#include <QImage>
#include <QTimer>

#include "platform/Controls.h"
#include "platform/PrintDevice.h"
#include "platform/Windows.h"
#include "print/PrintDialog.h"
#include "print/ReportRun.h"
#include "tests/PdfProbe.h"
#include "tests/PrivateCups.h"
#include "tests/print/PrintFixture.h"

namespace {

const QString kWin = QStringLiteral("Win_Print");

bool isInk(const QImage& page, int x, int y) {
    return x >= 0 && y >= 0 && x < page.width() && y < page.height() &&
           qGray(page.pixel(x, y)) < 128;
}

// The inked dots of one page, and how many of them have no ink within a dot
// on the other.
std::pair<int, int> inkOutside(const QImage& page, const QImage& other) {
    int inked = 0;
    int unmatched = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (!isInk(page, x, y)) {
                continue;
            }
            ++inked;
            bool matched = false;
            for (int dy = -1; dy <= 1 && !matched; ++dy) {
                for (int dx = -1; dx <= 1 && !matched; ++dx) {
                    matched = isInk(other, x + dx, y + dy);
                }
            }
            unmatched += !matched;
        }
    }
    return {inked, unmatched};
}

class PrintCupsTest : public PrintTest {
protected:
    void SetUp() override {
        PrintTest::SetUp();
        const QString error = cups.start();
        ASSERT_TRUE(error.isEmpty()) << error;
    }
    void TearDown() override { platform::releaseAllWindows(); }

    static void set(const QString& control, const QString& property, const Value& value) {
        ASSERT_TRUE(platform::setProperty(kWin, control, property, value)) << control;
    }
    static void click(const QString& control) {
        auto* button = qobject_cast<QAbstractButton*>(platform::findControl(kWin, control));
        ASSERT_NE(button, nullptr) << control;
        button->click();
    }

    PrivateCups cups;
};

// Each orientation comes out of the queue as the sheets the user chose: a
// landscape listing shows as landscape pages (wider than high, the lines
// across the long side), as it does when written to a PDF file.
TEST_F(PrintCupsTest, PrintOutGoesToTheChosenPrinterInTheChosenOrientation) {
    insertCatalogue();
    const struct {
        int radio;  // Rad_Orientation's Value
        bool portrait;
        QString headline;
    } cases[] = {
        {1, true, "Artists on paper"},
        {2, false, "Artists across the sheet"},
    };
    int jobs = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.headline.toStdString());
        bool ran = false;
        QTimer::singleShot(0, [&] {
            ran = true;
            // The queue is listed beside the PDF file and, being the
            // default, chosen.
            EXPECT_EQ(platform::getProperty(kWin, "Lst_Printer", "Items"),
                      Value(QStringList{cups.queue(), "PDF file"}));
            EXPECT_EQ(platform::getProperty(kWin, "Lst_Printer", "Value"), Value(1));
            click("Btn_Add_All");
            set("Lst_FontSize", "Value", 3);  // 10 points
            set("Rad_Orientation", "Value", c.radio);
            set("Txb_Headline", "Value", c.headline);
            click("Btn_Printing");
            EXPECT_FALSE(platform::isWindowDefined(kWin));
            if (platform::isWindowDefined(kWin)) {
                platform::releaseWindow(kWin);
            }
        });
        VORA_PRINT(artist, "", "Artist.Artist_Name", std::nullopt, std::nullopt, "Menu_Artists");
        ASSERT_TRUE(ran);
        EXPECT_EQ(boxes.count(), 0);

        QString error;
        const QString pdf = cups.waitForPdf(&error);
        ASSERT_FALSE(pdf.isEmpty()) << error;
        EXPECT_EQ(cups.jobCount(), ++jobs);
        const auto info = pdfprobe::info(pdf, &error);
        EXPECT_EQ(info.value("Pages"), "1");
        // A sheet of A4, shown turned when the listing is landscape.
        EXPECT_EQ(info.value("Page size"), "595 x 842 pts (A4)");
        EXPECT_EQ(info.value("Page rot"), c.portrait ? "0" : "90");
        EXPECT_TRUE(info.value("Title").contains(platform::kDefaultDocumentName))
            << info.value("Title");
        // Through PostScript the glyphs lose their letters, so the queue's
        // sheet is held against the same listing drawn straight into a
        // PDF: every inked dot of either has ink within a dot of it on the
        // other, but for raster noise (one letter more leaves some 40 dots
        // unmatched).
        const QString reference = dir.path() + "/reference.pdf";
        ASSERT_EQ(print::runReport(artist, print::printColumnDescriptors(artist),
                                   {.selection = {"Code", "Name", "Music Count"},
                                    .portrait = c.portrait,
                                    .fontSize = 10,
                                    .printerName = cups.queue(),
                                    .headline = c.headline,
                                    .footer = "Lumbrel 1.0"},
                                   "", "Artist.Artist_Name",
                                   [&](const QString&, platform::PageOrientation orientation) {
                                       return platform::PrintDevice::forPdfFile(reference,
                                                                                orientation);
                                   }),
                  print::RunOutcome::Printed);
        // The page as a viewer shows it (its turn applied): A4 in the
        // chosen orientation, 100 dots per inch.
        const QImage printed = pdfprobe::page(pdf, 1, 100, &error);
        const QImage expected = pdfprobe::page(reference, 1, 100, &error);
        ASSERT_FALSE(printed.isNull() || expected.isNull()) << error;
        EXPECT_EQ(expected.width() < expected.height(), c.portrait)
            << expected.width() << " x " << expected.height();
        ASSERT_EQ(printed.size(), expected.size());
        const auto [inked, unmatched] = inkOutside(expected, printed);
        EXPECT_GT(inked, 1000);  // the listing is there at all
        EXPECT_LT(unmatched, inked / 500) << unmatched << " of " << inked;
        const auto [inkedBack, unmatchedBack] = inkOutside(printed, expected);
        EXPECT_LT(unmatchedBack, inkedBack / 500) << unmatchedBack << " of " << inkedBack;
        QFile::remove(pdf);  // the next job's file is then the only one
    }
}

TEST_F(PrintCupsTest, AFailedRunStartsNoJob) {
    insertCatalogue();
    QTimer::singleShot(0, [&] {
        click("Btn_Add_All");
        // An order the engine refuses: the query layer says so; no job.
        click("Btn_Printing");
        if (platform::isWindowDefined(kWin)) {
            ADD_FAILURE() << "the dialog stayed open";
            platform::releaseWindow(kWin);
        }
    });
    VORA_PRINT(artist, "", "No_Such_Column", std::nullopt, std::nullopt, "");
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().icon, platform::BoxIcon::Stop);
    EXPECT_EQ(cups.jobCount(), 0);
}

}  // namespace
