// The sheets a preview keeps of a job, drawn through to a real PDF file and
// read back: the first ones and the last, each with everything drawn on it,
// whatever the job's length; a dropped job leaves nothing.

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/PreviewSheets.h"
#include "tests/PdfProbe.h"

namespace {

using namespace platform;

// Each sheet says its number, and carries a line, a shaded box and a
// picture, so a sheet held back and drawn later is seen whole.
void drawSheet(PrintDevice& device, int number) {
    device.text(20, 20, QStringLiteral("Arial"), 12, QStringLiteral("Sheet%1").arg(number), false);
    device.line(40, 20, 40, 150, 0.5);
    device.rectangle(50, 20, 60, 150, 0.1, QColor(220, 220, 220), true);
    device.image(QStringLiteral("Grid_Print"), 70, 20, 20, 20, false, true);
}

// The words "SheetN" in the file, page by page.
QStringList sheetWords(const QString& file) {
    QString error;
    QStringList found;
    for (const pdfprobe::Word& word : pdfprobe::words(file, &error)) {
        if (word.text.startsWith(QLatin1String("Sheet"))) {
            found.append(QStringLiteral("%1:%2").arg(word.page).arg(word.text));
        }
    }
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return found;
}

TEST(PreviewSheets, KeepsTheFirstSheetsAndTheLastWhateverTheLength) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        int first;
        int sheets;
        QList<qint64> shown;
    } cases[] = {
        {3, 1, {1}},          {3, 3, {1, 2, 3}},
        {3, 4, {1, 2, 3, 4}},  // one past the first ones: that is the last
        {3, 5, {1, 2, 3, 5}}, {3, 40, {1, 2, 3, 40}},
        {1, 7, {1, 7}},       {0, 7, {1, 7}},  // never fewer than one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " kept of " << c.sheets);
        const QString file =
            dir.filePath(QStringLiteral("job%1-%2.pdf").arg(c.first).arg(c.sheets));
        const auto pdf = PrintDevice::forPdfFile(file, PageOrientation::Portrait);
        ASSERT_NE(pdf, nullptr);
        PreviewSheets kept(*pdf, c.first);
        ASSERT_TRUE(kept.startDoc());
        for (int n = 1; n <= c.sheets; ++n) {
            ASSERT_TRUE(kept.startPage());
            drawSheet(kept, n);
            ASSERT_TRUE(kept.endPage());
        }
        ASSERT_TRUE(kept.endDoc());
        EXPECT_EQ(kept.sheets(), c.sheets);
        EXPECT_EQ(kept.shownSheets(), c.shown);

        QString error;
        EXPECT_EQ(pdfprobe::info(file, &error).value(QStringLiteral("Pages")).toInt(),
                  c.shown.size());
        QStringList expected;
        for (qsizetype page = 0; page < c.shown.size(); ++page) {
            expected.append(QStringLiteral("%1:Sheet%2").arg(page + 1).arg(c.shown.at(page)));
        }
        EXPECT_EQ(sheetWords(file), expected);
        // The sheet held back comes whole: under its number, its line, box
        // and picture look exactly as the first sheet's.
        const QImage first = pdfprobe::page(file, 1, 50, &error);
        const QImage last = pdfprobe::page(file, int(c.shown.size()), 50, &error);
        ASSERT_FALSE(first.isNull()) << error.toStdString();
        ASSERT_EQ(first.size(), last.size());
        const QRect drawing(0, 70, first.width(), 120);  // 35 to 96 mm down, at 50 dpi
        EXPECT_EQ(first.copy(drawing), last.copy(drawing));
        QImage blank(drawing.size(), first.format());
        blank.fill(Qt::white);
        EXPECT_NE(last.copy(drawing), blank);
    }
}

TEST(PreviewSheets, ADroppedJobLeavesNothingAndANewOneCountsAgain) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("dropped.pdf"));
    const auto pdf = PrintDevice::forPdfFile(file, PageOrientation::Landscape);
    ASSERT_NE(pdf, nullptr);
    PreviewSheets kept(*pdf, 2);
    ASSERT_TRUE(kept.startDoc());
    for (int n = 1; n <= 5; ++n) {
        ASSERT_TRUE(kept.startPage());
        drawSheet(kept, n);
        ASSERT_TRUE(kept.endPage());
    }
    kept.abortDoc();
    EXPECT_FALSE(QFile::exists(file));

    ASSERT_TRUE(kept.startDoc());
    ASSERT_TRUE(kept.startPage());
    drawSheet(kept, 1);
    ASSERT_TRUE(kept.endPage());
    ASSERT_TRUE(kept.endDoc());
    EXPECT_EQ(kept.sheets(), 1);
    EXPECT_EQ(kept.shownSheets(), QList<qint64>{1});
    EXPECT_EQ(sheetWords(file), QStringList{QStringLiteral("1:Sheet1")});
}

}  // namespace
