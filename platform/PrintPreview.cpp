#include "platform/PrintPreview.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Remembered.h"
#include "platform/Windows.h"

namespace platform {

void showPrintPreview(const QString& caption, PageOrientation orientation,
                      const std::function<bool(PrintDevice&)>& draw) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);  // never a queue: this is only a look
    auto* window = new QDialog(findWindow(currentWindow()));
    window->setWindowTitle(caption);
    defineWindow(kPreviewWindow, window);

    auto* pages = new QPrintPreviewWidget(&printer, window);
    pages->setObjectName(QStringLiteral("Preview"));
    pages->setViewMode(QPrintPreviewWidget::SinglePageView);
    pages->setZoomMode(QPrintPreviewWidget::FitInView);
    bool drawn = false;
    QObject::connect(pages, &QPrintPreviewWidget::paintRequested, pages,
                     [orientation, draw, &drawn](QPrinter* sheet) {
                         const auto device = PrintDevice::onPrinter(sheet, orientation);
                         drawn = device && draw(*device);
                     });

    auto* previous = new QPushButton(QStringLiteral("< Previous"), window);
    previous->setObjectName(QStringLiteral("Btn_Previous"));
    auto* next = new QPushButton(QStringLiteral("Next >"), window);
    next->setObjectName(QStringLiteral("Btn_Next"));
    auto* close = new QPushButton(QStringLiteral("Close"), window);
    close->setObjectName(QStringLiteral("Btn_Close"));
    auto* where = new QLabel(window);
    where->setObjectName(QStringLiteral("Lbl_Page"));
    const auto showWhere = [pages, where, previous, next] {
        const int page = pages->currentPage();
        where->setText(QStringLiteral("Page %1 of %2").arg(page).arg(pages->pageCount()));
        previous->setEnabled(page > 1);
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
    window->resize(screen.width() * 3 / 4, screen.height() * 9 / 10);
    centreWindow(kPreviewWindow);
    // Where and how large the user last made it, over the default above.
    keepWindowPlace(kPreviewWindow, QStringLiteral("PrintPreview/Place"));
    pages->updatePreview();
    if (!drawn) {
        releaseWindow(kPreviewWindow);
        return;
    }
    showWhere();
    activateModal(kPreviewWindow);
}

}  // namespace platform
