// A listing of the Music table, 20,000 rows by default, from the query to a
// PDF file: how long the query, the layout of the sheets and their drawing
// take, the query's share of the whole, and the resident memory each step
// adds at its peak; beside it the streamed runs the program makes (the
// listing sheet by sheet, the browse's export to CSV), whose peak must not
// grow with the rows.  The query is also stepped on the raw C API in the same
// run, every cell read as text, for the ratio of our query layer to the
// engine.

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <string>

#include "bench/BenchSupport.h"
#include "browse/BrowseColumns.h"
#include "browse/BrowseExport.h"
#include "framework/SqlValue.h"
#include "framework/Vora.h"
#include "platform/PrintDevice.h"
#include "print/PrintLayout.h"
#include "print/ReportRun.h"
#include "support/DateFormat.h"

namespace {

using bench::Clock;
using bench::Step;
using bench::measure;

// The columns of a listing a user would print in landscape at 8 points.
const QStringList kSelection = {"Music Title", "Artist", "Album", "(Year)", "File Type", "Stereo"};
const QString kOrder = QStringLiteral("Music_Title");

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // 20,000 rows unless the command line says otherwise.
    std::vector<char*> args(argv, argv + argc);
    bool rowsGiven = false;
    for (int i = 1; i < argc; ++i) {
        rowsGiven = rowsGiven || std::string(argv[i]) == "--rows";
    }
    static char rowsFlag[] = "--rows";
    static char rowsValue[] = "20000";
    if (!rowsGiven) {
        args.push_back(rowsFlag);
        args.push_back(rowsValue);
    }
    bench::Setup setup;
    if (const int code = bench::setUp(int(args.size()), args.data(), &setup)) {
        return code;
    }
    support::setDateFormat(QStringLiteral("DD/MM/YYYY"));
    VORA_Table* music = setup.server->Get_oTable(QStringLiteral("Music"));

