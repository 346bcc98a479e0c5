#include "platform/PrintDevice.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QHash>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryFile>

#include <cups/cups.h>

#include <optional>

#include "platform/Pictures.h"

namespace platform {

QStringList installedPrinters() {
    return QPrinterInfo::availablePrinterNames();
}

QString defaultPrinter() {
    return QPrinterInfo::defaultPrinterName();
}

namespace {

constexpr double kMillimetresPerInch = 25.4;
// Pictures are drawn at this resolution whatever the device's: sharp on
// paper, and a page of logos stays a small job.
constexpr double kPictureDpi = 300;

// One job on a QPrinter.  A printer job is drawn into a spool file first
// and submitted to CUPS by endDoc, so a dropped job never reaches the queue
// (Qt cannot abort a CUPS job once its painter has begun) and a refused
// submission is seen.
class QtPrintDevice final : public PrintDevice {
public:
    QtPrintDevice(std::unique_ptr<QPrinter> printer, const QString& queue,
                  std::unique_ptr<QTemporaryFile> spool)
        : owned_(std::move(printer)),
          printer_(owned_.get()),
          queue_(queue),
          spool_(std::move(spool)) {}
    // On a printer someone else owns: no file, no queue.
    explicit QtPrintDevice(QPrinter* printer) : printer_(printer) {}

    ~QtPrintDevice() override {
        if (painter_.isActive()) {
            abortDoc();
        }
    }

    bool startDoc(const QString& documentName) override {
        if (painter_.isActive()) {
            return false;
        }
        printer_->setDocName(documentName);
        pages_ = 0;
        if (!painter_.begin(printer_)) {
            return false;
        }
        painter_.setBackgroundMode(Qt::TransparentMode);
        painter_.setRenderHint(QPainter::SmoothPixmapTransform);
        return true;
    }

    bool startPage() override {
        if (!painter_.isActive()) {
            return false;
        }
        // The first sheet comes with the job.
        if (pages_++ == 0) {
            return true;
        }
        return printer_->newPage();
    }

    bool endPage() override { return painter_.isActive(); }

    bool endDoc() override {
        if (!painter_.isActive() || !painter_.end()) {
            return false;
        }
        return queue_.isEmpty() || submit();
    }

    void abortDoc() override {
        if (!painter_.isActive()) {
            return;
        }
        printer_->abort();
        painter_.end();
        // What was written so far is no document: nothing is left behind.
        if (queue_.isEmpty() && owned_) {
            QFile::remove(printer_->outputFileName());
        }
    }

    void text(double row, double column, const QString& fontName, double size, const QString& text,
              bool bold) override {
        if (!painter_.isActive() || size <= 0) {
            return;
        }
        // A listing draws thousands of lines in one font: matching the font
        // and measuring it once is most of the cost of a line.
        if (!font_ || font_->name != fontName || font_->size != size || font_->bold != bold) {
            QFont font(fontName);
            font.setPointSizeF(size);
            font.setBold(bold);
            painter_.setFont(font);
            font_ = UsedFont{fontName, size, bold,
                             QFontMetricsF(painter_.font(), painter_.device()).ascent()};
        }
        painter_.setPen(Qt::black);
        painter_.drawText(QPointF(px(column), px(row) + font_->ascent), text);
    }

    void image(const QString& pictureName, double row, double column, double height, double width,
               bool stretch, bool transparent) override {
        const QSizeF own = pictureSize(pictureName);
        if (!painter_.isActive() || own.isEmpty() || height <= 0 || width <= 0) {
            return;
        }
        QSizeF box(width, height);
        if (!stretch) {
            box = own.scaled(box, Qt::KeepAspectRatio);
        }
        const QRectF target(px(column), px(row), px(box.width()), px(box.height()));
        const QSize pixels(qRound(box.width() * kPictureDpi / kMillimetresPerInch),
                           qRound(box.height() * kPictureDpi / kMillimetresPerInch));
        // The same logo on every sheet is scaled once.
        const QString key = pictureName + QLatin1Char('@') + QString::number(pixels.width()) +
                            QLatin1Char('x') + QString::number(pixels.height());
        if (!pictures_.contains(key)) {
            pictures_.insert(key, picture(pictureName, pixels.expandedTo(QSize(1, 1))));
        }
        const QPixmap pixmap = pictures_.value(key);
        if (pixmap.isNull()) {
            return;
        }
        // An opaque picture covers what was drawn under it, as on screen.
        if (!transparent) {
            painter_.fillRect(target, Qt::white);
        }
        painter_.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
    }

    void line(double row1, double column1, double row2, double column2, double penWidth) override {
        if (!painter_.isActive()) {
            return;
        }
        painter_.setPen(QPen(Qt::black, px(penWidth), Qt::SolidLine, Qt::FlatCap));
        painter_.drawLine(QPointF(px(column1), px(row1)), QPointF(px(column2), px(row2)));
    }

