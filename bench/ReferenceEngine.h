#pragma once

// The reference side of a benchmark: a statement stepped through an engine's
// own C API, every cell read as text, on a connection of its own.  One for
// the SQLite file, one for a database on a MariaDB server.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

#include "bench/BenchSupport.h"

namespace bench {

// A row of the statement, as the engine's C API hands it over.
class RawRow {
public:
    virtual int columns() const = 0;
    virtual bool isNull(int column) const = 0;
    virtual QByteArray text(int column) const = 0;
    virtual std::int64_t integer(int column) const = 0;

protected:
    ~RawRow() = default;
};

class ReferenceEngine {
public:
    virtual ~ReferenceEngine() = default;
    // Every cell of every row read as text into result; onRow then sees the
    // row and its index.
    virtual void run(const QByteArray& sql, RawRun& result,
                     const std::function<void(const RawRow&, std::int64_t)>& onRow) = 0;
};

// Over the raw SQLite connection of a set-up (which outlives it).
std::unique_ptr<ReferenceEngine> sqliteReference(RawEngine& raw);

// A connection of its own to a MariaDB database; null, the reason printed,
// when it cannot be opened.
struct MariaDbAddress {
    QString host;
    int port = 0;
    QString user;
    QString password;
    QString database;
};
std::unique_ptr<ReferenceEngine> mariaDbReference(const MariaDbAddress& address);

}  // namespace bench
