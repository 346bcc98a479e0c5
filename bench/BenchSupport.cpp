/*
 * Readies what a benchmark run needs and supplies its timing, memory and repetition helpers. setUp
 * works in stages: the options pick a folder and row count, the catalogue file is generated or
 * reused, the raw SQLite connection opens on it, and then the server and the reference engine
 * start on SQLite or MariaDB. Each stage relies on the one before, and the first that fails ends
 * the run with a non-zero code. The memory helpers read and reset the counters Linux keeps under
 * /proc/self.
 */
#include "bench/BenchSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/Catalogue.h"
#include "bench/MariaDbCopy.h"
#include "bench/ReferenceEngine.h"

namespace bench {

double msBetween(Clock::time_point start, Clock::time_point end) {
    // The floating-point duration keeps fractions of a millisecond: 1500 microseconds gives 1.5,
    // not 1.
    return std::chrono::duration<double, std::milli>(end - start).count();
}

double msSince(Clock::time_point start) {
    return msBetween(start, Clock::now());
}

double median(std::vector<double> samples) {
    if (samples.empty()) {
        return 0;
    }
    // The samples came by value, so sorting leaves the caller's order alone. With 1, 2, 3 and 10
    // the result is (2 + 3) / 2 = 2.5.
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    return n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}

double megabytes(std::int64_t bytes) {
    return double(bytes) / (1024.0 * 1024.0);
}

std::int64_t statusBytes(const char* key) {
    std::FILE* file = std::fopen("/proc/self/status", "r");
    if (!file) {
        return -1;
    }
    char line[256];
    std::int64_t kb = -1;
    const std::size_t keyLength = std::strlen(key);
    while (std::fgets(line, sizeof line, file)) {
        // The key is matched as a prefix and must include its colon, because the number is parsed
        // from the character right after it. strtoll skips the padding and stops at the unit.
        if (std::strncmp(line, key, keyLength) == 0) {
            kb = std::strtoll(line + keyLength, nullptr, 10);
            break;
        }
    }
    std::fclose(file);
    // The kernel reports these lines in kB, so 2048 becomes 2097152 bytes.
    return kb < 0 ? -1 : kb * 1024;
}

bool resetResidentPeak() {
    std::FILE* file = std::fopen("/proc/self/clear_refs", "w");
    if (!file) {
        return false;
    }
    const bool written = std::fputs("5", file) >= 0;
    // The text is buffered, so a refused write may only show when fclose flushes it. fclose stands
    // first in the condition so that the file is closed even when fputs failed.
    return std::fclose(file) == 0 && written;
}

Step measure(const std::function<void()>& step) {
    // The peak is reset before the starting size is read, so an earlier, higher peak is not
    // charged to this step. A step that starts at 100 MB, touches 130 MB and frees it all still
    // reports 30 MB.
    resetResidentPeak();
    const std::int64_t before = statusBytes("VmRSS:");
    const Clock::time_point start = Clock::now();
    step();
    Step s;
    // The time is taken before /proc is read again, which keeps that read out of the measurement.
    s.ms = msSince(start);
    s.peakGrowth = statusBytes("VmHWM:") - before;
    return s;
}

namespace {

// An option that lacks its value fails the i + 1 < argc test and falls through to the last branch,
// which rejects it along with unknown options and a second folder.
bool parseArguments(int argc, char** argv, Options* options) {
    bool folderGiven = false;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--rows") && i + 1 < argc) {
            options->rows = QString::fromLocal8Bit(argv[++i]).toLongLong();
        } else if (arg.startsWith(QLatin1String("--rows="))) {
            options->rows = arg.mid(7).toLongLong();
        } else if (arg == QLatin1String("--engine") && i + 1 < argc) {
            const QString engine = QString::fromLocal8Bit(argv[++i]);
            if (engine != QLatin1String("sqlite") && engine != QLatin1String("mariadb")) {
                return false;
            }
            options->mariaDb = engine == QLatin1String("mariadb");
        } else if (arg == QLatin1String("--mariadb-dir") && i + 1 < argc) {
            options->mariaDbFolder = QString::fromLocal8Bit(argv[++i]);
        } else if (!arg.startsWith(QLatin1Char('-')) && !folderGiven) {
            options->folder = arg;
            folderGiven = true;
        } else {
            return false;
        }
    }
    // toLongLong gives 0 for text that is not a number, so this also turns down "--rows abc".
    if (options->rows <= 0) {
        return false;
    }
    if (!folderGiven) {
        // Every benchmark uses these folders, so they share a generated file;
        // each size keeps its own, so a quick run does not replace the big one.
        options->folder = QStringLiteral(LUMBREL_BENCH_DATA_DIR);
        if (options->rows != GeneratorSize{}.music) {
            options->folder =
                QDir(options->folder)
                    .filePath(QStringLiteral("rows-") + QString::number(options->rows));
        }
    }
    return true;
}

