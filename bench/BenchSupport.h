#pragma once

// What the benchmarks share: their command line, the catalogue they run on,
// the server opened on it, a raw SQLite connection to the same file, timing
// and medians, and how often the two sides of a comparison are repeated.

#include <QByteArray>
#include <QString>

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "bench/CatalogueGenerator.h"

class VORA;

namespace bench {

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point start, Clock::time_point end);
double msSince(Clock::time_point start);

// The middle sample (the mean of the two middle ones for an even count); 0 for none.
double median(std::vector<double> samples);

double megabytes(std::int64_t bytes);

// A line of /proc/self/status in bytes ("VmRSS:", "VmHWM:"); -1 when unread.
std::int64_t statusBytes(const char* key);
// Sets the resident high-water mark back to the current resident size, so
// the next reading of "VmHWM:" is the peak of what ran in between (Linux:
// 5 written to clear_refs).
bool resetResidentPeak();

// A step timed, with how far it raised the resident size above where it
// started, at its peak.
struct Step {
    double ms = 0;
    std::int64_t peakGrowth = 0;
};
Step measure(const std::function<void()>& step);

// After a first pair of runs whose slower side took firstMs: a quick
// comparison drops that pair as a warm-up (dropFirst) and gets 15 or 7 pairs,
// one up to 5 s keeps it and gets 5 in all, a longer one 3.  Each further pair
// comes from pair(rawFirst), the sides taking turns to go first.  Returns the
// number of pairs the medians are taken over.
int repeatPairs(double firstMs, const std::function<void()>& dropFirst,
                const std::function<void(bool rawFirst)>& pair);

// What the raw side saw of one statement.
struct RawRun {
    bool ok = false;
    std::int64_t rows = 0;
    std::uint64_t textBytes = 0;  // the sink: every cell's text length
    std::uint64_t checksum = 0;   // and its first byte, so each cell is truly read
};

// A connection of its own to the catalogue file, through the C API alone.
class RawEngine {
public:
    explicit RawEngine(const QString& file);
    ~RawEngine();
    RawEngine(const RawEngine&) = delete;
    RawEngine& operator=(const RawEngine&) = delete;
    bool isOpen() const { return db_ != nullptr; }

    // Every cell as text, inside a transaction of its own as the framework
    // does.  onRow(stmt, index) follows each row's cells; atEnd() follows the
    // last row, before the statement is finalized.
    template <typename OnRow, typename AtEnd>
    void run(const QByteArray& sql, RawRun& result, OnRow&& onRow, AtEnd&& atEnd) {
        if (sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
            return;
        }
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &stmt, nullptr) ==
            SQLITE_OK) {
            const int columns = sqlite3_column_count(stmt);
            int rc = SQLITE_OK;
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
                for (int c = 0; c < columns; ++c) {
                    const unsigned char* text = sqlite3_column_text(stmt, c);
                    const int bytes = sqlite3_column_bytes(stmt, c);
                    result.textBytes += std::uint64_t(bytes);
                    result.checksum += text && bytes ? text[0] : 0;
                }
                onRow(stmt, result.rows);
                ++result.rows;
            }
            result.ok = rc == SQLITE_DONE;
            atEnd();
        }
        finish(stmt, result.ok);
    }

private:
    // Reports a failure, finalizes and commits.
    void finish(sqlite3_stmt* stmt, bool ok);

    sqlite3* db_ = nullptr;
};

struct Options {
    QString folder;
    std::int64_t rows = GeneratorSize{}.music;
    bool mariaDb = false;  // --engine mariadb: the catalogue copied to a private server
    // --mariadb-dir: the server's files kept there, so the copy is made once
    // and later runs start on it
    QString mariaDbFolder;
};

class ReferenceEngine;

// A run's catalogue, open on both sides.
struct Setup {
    Options options;
    QString file;
    VORA* server = nullptr;
    std::optional<RawEngine> raw;               // the SQLite file, on either engine
    std::unique_ptr<ReferenceEngine> reference;  // the engine the server runs on
    Setup();
    ~Setup();
    Setup(const Setup&) = delete;
    Setup& operator=(const Setup&) = delete;
};

// Reads `[data-folder] [--rows N] [--engine sqlite|mariadb] [--mariadb-dir D]` (without a
// folder, the build's data folder, with a folder of its own for each size but
// the default one), describes the catalogue and generates it unless the one
// there is current, then opens the server and a raw connection on it.  With
// MariaDB the generated rows are copied into a private server first, and the
// server and the reference run there.  Returns 0 when both are open, otherwise
// the program's exit code, the reason already printed.
int setUp(int argc, char** argv, Setup* setup);

}  // namespace bench
