// Listings of the real catalogue run into Qt's PDF output and read back with
// poppler: the head block, the column header boxes, the records per page,
// the total line and footer, the values in their columns; and the runs that
// must not print.

#include <QFile>
#include <QImage>

#include "tests/ExpectWarnings.h"
#include "platform/PrintDevice.h"
#include "print/ReportRun.h"
#include "support/DateFormat.h"
#include "tests/PdfProbe.h"
#include "tests/print/PrintFixture.h"

namespace {

using pdfprobe::points;
using print::ReportChoice;
using print::RunOutcome;

// Text is placed to within the PDF's rounding and the font's own bearings.
constexpr double kTolerance = 1.0;
// Pages are drawn at 4 dots per millimetre to look at their pixels.
constexpr double kDotsPerMm = 4;

class ReportPdfTest : public PrintTest {
protected:
    // Runs the listing into a PDF file; its name, or empty when the run did
    // not print.
    QString printToPdf(VORA_Table* table, ReportChoice choice, const QString& condition = {},
                       const QString& order = {}, RunOutcome* outcome = nullptr) {
        const QString file = dir.path() + QStringLiteral("/listing%1.pdf").arg(++files_);
        if (choice.printerName.isNull()) {
            choice.printerName = "PDF";
        }
        const RunOutcome result =
            print::runReport(table, print::printColumnDescriptors(table), choice, condition, order,
                             [file](const QString&, platform::PageOrientation orientation) {
                                 return platform::PrintDevice::forPdfFile(file, orientation);
                             });
        if (outcome) {
            *outcome = result;
        }
        return result == RunOutcome::Printed ? file : QString();
    }

    static QList<pdfprobe::Word> wordsOf(const QString& file) {
        QString error;
        const QList<pdfprobe::Word> words = pdfprobe::words(file, &error);
        EXPECT_TRUE(error.isEmpty()) << error;
        return words;
    }

    static int pagesOf(const QString& file) {
        QString error;
        const int pages = pdfprobe::info(file, &error).value("Pages").toInt();
        EXPECT_TRUE(error.isEmpty()) << error;
        return pages;
    }

    // The first word with that text (on the page, when given).
    static const pdfprobe::Word* find(const QList<pdfprobe::Word>& words, const QString& text,
                                      int page = 0) {
        for (const pdfprobe::Word& word : words) {
            if (word.text == text && (page == 0 || word.page == page)) {
                return &word;
            }
        }
        return nullptr;
    }

    // The first word with that text on a line at the row.
    static const pdfprobe::Word* findAt(const QList<pdfprobe::Word>& words, const QString& text,
                                        double row) {
        for (const pdfprobe::Word& word : words) {
            if (word.text == text && std::abs(word.yMin - points(row)) < kTolerance) {
                return &word;
            }
        }
        return nullptr;
    }

    static void expectAt(const pdfprobe::Word* word, double row, double column) {
        ASSERT_NE(word, nullptr);
        EXPECT_NEAR(word->yMin, points(row), kTolerance) << word->text;
        EXPECT_NEAR(word->xMin, points(column), kTolerance) << word->text;
    }

    // Sample rows "Row0001", "Row0002", ... in their title.
    static void insertSampleRows(int count) {
        QStringList values;
        for (int i = 1; i <= count; ++i) {
            values.append(QStringLiteral("(%1, 'Row%2')").arg(i).arg(i, 4, 10, QChar('0')));
        }
        exec("INSERT INTO Sample (Sample_Code, Title) VALUES " + values.join(", "));
    }