    void rectangle(double top, double left, double bottom, double right, double /*penWidth*/,
                   const QColor& colour, bool filled) override {
        if (!painter_.isActive()) {
            return;
        }
        const QRectF box = QRectF(QPointF(px(left), px(top)), QPointF(px(right), px(bottom)));
        if (filled && colour.isValid()) {
            painter_.fillRect(box, colour);
        }
        // The outline is a hairline whatever width is asked for: the listing
        // frames its bands with the thinnest line the printer draws.
        QPen hairline(Qt::black, 0);
        hairline.setCosmetic(true);
        painter_.setPen(hairline);
        painter_.setBrush(Qt::NoBrush);
        painter_.drawRect(box);
    }

private:
    // Millimetres to device pixels; the page's origin is the sheet's corner.
    double px(double mm) const { return mm * printer_->resolution() / kMillimetresPerInch; }

    bool submit() {
        // A printer instance ("queue/instance") prints on its queue.
        const QByteArray destination = queue_.section(QLatin1Char('/'), 0, 0).toLocal8Bit();
        const QByteArray file = QFile::encodeName(spool_->fileName());
        const QByteArray title = printer_->docName().toUtf8();
        const QByteArray media = printer_->pageLayout().pageSize().key().toUtf8();
        cups_option_t* options = nullptr;
        int count = cupsAddOption("media", media.constData(), 0, &options);
        if (printer_->pageLayout().orientation() == QPageLayout::Landscape) {
            count = cupsAddOption("landscape", "true", count, &options);
            // A queue that writes a PDF file (cups-pdf) puts a landscape
            // sheet on upright A4 and turns the page for the viewer only
            // when it sees which way the text runs.  Ghostscript, the
            // default maker of the PostScript such a queue reads, turns Qt's
            // embedded fonts into pictures of letters and the sheet stays
            // sideways; poppler keeps them as fonts.  Queues that take the
            // PDF as it is ignore the option.
            count = cupsAddOption("pdftops-renderer", "pdftops", count, &options);
        }
        const int job = cupsPrintFile(destination.constData(), file.constData(), title.constData(),
                                      count, options);
        cupsFreeOptions(count, options);
        if (job == 0) {
            qWarning("Printing on %s failed: %s", destination.constData(), cupsLastErrorString());
        }
        return job != 0;
    }

    std::unique_ptr<QPrinter> owned_;  // null: the printer is someone else's
    QPrinter* printer_ = nullptr;
    QString queue_;  // empty: a PDF file, or someone else's printer
    std::unique_ptr<QTemporaryFile> spool_;
    QPainter painter_;
    int pages_ = 0;
    struct UsedFont {
        QString name;
        double size = 0;
        bool bold = false;
        qreal ascent = 0;
    };
    std::optional<UsedFont> font_;  // the painter's font, as last set
    QHash<QString, QPixmap> pictures_;
};

void setUpSheet(QPrinter& printer, PageOrientation orientation) {
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(orientation == PageOrientation::Landscape ? QPageLayout::Landscape
                                                                         : QPageLayout::Portrait);
    // Positions are measured from the sheet's corner, not from the margins.
    printer.setFullPage(true);
}

}  // namespace

std::unique_ptr<PrintDevice> PrintDevice::forPrinter(const QString& printerName,
                                                     PageOrientation orientation) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
    if (printerName.isEmpty() || info.isNull()) {
        return nullptr;
    }
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    if (!printer->isValid()) {
        return nullptr;
    }
    // Without a ".pdf" ending the printer keeps its own engine and settings
    // and writes its job to the file instead of the queue.
    auto spool = std::make_unique<QTemporaryFile>(
        QDir::temp().filePath(QStringLiteral("lumbrel-job-XXXXXX")));
    if (!spool->open()) {
        return nullptr;
    }
    spool->close();
    printer->setOutputFileName(spool->fileName());
    setUpSheet(*printer, orientation);
    return std::make_unique<QtPrintDevice>(std::move(printer), info.printerName(),
                                           std::move(spool));
}

std::unique_ptr<PrintDevice> PrintDevice::onPrinter(QPrinter* printer,
                                                    PageOrientation orientation) {
    if (!printer) {
        return nullptr;
    }
    setUpSheet(*printer, orientation);
    return std::make_unique<QtPrintDevice>(printer);
}

std::unique_ptr<PrintDevice> PrintDevice::forPdfFile(const QString& fileName,
                                                     PageOrientation orientation) {
    if (fileName.isEmpty()) {
        return nullptr;
    }
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(fileName);
    setUpSheet(*printer, orientation);
    return std::make_unique<QtPrintDevice>(std::move(printer), QString(), nullptr);
}

}  // namespace platform