// Reading the file once puts it in the system cache, so the first statement
// timed does not pay for the disk.
void warmFileCache(const QString& file) {
    std::FILE* f = std::fopen(QFile::encodeName(file).constData(), "rb");
    if (!f) {
        return;
    }
    std::vector<char> buffer(1 << 20);
    // A short read means the end of the file or an error, and either ends the loop.
    while (std::fread(buffer.data(), 1, buffer.size(), f) == buffer.size()) {
    }
    std::fclose(f);
}

bool parseOptions(int argc, char** argv, Options* options) {
    if (parseArguments(argc, argv, options)) {
        return true;
    }
    std::fprintf(stderr, "usage: %s [data-folder] [--rows N] [--engine sqlite|mariadb] [--mariadb-dir D]\n",
                 argv[0]);
    return false;
}

bool prepareCatalogue(const Options& options, const QString& file) {
    const GeneratorSize size = GeneratorSize::forMusicRows(options.rows);
    std::printf("Catalogue: %s\n", qPrintable(QDir::cleanPath(file)));
    std::printf("  %lld music, %lld artists, %lld albums, %lld genres, %lld folders\n",
                static_cast<long long>(size.music), static_cast<long long>(size.artists),
                static_cast<long long>(size.albums), static_cast<long long>(size.genres),
                static_cast<long long>(size.folders));
    // A current file skips the generator, but both paths go on to report the size and warm the
    // cache.
    if (catalogueIsCurrent(options.folder, size)) {
        std::printf("  reused the existing file\n");
    } else {
        std::printf("  generating...\n");
        std::fflush(stdout);
        QString error;
        const auto start = Clock::now();
        if (!generateCatalogue(options.folder, size, &error)) {
            std::fprintf(stderr, "generation failed: %s\n", qPrintable(error));
            return false;
        }
        std::printf("  generated in %.1f s\n", msSince(start) / 1000.0);
    }
    std::printf("  %.1f MB, SQLite %s\n", megabytes(QFileInfo(file).size()), sqlite3_libversion());
    std::fflush(stdout);
    warmFileCache(file);
    return true;
}

// MYDATABASE takes no folder, so the catalogue's folder is made the current one just for the call.
// The previous folder is put back even when the result is null, so relative paths used later still
// resolve as before.
VORA* openFramework(const QString& folder) {
    const QString previous = QDir::currentPath();
    if (!QDir::setCurrent(folder)) {
        return nullptr;
    }
    VORA* server = MYDATABASE();
    QDir::setCurrent(previous);
    return server;
}

}  // namespace

// Defined here rather than in the header, which only forward-declares ReferenceEngine: unique_ptr
// needs the complete type to delete it.
Setup::Setup() = default;
Setup::~Setup() = default;