    // How many "RowNNNN" titles each page holds.
    static QList<int> rowsPerPage(const QList<pdfprobe::Word>& words, int pages) {
        QList<int> counts(pages, 0);
        for (const pdfprobe::Word& word : words) {
            if (word.text.startsWith("Row") && word.page >= 1 && word.page <= pages) {
                ++counts[word.page - 1];
            }
        }
        return counts;
    }

private:
    int files_ = 0;
};

TEST_F(ReportPdfTest, HeadBlockHeadersRecordsAndFooterOnPaper) {
    insertCatalogue();
    const QString file = printToPdf(artist,
                                    {.selection = {"Name", "Music Count"},
                                     .portrait = true,
                                     .fontSize = 10,
                                     .headline = "  Artists of the house  ",
                                     .footer = "Lumbrel 1.0"},
                                    {}, "Artist.Artist_Name");
    ASSERT_FALSE(file.isEmpty());
    ASSERT_EQ(pagesOf(file), 1);
    const auto words = wordsOf(file);

    // The server's strings and the bold title beside the logo.
    expectAt(find(words, "Lumbrel"), 13.5, 28);
    expectAt(find(words, "Desktop"), 17, 28);
    expectAt(find(words, "Artists"), 20.5, 28);
    QString error;
    const QString fonts = pdfprobe::fonts(file, &error);
    EXPECT_TRUE(fonts.contains("DejaVuSans-Bold")) << fonts;  // Verdana's stand-in
    EXPECT_TRUE(fonts.contains("LiberationMono")) << fonts;   // Courier New's

    // Column headers at row 30, 10 / 4.75 mm per character; records from
    // row 36, 4 mm apart; the total half a line below the last.
    const double pitch = 10 / 4.75;
    expectAt(find(words, "Name"), 30, 10);
    expectAt(findAt(words, "Music", 30), 30, 10 + 61 * pitch);
    expectAt(find(words, "Bob"), 36, 10);
    expectAt(find(words, "Nina"), 44, 10);
    expectAt(find(words, "***"), 50, 10);
    EXPECT_NE(findAt(words, "Records:", 50), nullptr);
    // The fixed pitch of Courier is 10 / 4.75 mm per character at 10 points
    // too, so the count stands under its header: "Nina Simone" + blanks to
    // 60, one blank, then "0" at the right of its 11 characters (the engine
    // hands the count over as text; it still prints as a number).
    expectAt(findAt(words, "0", 44), 44, 10 + 71 * 0.6 * 10 * 25.4 / 72);

    // Footer: date at the margin, the footer text centred between the
    // sheet's left edge and the rule's end, the page number ending there.
    const double c = print::CALCULATECHARSIZE(10);
    expectAt(findAt(words, support::formatDate(VORA_DATE().toDate()), 280.5), 280.5, 10);
    expectAt(findAt(words, "Lumbrel", 280.5), 280.5, (200 - 10 * c) / 2);
    expectAt(findAt(words, "Page", 280.5), 280.5, 200 - 5 * c);
    EXPECT_NE(findAt(words, "1", 280.5), nullptr);

    // The header boxes are light grey, with the data's page white beside
    // them; rules at rows 29 and 280.5.
    const QImage page = pdfprobe::page(file, 1, 25.4 * kDotsPerMm, &error);
    ASSERT_FALSE(page.isNull()) << error;
    const auto colourAt = [&](double row, double column) {
        return page.pixelColor(qRound(column * kDotsPerMm), qRound(row * kDotsPerMm));
    };
    EXPECT_EQ(colourAt(33.5, 10 + 59 * pitch), QColor(226, 226, 226));
    EXPECT_EQ(colourAt(33.5, 10 + 60.5 * pitch), Qt::white);  // between the boxes
    EXPECT_EQ(colourAt(33.5, 10 + 72 * pitch + 1), Qt::white);
    EXPECT_EQ(colourAt(38, 150), Qt::white);
    EXPECT_LT(colourAt(29, 150).lightness(), 100);
    EXPECT_LT(colourAt(280.5, 150).lightness(), 100);
    EXPECT_EQ(colourAt(29, 205), Qt::white);  // the rules end at 200
    // The logo, 17 mm square at (10, 10).
    EXPECT_NE(colourAt(18, 18), Qt::white);
    EXPECT_EQ(colourAt(18, 27.5), Qt::white);
}

TEST_F(ReportPdfTest, RecordsPerPageOnPaper) {
    struct Case {
        bool portrait;
        double size;
        int perPage;
    };
    const Case cases[] = {{true, 8, 80},  {true, 10, 59},  {true, 12, 47},
                          {false, 8, 51}, {false, 10, 38}, {false, 12, 30}};
    insertSampleRows(2 * 80 + 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.portrait).arg(c.size).toStdString());
        // Two full pages and one record on a third.
        const QString file = printToPdf(
            sample, {.selection = {"Title"}, .portrait = c.portrait, .fontSize = c.size},
            QStringLiteral("Sample.Sample_Code <= %1").arg(2 * c.perPage + 1), "Sample.Title");
        ASSERT_EQ(pagesOf(file), 3);
        const auto words = wordsOf(file);
        EXPECT_EQ(rowsPerPage(words, 3), QList<int>({c.perPage, c.perPage, 1}));
        // "Page n" on every sheet; the total on the last.
        const double footerRow = c.portrait ? 280.5 : 193.5;
        for (int page = 1; page <= 3; ++page) {
            const pdfprobe::Word* number = findAt(words, QString::number(page), footerRow);
            EXPECT_TRUE(number && number->page == page) << page;
        }
        const pdfprobe::Word* total = find(words, QString::number(2 * c.perPage + 1));
        EXPECT_TRUE(total && total->page == 3);
    }
}