    const QList<print::ColumnDescriptor> descriptors = print::printColumnDescriptors(music);
    const print::PrintLayout layout = print::computePrintLayout(false, 8, descriptors, kSelection);
    if (!layout.printEnabled) {
        std::fprintf(stderr, "the columns do not fit: %d of %d\n", layout.currentColumns,
                     layout.maxColumns);
        return 1;
    }
    QList<print::ColumnDescriptor> columns;
    for (const QString& header : kSelection) {
        columns.append(*print::findDescriptor(descriptors, header));
    }
    const QString sql = print::composePrintQuery(music, columns, QString(), kOrder);
    print::ReportTexts texts;
    texts.enterprise = setup.server->_Enterprise_;
    texts.subsidiary = setup.server->_Subsidiary_;
    texts.headline = QStringLiteral("Table of Musics");
    texts.footer = setup.server->_NameSystem_;
    texts.date = support::formatDate(VORA_DATE().toDate());

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("listing.pdf"));
    // The browse's export to CSV, every row in title order, as the Export
    // button runs it; measured first of all, on a fresh heap.
    std::vector<double> exported;
    Step exportPeak;
    qint64 exportedRows = 0;
    {
        VORA_Table* browse = setup.server->Get_oTable(QStringLiteral("Music"));
        if (!setUpBrowseColumns(browse, {})) {
            std::fprintf(stderr, "the browse columns could not be set up\n");
            return 1;
        }
        browse->_Grid_cOrderBy = kOrder;
        browse->_Grid_cWhere.clear();
        const QString csv = dir.filePath(QStringLiteral("rows.csv"));
        for (int run = 0; run < 5; ++run) {
            ExportResult result;
            const Step s = measure([&] { result = exportBrowseCsv(browse, csv); });
            if (result.outcome != ExportOutcome::Written) {
                std::fprintf(stderr, "the export failed\n");
                return 1;
            }
            exported.push_back(s.ms);
            if (run == 0) {
                exportPeak = s;
                exportedRows = result.rows;
            }
        }
    }

    // The listing as the program runs it: rows streamed from the engine, laid
    // out and drawn sheet by sheet.  Measured first, on a fresh heap, so its
    // peak is its own and not memory the whole-result steps below left free.
    const print::ReportChoice choice{.selection = kSelection,
                                     .portrait = false,
                                     .fontSize = 8,
                                     .printerName = QStringLiteral("PDF"),
                                     .headline = texts.headline,
                                     .footer = texts.footer};
    const auto toPdf = [&pdf](const QString&, platform::PageOrientation orientation) {
        return platform::PrintDevice::forPdfFile(pdf, orientation);
    };
    std::vector<double> streamed;
    Step streamedPeak;
    for (int run = 0; run < 5; ++run) {
        const Step s = measure([&] {
            if (print::runReport(music, descriptors, choice, QString(), kOrder, toPdf) !=
                print::RunOutcome::Printed) {
                std::fprintf(stderr, "the streamed listing failed\n");
                std::exit(1);
            }
        });
        streamed.push_back(s.ms);
        if (run == 0) {
            streamedPeak = s;
        }
    }
    const double streamedPdfMb = bench::megabytes(QFileInfo(pdf).size());

    std::vector<double> query, raw, lay, draw;
    Step queryPeak, layoutPeak, drawPeak;
    qint64 rowCount = 0, sheetCount = 0, pdfBytes = 0;
    constexpr int kRuns = 5;
    for (int run = 0; run < kRuns; ++run) {
        bench::RawRun rawRun;
        const Clock::time_point rawStart = Clock::now();
        setup.raw->run(
            sql.toUtf8(), rawRun, [](sqlite3_stmt*, std::int64_t) {}, [] {});
        raw.push_back(bench::msSince(rawStart));

        Value rows;
        const Step q = measure([&] { rows = setup.server->QueryExecute(sql); });
        QList<print::ReportSheet> sheets;
        const Step l =
            measure([&] { sheets = print::layoutReport(layout, columns, rows.toList(), texts); });
        const Step d = measure([&] {
            auto device =
                platform::PrintDevice::forPdfFile(pdf, platform::PageOrientation::Landscape);
            if (!device || !print::replaySheets(sheets, *device)) {
                std::fprintf(stderr, "the PDF could not be written\n");
                std::exit(1);
            }
        });
        query.push_back(q.ms);
        lay.push_back(l.ms);
        draw.push_back(d.ms);
        if (run == 0) {
            queryPeak = q;
            layoutPeak = l;
            drawPeak = d;
            rowCount = rows.toList().size();
            sheetCount = sheets.size();
            pdfBytes = QFileInfo(pdf).size();
            if (rowCount != rawRun.rows) {
                std::fprintf(stderr, "ours read %lld rows, the engine %lld\n",
                             static_cast<long long>(rowCount), static_cast<long long>(rawRun.rows));
                return 1;
            }
        }
    }
    const double q = bench::median(query), r = bench::median(raw), l = bench::median(lay),
                 d = bench::median(draw);
    const double total = q + l + d;
    std::printf(
        "\nListing of %lld music rows, %d columns (%d characters a line), landscape, 8 "
        "points: %lld sheets, %.1f MB of PDF\n",
        static_cast<long long>(rowCount), int(columns.size()), layout.currentColumns,
        static_cast<long long>(sheetCount), bench::megabytes(pdfBytes));
    std::printf(
        "Medians of %d runs, ms; peak = resident memory the step added at its peak "
        "(first run)\n\n",
        kRuns);
    std::printf("%-34s %10s %8s %12s\n", "step", "ms", "share", "peak MB");
    std::printf("%-34s %10.1f %7.0f%% %12.1f\n", "query (our query layer)", q, 100 * q / total,
                bench::megabytes(queryPeak.peakGrowth));
    std::printf("%-34s %10.1f %8s %12s\n", "  the same query, raw C API", r, "", "");
    std::printf("%-34s %10.1f %7.0f%% %12.1f\n", "layout of the sheets", l, 100 * l / total,
                bench::megabytes(layoutPeak.peakGrowth));
    std::printf("%-34s %10.1f %7.0f%% %12.1f\n", "drawing to PDF", d, 100 * d / total,
                bench::megabytes(drawPeak.peakGrowth));
    std::printf("%-34s %10.1f\n", "total", total);
    const double st = bench::median(streamed);
    std::printf("%-34s %10.1f %8s %12.1f\n", "streamed, sheet by sheet (program)", st, "",
                bench::megabytes(streamedPeak.peakGrowth));
    std::printf("  (streamed PDF %.1f MB; streamed / whole-result steps = %.2f in time)\n",
                streamedPdfMb, total > 0 ? st / total : 0.0);
    std::printf("%-34s %10.1f %8s %12.1f\n", "export to CSV, streamed", bench::median(exported),
                "", bench::megabytes(exportPeak.peakGrowth));
    std::printf("  (%lld rows exported; export / raw query = %.2f in time)\n",
                static_cast<long long>(exportedRows), r > 0 ? bench::median(exported) / r : 0.0);
    std::printf("\nquery: ours / raw = %.2f\n", r > 0 ? q / r : 0.0);
    return 0;
}
