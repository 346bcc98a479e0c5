// The query layer against the raw SQLite C API, in one run on one file: the
// Music browse page at its first, middle and last page, and a 100,000-row
// read of every Music column.  Each side is timed alternately, medians are
// compared, and the memory a 100,000-row row set holds is shown beside the
// engine's own.

#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/BenchSupport.h"
#include "framework/Vora.h"

namespace {

using bench::Clock;
using bench::megabytes;
using bench::msSince;
using bench::RawEngine;
using bench::resetResidentPeak;
using bench::statusBytes;

// ---- memory probes ----

// Bytes handed out by malloc, in every arena and in mmapped blocks.
std::int64_t heapInUse() {
    // uordblks leaves out the blocks malloc serves by mmap, and a large result can sit in such
    // blocks, so hblkhd is added. The fields of mallinfo2 are size_t, where those of the older
    // mallinfo are int and would wrap on a big heap.
    const struct mallinfo2 info = mallinfo2();
    return std::int64_t(info.uordblks + info.hblkhd);
}

struct MemoryUse {
    std::int64_t held = 0;   // heap growth while the result is still held
    std::int64_t peak = -1;  // resident-size growth at the call's peak; -1 if unknown
    double releaseMs = 0;    // freeing what was held
};

// Free pages go back to the system first, so the resident peak is the call's own.
struct ProbeStart {
    std::int64_t heap;
    std::int64_t resident;
    bool peakReset;
};

// The order matters: pages trimmed after the reset would stay in the high-water mark, and pages
// left untrimmed could be reused by the call without showing as growth. The resident size is read
// last of these, as the level the new peak starts from.
ProbeStart startProbe() {
    malloc_trim(0);
    ProbeStart start{};
    start.peakReset = resetResidentPeak();
    start.resident = statusBytes("VmRSS:");
    start.heap = heapInUse();
    return start;
}

// Growth is the high-water mark less the starting resident size: a mark of 180 MB from a start of
// 60 MB gives 120 MB. A failed reset or a negative reading gives -1, which printMemory shows as
// unknown.
std::int64_t peakSince(const ProbeStart& start) {
    const std::int64_t hwm = statusBytes("VmHWM:");
    return start.peakReset && hwm >= 0 && start.resident >= 0 ? hwm - start.resident : -1;
}

// ---- the raw engine ----

struct RawResult : bench::RawRun {
    std::int64_t firstCode = 0;
    std::int64_t lastCode = 0;
    std::int64_t heapAtEnd = 0;  // sampled before finalize, when asked
};

// lastCode is overwritten at each row and so ends as the last one, while row 0 also sets
// firstCode. An empty result leaves both at 0, as describe does, so two empty results still agree.
RawResult runRaw(RawEngine& raw, const QByteArray& sql, bool sampleHeap = false) {
    RawResult result;
    raw.run(
        sql, result,
        [&result](sqlite3_stmt* stmt, std::int64_t row) {
            result.lastCode = sqlite3_column_int64(stmt, 0);
            if (row == 0) {
                result.firstCode = result.lastCode;
            }
        },
        [&result, sampleHeap] {
            if (sampleHeap) {
                result.heapAtEnd = heapInUse();
            }
        });
    return result;
}

// ---- the framework ----

struct FrameworkResult {
    bool ok = false;
    std::int64_t rows = 0;
    std::int64_t firstCode = 0;
    std::int64_t lastCode = 0;
};

FrameworkResult describe(const Value& rowSet) {
    FrameworkResult result;
    result.ok = rowSet.isList();
    const ValueList& rows = rowSet.toList();
    result.rows = rows.size();
    if (!rows.isEmpty()) {
        result.firstCode = rows.first().toList().value(0).toInt();
        result.lastCode = rows.last().toList().value(0).toInt();
    }
    return result;
}

// ---- the statements ----

struct Case {
    QString label;
    std::int64_t offset = 0;
    QString statement;
    double target = 0;
};

// LIMIT takes the offset first and the count second, so an offset of 200 returns rows 201 to 300
// in title order. The engine still has to pass over the skipped rows.
QString musicPage(std::int64_t offset) {
    return QStringLiteral(
               "SELECT Music.Music_Code, Music.Music_Title, Artist.Artist_Name, "
               "Music.My_Rating, Genre.Genre_Name, Album.Album_Name, Music.Album_Track, "
               "Music.Year, Music.Bitrate, Music.FileType, Music.Stereo, Music.Quality, "
               "Music.Composer, Path.Path_Name FROM Music, Artist, Genre, Album, Path WHERE "
               "Music.Artist_Code == Artist.Artist_Code and Music.Genre_Code = "
               "Genre.Genre_Code and Music.Album_Code == Album.Album_Code and "
               "Music.Path_Code == Path.Path_Code ORDER BY Music_Title LIMIT ") +
           QString::number(offset) + QStringLiteral(", 100");
}

const QString kReadAll = QStringLiteral("SELECT * FROM Music LIMIT 0, 100000");

std::vector<Case> cases(std::int64_t rows) {
    // The last page that still holds rows: at an exact multiple of 100,
    // rows/100*100 would skip past the end and return nothing.
    const std::int64_t last = rows > 0 ? (rows - 1) / 100 * 100 : 0;
    // Integer division rounds down to a page boundary: 1,050 rows give 1050 / 200 * 100 = 500,
    // while last gives 1049 / 100 * 100 = 1000. Below 200 rows the middle page is the first page
    // again.
    const std::int64_t middle = rows / 200 * 100;
    return {
        {QStringLiteral("Music page, first"), 0, musicPage(0), 1.2},
        {QStringLiteral("Music page, middle"), middle, musicPage(middle), 1.2},
        {QStringLiteral("Music page, last"), last, musicPage(last), 1.2},
        {QStringLiteral("SELECT * FROM Music, 100,000 rows"), 0, kReadAll, 1.5},
    };
}

struct Outcome {
    double rawMs = 0;
    double frameworkMs = 0;
    int reps = 0;
    std::int64_t rows = 0;
    bool agree = true;
};

Outcome measure(const Case& c, VORA* server, RawEngine& raw) {
    const QByteArray sql = c.statement.toUtf8();
    std::vector<double> rawTimes;
    std::vector<double> frameworkTimes;
    Outcome outcome;
    // Runs both sides once, in the order the caller asks for, since whichever goes second can find
    // the file's pages already cached by the system. Each side appends one time, so the two lists
    // stay the same length.
    const auto pair = [&](bool rawFirst) {
        RawResult r;
        FrameworkResult f;
        const auto timeRaw = [&] {
            const auto start = Clock::now();
            r = runRaw(raw, sql);
            rawTimes.push_back(msSince(start));
        };
        const auto timeFramework = [&] {
            const auto start = Clock::now();
            const Value rowSet = server->QueryExecute(c.statement);
            frameworkTimes.push_back(msSince(start));
            f = describe(rowSet);  // the row set is released outside the timing
        };
        if (rawFirst) {
            timeRaw();
            timeFramework();
        } else {
            timeFramework();
            timeRaw();
        }
        outcome.rows = r.rows;
        // Both sides must succeed and match in row count and in the codes at both ends. The
        // earlier value of agree is part of the test, so a later matching pair cannot hide a
        // mismatch.
        outcome.agree = outcome.agree && r.ok && f.ok && r.rows == f.rows &&
                        r.firstCode == f.firstCode && r.lastCode == f.lastCode;
    };

    // The first pair warms the caches and tells how long the statement takes.
    pair(true);
    // The slower of the two warm-up times stands for the statement's length. The first callback
    // empties both lists so that warm-up times can be kept out of the medians; agree is not reset,
    // so a mismatch in the warm-up still counts.
    outcome.reps = bench::repeatPairs(
        std::max(rawTimes.back(), frameworkTimes.back()),
        [&] {
            rawTimes.clear();
            frameworkTimes.clear();
        },
        pair);
    outcome.rawMs = bench::median(rawTimes);
    outcome.frameworkMs = bench::median(frameworkTimes);
    return outcome;
}

// Measures the framework first and frees its row set before the raw probe starts, so those bytes
// are not part of the raw side's baseline.
void printMemory(VORA* server, RawEngine& raw) {
    const QByteArray sql = kReadAll.toUtf8();

    MemoryUse framework;
    std::int64_t rows = 0;
    std::int64_t columns = 0;
    {
        const ProbeStart start = startProbe();
        // The value lives behind a pointer so that reset() can free it at a chosen moment: after
        // the heap and the peak are sampled, and between two clock readings.
        auto held = std::make_unique<Value>(server->QueryExecute(kReadAll));
        framework.held = heapInUse() - start.heap;
        framework.peak = peakSince(start);
        rows = held->toList().size();
        columns = rows ? held->toList().first().toList().size() : 0;
        const auto release = Clock::now();
        held.reset();
        framework.releaseMs = msSince(release);
    }
    MemoryUse engine;
    RawResult r;
    {
        const ProbeStart start = startProbe();
        // The heap is sampled while the statement is still open, since finalizing it would give
        // back the memory to be counted.
        r = runRaw(raw, sql, true);
        engine.held = r.heapAtEnd - start.heap;
        engine.peak = peakSince(start);
    }

    const auto peakText = [](std::int64_t peak) {
        return peak < 0 ? QStringLiteral("unknown")
                        : QString::number(megabytes(peak), 'f', 1) + QStringLiteral(" MB");
    };
    // Both sides are divided by this one count: 100,000 rows of 20 columns are 2,000,000 cells, so
    // 64,000,000 bytes held print as 32.0 B per cell. Zero cells print 0.0 instead of dividing.
    const std::int64_t cells = rows * columns;
    std::printf("\nMemory of the %lld-row row set (SELECT * FROM Music):\n",
                static_cast<long long>(rows));
    std::printf("  %-10s %14s %16s %18s\n", "", "held", "peak during call", "held per cell");
    std::printf("  %-10s %11.1f MB %16s %15.1f B\n", "framework", megabytes(framework.held),
                qPrintable(peakText(framework.peak)),
                cells ? double(framework.held) / double(cells) : 0.0);
    std::printf("  %-10s %11.1f MB %16s %15.1f B\n", "raw", megabytes(engine.held),
                qPrintable(peakText(engine.peak)),
                cells ? double(engine.held) / double(cells) : 0.0);
    std::printf("  cell text read by the raw side: %.1f MB (%.1f B per cell)\n",
                megabytes(std::int64_t(r.textBytes)),
                cells ? double(r.textBytes) / double(cells) : 0.0);
    std::printf("  framework row set released in %.1f ms\n", framework.releaseMs);
    std::printf(
        "  held: malloc's in-use bytes (mallinfo2 uordblks + hblkhd) while the result is\n"
        "  still held, minus before the call; the raw side streams, so it holds only what\n"
        "  the engine allocated (sampled before finalize).  peak: VmHWM minus VmRSS, both\n"
        "  from /proc/self/status, after malloc_trim and a VmHWM reset via clear_refs.\n");
}

}  // namespace