TEST_F(ReportPdfTest, LastPageFilledExactly) {
    insertSampleRows(59);
    const QString file = printToPdf(sample, {.selection = {"Title"}, .fontSize = 10});
    ASSERT_EQ(pagesOf(file), 1);
    const auto words = wordsOf(file);
    EXPECT_EQ(rowsPerPage(words, 1), QList<int>({59}));
    int footers = 0;
    for (const auto& word : words) {
        footers += word.text == "Page";
    }
    EXPECT_EQ(footers, 1);
    // Records at 36 + 4 n: the last at 268, the total half a line below it.
    expectAt(findAt(words, "Row0059", 268), 268, 10);
    expectAt(findAt(words, "59", 274), 274, 10 + 19 * 0.6 * 10 * 25.4 / 72);
}

TEST_F(ReportPdfTest, ValuesInTheirColumns) {
    exec(
        "INSERT INTO Sample (Sample_Code, Title, Flag, Answer, Kind, Amount, Shown) VALUES "
        "(1, 'A much longer title', 1, 1, 1, 42, 7), "
        "(2, 'Short', 0, 0, 2, 1234, NULL)");
    const QString file = printToPdf(
        sample,
        {.selection = {"Title", "Flag", "Answer", "Kind", "Amount", "Shown"}, .fontSize = 10}, {},
        "Sample.Sample_Code");
    ASSERT_FALSE(file.isEmpty());
    const auto words = wordsOf(file);
    // Title 12, Flag 4, Answer 6, Kind 4, Amount 6, Shown 9; Courier at 10
    // points advances 6 points a character.
    const auto columnAt = [](int characters) { return 10 + characters * 6 * 25.4 / 72; };
    const struct {
        QString text;
        double row;
        int at;  // characters from the margin
    } cases[] = {
        {"longe", 36, 7},  // cut to 12: "A much longe"
        {".T.", 36, 13},  {".F.", 40, 13}, {"Yes", 36, 18}, {"No", 40, 18},
        {"MP3", 36, 25},  {"WMA", 40, 25}, {"42", 36, 34},  {"1234", 40, 32},
        {"<7>", 36, 37},  {"<0>", 40, 37},  // a null number reads as 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        expectAt(findAt(words, c.text, c.row), c.row, columnAt(c.at));
    }
    EXPECT_EQ(find(words, "title"), nullptr);
}

TEST_F(ReportPdfTest, NoRowsIsOneBlankSheet) {
    const QString file = printToPdf(sample, {.selection = {"Title"}});
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(pagesOf(file), 1);
    EXPECT_TRUE(wordsOf(file).isEmpty());
}

TEST_F(ReportPdfTest, RunsThatDoNotPrint) {
    // Qt warns of the device that cannot begin on the unwritable file.
    const ExpectWarnings painterCannotBegin;
    insertCatalogue();
    const QString unwritable = dir.path() + "/no/such/folder/listing.pdf";
    struct Case {
        const char* why;
        QString printer;
        QString order;
        QString file;  // the device's PDF file; empty: no device
        RunOutcome outcome;
        platform::BoxIcon icon;
        QString title;
        QString text;  // how the message begins
    };
    const Case cases[] = {
        {"no printer chosen", "", "", dir.path() + "/a.pdf", RunOutcome::NoPrinterChosen,
         platform::BoxIcon::Exclamation, "Select Printer", "No printer is chosen"},
        {"the query fails", "PDF", "No_Such_Column", dir.path() + "/b.pdf", RunOutcome::QueryFailed,
         platform::BoxIcon::Stop, "", ""},
        {"no device", "Nowhere", "", "", RunOutcome::NotConnected, platform::BoxIcon::Stop,
         "Failed Printer", "Not connected to Printer Nowhere"},
        {"the job cannot start", "Unwritable", "", unwritable, RunOutcome::JobFailed,
         platform::BoxIcon::Stop, "Failed Printer", "The listing was not printed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        boxes.clear();
        int devices = 0;
        const RunOutcome outcome = print::runReport(
            artist, print::printColumnDescriptors(artist),
            {.selection = {"Name"}, .printerName = c.printer}, {}, c.order,
            [&](const QString&, platform::PageOrientation orientation) {
                ++devices;
                return c.file.isEmpty() ? nullptr
                                        : platform::PrintDevice::forPdfFile(c.file, orientation);
            });
        EXPECT_EQ(outcome, c.outcome);
        // The device is asked for only once the rows are there.
        EXPECT_EQ(
            devices,
            c.outcome == RunOutcome::NotConnected || c.outcome == RunOutcome::JobFailed ? 1 : 0);
        EXPECT_FALSE(!c.file.isEmpty() && QFile::exists(c.file));
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().icon, c.icon);
        EXPECT_EQ(boxes.last().title, c.title);
        EXPECT_TRUE(boxes.last().text.startsWith(c.text)) << boxes.last().text;
    }
}

