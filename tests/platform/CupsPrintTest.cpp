// Printing through CUPS: a scheduler of the test's own with a cups-pdf
// queue, the printer list Qt reads from it, and jobs that reach the queue
// or, dropped, never do.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRect>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/PrintDevice.h"
#include "tests/PdfProbe.h"
#include "tests/PrivateCups.h"
#include "tests/ScopedEnvironment.h"
#include "tests/TestSupport.h"

namespace {

using namespace platform;

class CupsPrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString error = cups_.start();
        ASSERT_TRUE(error.isEmpty()) << error;
    }

    // Starts a job on the queue and draws one text per sheet.
    std::unique_ptr<PrintDevice> drawSheets(
        int sheets, PageOrientation orientation = PageOrientation::Portrait) {
        auto device = PrintDevice::forPrinter(cups_.queue(), orientation);
        if (!device || !device->startDoc(QStringLiteral("Lumbrel listing"))) {
            return nullptr;
        }
        for (int i = 1; i <= sheets; ++i) {
            if (!device->startPage()) {
                return nullptr;
            }
            device->text(20, 20, "Arial", 12, QStringLiteral("Sheet%1").arg(i), false);
            device->endPage();
        }
        return device;
    }

    PrivateCups cups_;
};

// A user whose own settings name another default printer (an instance of
// the queue, which Qt lists as a printer of its own): the tests still see
// only their scheduler's queue, and the settings are the user's again after.
TEST(CupsFixture, TheUsersOwnPrinterSettingsDoNotReachTheTests) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(QDir(home.path()).mkpath(".cups"));
    QFile options(QDir(home.path()).filePath(".cups/lpoptions"));
    ASSERT_TRUE(options.open(QIODevice::WriteOnly));
    options.write("Dest LumbrelPDF/mine\nDefault LumbrelPDF/mine\n");
    options.close();
    const bool hadServer = qEnvironmentVariableIsSet("CUPS_SERVER");
    ScopedEnvironment user;
    user.set("HOME", QFile::encodeName(home.path()));
    user.set("PRINTER", "Elsewhere");
    {
        PrivateCups cups;
        const QString error = cups.start();
        ASSERT_TRUE(error.isEmpty()) << error;
        EXPECT_EQ(installedPrinters(), QStringList{cups.queue()});
        EXPECT_EQ(defaultPrinter(), cups.queue());
        EXPECT_NE(qgetenv("HOME"), QFile::encodeName(home.path()));
    }
    EXPECT_EQ(qgetenv("HOME"), QFile::encodeName(home.path()));
    EXPECT_EQ(qgetenv("PRINTER"), "Elsewhere");
    EXPECT_EQ(qEnvironmentVariableIsSet("CUPS_SERVER"), hadServer);
}

TEST_F(CupsPrintTest, AJobOnTheDefaultPrinterBecomesItsSheets) {
    EXPECT_EQ(installedPrinters(), QStringList{cups_.queue()});
    ASSERT_EQ(defaultPrinter(), cups_.queue());

    const auto device = drawSheets(2);
    ASSERT_TRUE(device);
    ASSERT_TRUE(device->endDoc());

    QString error;
    const QString pdf = cups_.waitForPdf(&error);
    ASSERT_FALSE(pdf.isEmpty()) << error;
    EXPECT_EQ(cups_.jobCount(), 1);
    const auto info = pdfprobe::info(pdf, &error);
    ASSERT_TRUE(error.isEmpty()) << error;
    EXPECT_EQ(info.value("Pages"), "2");
    EXPECT_EQ(info.value("Page size"), "595 x 842 pts (A4)");
    // The queue's PDF comes through PostScript: the job's title survives,
    // the text's letters are renamed.
    EXPECT_TRUE(info.value("Title").contains("Lumbrel listing")) << info.value("Title");
    const auto words = pdfprobe::words(pdf, &error);
    ASSERT_EQ(words.size(), 2) << error;
    EXPECT_EQ(words.last().page, 2);
}

// A landscape job comes out as a landscape page: a sheet of A4 that a
// viewer shows turned, the text running along the long side from the
// top-left corner, where it was drawn.
TEST_F(CupsPrintTest, ALandscapeJobComesOutAsALandscapePage) {
    const auto device = drawSheets(1, PageOrientation::Landscape);
    ASSERT_TRUE(device);
    ASSERT_TRUE(device->endDoc());
    QString error;
    const QString pdf = cups_.waitForPdf(&error);
    ASSERT_FALSE(pdf.isEmpty()) << error;
    const auto info = pdfprobe::info(pdf, &error);
    EXPECT_EQ(info.value("Page size"), "595 x 842 pts (A4)");
    EXPECT_EQ(info.value("Page rot"), "90");
    // As shown, one dot a point.
    const QImage page = pdfprobe::page(pdf, 1, 72, &error);
    ASSERT_FALSE(page.isNull()) << error;
    EXPECT_GT(page.width(), page.height());
    QRect ink;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (qGray(page.pixel(x, y)) < 128) {
                ink |= QRect(x, y, 1, 1);
            }
        }
    }
    EXPECT_GT(ink.width(), 2 * ink.height());
    EXPECT_NEAR(ink.left(), pdfprobe::points(20), 6);
    EXPECT_NEAR(ink.top(), pdfprobe::points(20), 6);
}

TEST_F(CupsPrintTest, ADroppedJobNeverReachesTheQueue) {
    auto device = drawSheets(1);
    ASSERT_TRUE(device);
    device->abortDoc();
    EXPECT_FALSE(device->endDoc());
    device.reset();
    EXPECT_EQ(cups_.jobCount(), 0);
}

}  // namespace