int main(int argc, char** argv) {
    bench::Setup setup;
    if (const int failed = bench::setUp(argc, argv, &setup)) {
        return failed;
    }
    const bench::Options& options = setup.options;
    VORA* server = setup.server;
    RawEngine& raw = *setup.raw;

    std::printf("\n%-34s %9s %6s %4s %11s %13s %7s %7s %4s\n", "statement", "offset", "rows",
                "reps", "raw ms", "framework ms", "ratio", "target", "met");
    bool allAgree = true;
    for (const Case& c : cases(options.rows)) {
        const Outcome o = measure(c, server, raw);
        // A raw median of 2.0 ms against 2.3 ms gives 1.15, which meets a target of 1.2. A raw
        // median of 0 gives a ratio of 0 rather than a division by zero.
        const double ratio = o.rawMs > 0 ? o.frameworkMs / o.rawMs : 0;
        std::printf("%-34s %9lld %6lld %4d %11.1f %13.1f %7.2f %7s %4s%s\n", qPrintable(c.label),
                    static_cast<long long>(c.offset), static_cast<long long>(o.rows), o.reps,
                    o.rawMs, o.frameworkMs, ratio,
                    qPrintable(QStringLiteral("<=") + QString::number(c.target, 'f', 1)),
                    ratio <= c.target ? "yes" : "NO", o.agree ? "" : "  (results differ!)");
        std::fflush(stdout);
        allAgree = allAgree && o.agree;
    }
    std::printf("Medians; the two sides alternate, each on its own connection to the file.\n");

    printMemory(server, raw);
    vora::resetServer();
    // The exit status reports only whether the results agreed; a missed target prints NO and still
    // exits with 0.
    return allAgree ? 0 : 1;
}