// A listing stopped halfway (Cancel) drops its job: no file, no box; the
// progress is told every row.
TEST_F(ReportPdfTest, ACancelledListingLeavesNoFile) {
    insertSampleRows(500);
    const QString file = dir.path() + "/cancelled.pdf";
    qint64 told = 0;
    const RunOutcome outcome = print::runReport(
        sample, print::printColumnDescriptors(sample), {.selection = {"Title"}, .printerName = "PDF"},
        {}, {},
        [&](const QString&, platform::PageOrientation orientation) {
            return platform::PrintDevice::forPdfFile(file, orientation);
        },
        [&told](qint64 rows) {
            EXPECT_EQ(rows, told + 1);
            told = rows;
            return rows < 300;
        });
    EXPECT_EQ(outcome, RunOutcome::Cancelled);
    EXPECT_EQ(told, 300);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(boxes.count(), 0);
}

// On a server the connection can go in the middle of the rows: the listing
// begun is dropped (no file), the user reads after how many rows and that
// nothing was printed, besides the query layer's own box, and the next
// listing connects again and prints whole.
class ReportOnServerTest : public ReportPdfTest {
protected:
    bool onMariaDb() const override { return true; }
    void TearDown() override {
        if (!PrivateMariaDb::shared().running()) {
            PrivateMariaDb::shared().start();
        }
        ReportPdfTest::TearDown();
    }
};

TEST_F(ReportOnServerTest, AConnectionLostHalfwayDropsTheListingAndSaysSo) {
    // Rows long enough to fill the socket's buffers: the server is still
    // sending when the connection goes.
    constexpr int kRows = 4000;
    insertSampleRows(kRows);
    exec(QStringLiteral("UPDATE Sample SET Notes = REPEAT('n', 8000)"));
    PrivateMariaDb& mariadb = PrivateMariaDb::shared();
    const QString file = dir.path() + QStringLiteral("/dropped.pdf");
    const auto toPdf = [&file](const QString&, platform::PageOrientation orientation) {
        return platform::PrintDevice::forPdfFile(file, orientation);
    };
    const ReportChoice choice{.selection = {"Title", "Notes"}, .printerName = "PDF"};
    for (const auto& c : mariadb.connectionDrops()) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        const qint64 session = rowsOf("SELECT CONNECTION_ID()").value(0).toList().value(0).toInt();
        ASSERT_GT(session, 0);
        qint64 listed = 0;
        const RunOutcome outcome =
            print::runReport(sample, print::printColumnDescriptors(sample), choice, {},
                             "Sample.Sample_Code", toPdf, [&](qint64 rows) {
                                 if (listed == 0) {
                                     EXPECT_EQ(c.drop(session), QString());
                                 }
                                 listed = rows;
                                 return true;
                             });
        EXPECT_EQ(outcome, RunOutcome::QueryFailed);
        ASSERT_GE(listed, 1);
        EXPECT_LT(listed, kRows);
        EXPECT_FALSE(QFile::exists(file));
        ASSERT_EQ(boxes.count(), 2);
        EXPECT_TRUE(boxes.entries().first().text.startsWith("Error In Database Connection!\n"))
            << boxes.entries().first().text.toStdString();
        EXPECT_EQ(boxes.last().icon, platform::BoxIcon::Stop);
        EXPECT_EQ(boxes.last().text,
                  QStringLiteral("The listing was not printed: the database stopped sending its "
                                 "rows after %1 rows, so the job begun was dropped.")
                      .arg(listed));

        if (!mariadb.running()) {
            const QString error = mariadb.start();
            ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        }
        boxes.clear();
        EXPECT_EQ(print::runReport(sample, print::printColumnDescriptors(sample), choice, {},
                                   "Sample.Sample_Code", toPdf),
                  RunOutcome::Printed);
        EXPECT_TRUE(QFile::exists(file));
        EXPECT_EQ(boxes.count(), 0);
        QFile::remove(file);
    }
}

}  // namespace
