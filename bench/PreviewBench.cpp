// The print preview of a listing of the Music table (the columns of
// lumbrel_print_bench, landscape, 8 points), a million rows by default:
// the rows streamed sheet by sheet into the preview window, which is closed
// as soon as it is on show; then the same listing printed into a PDF file,
// the run that holds one sheet at a time.  For each, the time and the
// resident memory it added at its peak, in a process of its own, beside
// the raw engine's read of the listing's rows in the same run.

#include <QApplication>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "framework/Vora.h"
#include "platform/PrintPreview.h"
#include "platform/Remembered.h"
#include "platform/Windows.h"
#include "print/PrintLayout.h"
#include "print/ReportRun.h"
#include "support/DateFormat.h"

namespace {

const QStringList kSelection = {"Music Title", "Artist", "Album", "(Year)", "File Type", "Stereo"};
const QString kOrder = QStringLiteral("Music_Title");

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // --keep N: the sheets the preview keeps first (the user's setting);
    // a number above the listing's sheets keeps them all, as a preview
    // without the bound did.  Kept in settings of the run's own.
    std::vector<char*> args;
    int keep = platform::kPreviewFirstSheets;
    for (int i = 0; i < argc; ++i) {
        if (std::string(argv[i]) == "--keep" && i + 1 < argc) {
            keep = std::atoi(argv[++i]);
        } else {
            args.push_back(argv[i]);
        }
    }
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    platform::rememberNumber(platform::kPreviewSheetsSetting, keep);
    bench::Setup setup;
    if (const int code = bench::setUp(int(args.size()), args.data(), &setup)) {
        return code;
    }
    support::setDateFormat(QStringLiteral("DD/MM/YYYY"));
    VORA_Table* music = setup.server->Get_oTable(QStringLiteral("Music"));
    const QList<print::ColumnDescriptor> descriptors = print::printColumnDescriptors(music);
    const print::ReportChoice choice{.selection = kSelection,
                                     .portrait = false,
                                     .fontSize = 8,
                                     .printerName = QStringLiteral("PDF"),
                                     .headline = QStringLiteral("Table of Musics"),
                                     .footer = setup.server->_NameSystem_};

    // The preview first, on a fresh heap, as the dialog's Preview button
    // runs it.
    QString label;
    int pages = 0;
    qint64 rows = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget* window = platform::findWindow(platform::kPreviewWindow);
        if (!window || !window->isVisible()) {
            return;
        }
        label = window->findChild<QLabel*>(QStringLiteral("Lbl_Page"))->text();
        pages = window->findChild<QPrintPreviewWidget*>(QStringLiteral("Preview"))->pageCount();
        platform::releaseWindow(platform::kPreviewWindow);
    });
    closer.start(20);
    bool shown = false;
    const bench::Step preview = bench::measure([&] {
        shown = platform::showPrintPreview(
            QStringLiteral("Preview"), platform::PageOrientation::Landscape,
            [&](platform::PrintDevice& device) {
                print::SheetPlayer player(device);
                const print::StreamOutcome outcome = print::streamReport(
                    music, descriptors, choice, QString(), kOrder,
                    [&player](const print::ReportSheet& sheet) { return player.play(sheet); },
                    [&rows](qint64 listed) {
                        rows = listed;
                        return true;
                    });
                if (outcome == print::StreamOutcome::Done && player.end()) {
                    return true;
                }
                player.abort();
                return false;
            });
    });
    closer.stop();
    if (!shown || pages == 0) {
        std::fprintf(stderr, "the preview was not shown\n");
        return 1;
    }

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("listing.pdf"));
    const bench::Step printed = bench::measure([&] {
        const auto toPdf = [&pdf](const QString&, platform::PageOrientation orientation) {
            return platform::PrintDevice::forPdfFile(pdf, orientation);
        };
        if (print::runReport(music, descriptors, choice, QString(), kOrder, toPdf) !=
            print::RunOutcome::Printed) {
            std::fprintf(stderr, "the listing could not be printed\n");
            std::exit(1);
        }
    });

    const QString sql = print::composePrintQuery(
        music, print::columnsToPrint(descriptors, kSelection), QString(), kOrder);
    bench::RawRun raw;
    const bench::Clock::time_point rawStart = bench::Clock::now();
    setup.raw->run(
        sql.toUtf8(), raw, [](sqlite3_stmt*, std::int64_t) {}, [] {});
    const double rawMs = bench::msSince(rawStart);

    std::printf(
        "\nPreview of %lld music rows, landscape, 8 points, --keep %d: %d pages kept\n  \"%s\"\n\n",
        static_cast<long long>(rows), keep, pages, qPrintable(label));
    std::printf("%-36s %10s %12s %10s\n", "step", "ms", "peak MB", "/ raw");
    const auto line = [rawMs](const char* what, const bench::Step& s) {
        std::printf("%-36s %10.1f %12.1f %10.2f\n", what, s.ms, bench::megabytes(s.peakGrowth),
                    rawMs > 0 ? s.ms / rawMs : 0.0);
    };
    line("preview, sheet by sheet (program)", preview);
    line("printed into a PDF file (program)", printed);
    std::printf("%-36s %10.1f %12s\n", "the rows read, raw C API", rawMs, "");
    return raw.rows == rows ? 0 : 1;
}