int setUp(int argc, char** argv, Setup* setup) {
    if (!parseOptions(argc, argv, &setup->options)) {
        return 2;
    }
    setup->file = catalogueFile(setup->options.folder);
    if (!prepareCatalogue(setup->options, setup->file)) {
        return 1;
    }
    // Built in place because RawEngine cannot be copied. It comes after prepareCatalogue since the
    // open flags do not create a missing file.
    setup->raw.emplace(setup->file);
    if (!setup->raw->isOpen()) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(setup->file));
        return 1;
    }
    if (!setup->options.mariaDb) {
        setup->server = openFramework(setup->options.folder);
        setup->reference = sqliteReference(*setup->raw);
        if (!setup->server) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(setup->file));
            return 1;
        }
        return 0;
    }
    const auto start = Clock::now();
    MariaDbAddress address;
    QString error;
    if (!startMariaDb(setup->options.rows, setup->options.mariaDbFolder, &address, &error)) {
        std::fprintf(stderr, "the MariaDB server does not start: %s\n", qPrintable(error));
        return 1;
    }
    // Asked before openFramework makes any missing tables. The answer decides whether the rows are
    // copied below.
    const bool kept = isLoadedIntoMariaDb(setup->file, setup->options.mariaDbFolder, address);
    std::printf(kept ? "  the private MariaDB server in %s holds it already\n"
                     : "  copying it into a private MariaDB server...\n",
                qPrintable(setup->options.mariaDbFolder));
    std::fflush(stdout);
    // The program makes the database, its tables and indexes (on a kept
    // copy, those missing); the rows follow.
    setup->server = openFramework(setup->options.folder);
    if (!setup->server ||
        (!kept && !loadIntoMariaDb(setup->file, address, setup->options.folder,
                                   setup->options.mariaDbFolder, &error))) {
        std::fprintf(stderr, "cannot copy the catalogue to MariaDB: %s\n", qPrintable(error));
        return 1;
    }
    setup->reference = mariaDbReference(address);
    if (!setup->reference) {
        return 1;
    }
    std::printf("  %s in %.1f s; the server and the reference run on MariaDB\n",
                kept ? "started" : "loaded", msSince(start) / 1000.0);
    std::fflush(stdout);
    return 0;
}

// At 100 ms the first pair is dropped and pair runs 15 times; at 300 ms, 7 times. At 3000 ms the
// first pair counts, so pair runs 4 times and 5 is returned. Exactly 1000 falls in the 5-pair band
// and exactly 5000 in the 3-pair one.
int repeatPairs(double firstMs, const std::function<void()>& dropFirst,
                const std::function<void(bool rawFirst)>& pair) {
    int reps = 3;
    int kept = 1;
    if (firstMs < 1000) {
        dropFirst();
        kept = 0;
        reps = firstMs < 250 ? 15 : 7;
    } else if (firstMs < 5000) {
        reps = 5;
    }
    for (int i = kept; i < reps; ++i) {
        // A kept first pair takes index 0, so the next call has index 1 and passes false for
        // rawFirst.
        pair(i % 2 == 0);
    }
    return reps;
}

RawEngine::RawEngine(const QString& file) {
    const QByteArray name = QFile::encodeName(file);
    if (sqlite3_open_v2(name.constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when the open fails, so the message is read from
        // it before it is closed. Clearing db_ is what makes isOpen false.
        std::fprintf(stderr, "raw open failed: %s\n", db_ ? sqlite3_errmsg(db_) : "?");
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

RawEngine::~RawEngine() {
    sqlite3_close_v2(db_);
}

// The error text is read first, because later calls on the connection can replace it. Finalizing
// comes before COMMIT, as an unfinished read would hold its lock past the commit. A null
// statement, left by a failed prepare, is harmless here, and the commit runs after a failure too,
// so the next BEGIN does not meet an open transaction.
void RawEngine::finish(sqlite3_stmt* stmt, bool ok) {
    if (!ok) {
        std::fprintf(stderr, "raw statement failed: %s\n", sqlite3_errmsg(db_));
    }
    sqlite3_finalize(stmt);
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
}

}  // namespace bench
