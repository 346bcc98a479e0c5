/*
 * Shows a print job in a modal window by letting a preview widget request its pages and running
 * the caller's draw function for each request. The drawing passes through a PreviewSheets filter,
 * and the outcome (sheets kept, sheets in the job, success) goes into one shared record that the
 * page label reads. The first drawing is made before the window turns modal, so a failed one can
 * still close it and be reported to the caller.
 */
#include "platform/PrintPreview.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "platform/PreviewSheets.h"
#include "platform/Remembered.h"
#include "platform/Windows.h"

namespace platform {

namespace {

// What the preview shows of the job, as the last drawing left it.
struct Shown {
    QList<qint64> sheets;  // the sheet on show at each page, from 1
    qint64 total = 0;      // the job's sheets
    // What the draw function answered; it stays false when no device could be made.
    bool drawn = false;
};

// The page's own number and the job's count, as the sheets are numbered;
// when sheets are left out, which ones the user can turn to.
QString whereText(const Shown& shown, int page) {
    // Pages count from 1 and the list from 0. For a page outside the list, value() gives 0 instead
    // of failing.
    const qint64 sheet = shown.sheets.value(page - 1);
    QString text = QStringLiteral("Page %1 of %2").arg(sheet).arg(shown.total);
    if (shown.sheets.size() < shown.total) {
        // The last entry is the job's last sheet, so the others are the leading run. With sheets
        // 1, 2, 3 and 10 kept of 10, first is 3 and the text names pages 1 to 3 and 10.
        const qint64 first = shown.sheets.size() - 1;
        text += first == 1
                    ? QStringLiteral(" (the preview shows pages 1 and %1 only)").arg(shown.total)
                    : QStringLiteral(" (the preview shows pages 1 to %1 and %2 only)")
                          .arg(first)
                          .arg(shown.total);
    }
    return text;
}

}  // namespace

bool showPrintPreview(const QString& caption, PageOrientation orientation,
                      const std::function<bool(PrintDevice&)>& draw) {
    const int firstSheets = std::max(1, recallNumber(kPreviewSheetsSetting, kPreviewFirstSheets));
    // The preview widget draws through a pointer to this printer and does not own it, so the
    // printer has to last as long as the widget may still draw.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);  // never a queue: this is only a look
    auto* window = new QDialog(findWindow(currentWindow()));
    window->setWindowTitle(caption);
    // The calls below reach the window by this name, so it is defined ahead of them.
    defineWindow(kPreviewWindow, window);

    auto* pages = new QPrintPreviewWidget(&printer, window);
    pages->setObjectName(QStringLiteral("Preview"));
    pages->setViewMode(QPrintPreviewWidget::SinglePageView);
    pages->setZoomMode(QPrintPreviewWidget::FitInView);
    // The paint handler and the label update each hold a copy of this pointer, so they see the
    // same record and keep it alive as long as their connections.
    const auto shown = std::make_shared<Shown>();
    QObject::connect(pages, &QPrintPreviewWidget::paintRequested, pages,
                     [orientation, draw, shown, firstSheets](QPrinter* sheet) {
                         *shown = Shown();
                         // The record has just been reset, so returning early leaves drawn false
                         // instead of the result of an earlier drawing.
                         const auto device = PrintDevice::onPrinter(sheet, orientation);
                         if (!device) {
                             return;
                         }
                         PreviewSheets kept(*device, firstSheets);
                         shown->drawn = draw(kept);
                         // Read after draw has returned, since the last sheet's number is settled
                         // only then.
                         shown->sheets = kept.shownSheets();
                         shown->total = kept.sheets();
                     });

    auto* previous = new QPushButton(QStringLiteral("< Previous"), window);
    previous->setObjectName(QStringLiteral("Btn_Previous"));
    auto* next = new QPushButton(QStringLiteral("Next >"), window);
    next->setObjectName(QStringLiteral("Btn_Next"));
    auto* close = new QPushButton(QStringLiteral("Close"), window);
    close->setObjectName(QStringLiteral("Btn_Close"));
    auto* where = new QLabel(window);
    where->setObjectName(QStringLiteral("Lbl_Page"));
    const auto showWhere = [pages, where, previous, next, shown] {
        const int page = pages->currentPage();
        where->setText(whereText(*shown, page));
        previous->setEnabled(page > 1);
        // pageCount() counts the pages kept, not the job's sheets: with sheets 1, 2, 3 and 10
        // kept, Next goes off at page 4.
        next->setEnabled(page < pages->pageCount());
    };
    QObject::connect(pages, &QPrintPreviewWidget::previewChanged, where, showWhere);
    QObject::connect(previous, &QPushButton::clicked, pages, [pages, showWhere] {
        pages->setCurrentPage(pages->currentPage() - 1);
        showWhere();
    });
    QObject::connect(next, &QPushButton::clicked, pages, [pages, showWhere] {
        pages->setCurrentPage(pages->currentPage() + 1);
        showWhere();
    });
    QObject::connect(close, &QPushButton::clicked, window, [] { releaseWindow(kPreviewWindow); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(previous);
    buttons->addWidget(next);
    buttons->addWidget(where, 1);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(window);
    layout->addLayout(buttons);
    layout->addWidget(pages, 1);
    onHotKey(kPreviewWindow, QKeySequence(Qt::Key_Escape), [] { releaseWindow(kPreviewWindow); });

    const QSize screen = screenSize();
    // Multiplying before the integer division keeps the fractions from being lost: a screen of
    // 1920 x 1080 gives 1440 x 972.
    window->resize(screen.width() * 3 / 4, screen.height() * 9 / 10);
    centreWindow(kPreviewWindow);
    // Where and how large the user last made it, over the default above.
    keepWindowPlace(kPreviewWindow, QStringLiteral("PrintPreview/Place"));
    // The widget emits paintRequested before this call returns, so the handler has already filled
    // the record that the next line tests.
    pages->updatePreview();
    if (!shown->drawn) {
        releaseWindow(kPreviewWindow);
        return false;
    }
    showWhere();
    activateModal(kPreviewWindow);
    return true;
}

}  // namespace platform
