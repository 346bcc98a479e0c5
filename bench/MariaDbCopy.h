#pragma once

// The generated catalogue on a MariaDB server: the tests' private server
// started with a buffer pool that holds it all (1 GB), a database made by the
// program itself (its schema and indexes, through MYDATABASE), and every row
// of the generated SQLite file loaded into it.  The server and its data go
// when the benchmark ends.

#include <QString>

#include <cstdint>

#include "bench/ReferenceEngine.h"

namespace bench {

// Starts the server and picks the engine for the next MYDATABASE; false,
// with the reason, when the server does not answer.
bool startMariaDb(std::int64_t rows, MariaDbAddress* address, QString* error);

// Loads every row of the catalogue file into the database MYDATABASE made,
// and has the server take the statistics its plans need.
bool loadIntoMariaDb(const QString& sqliteFile, const MariaDbAddress& address,
                     const QString& scratchFolder, QString* error);

}  // namespace bench
