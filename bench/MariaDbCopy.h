#pragma once

// The generated catalogue on a MariaDB server: the tests' private server
// started with a buffer pool that holds it all (1 GB), a database made by the
// program itself (its schema and indexes, through MYDATABASE), and every row
// of the generated SQLite file loaded into it.  The server and its data go
// when the benchmark ends, unless they are kept in a folder of their own:
// then the next run starts on that copy.

#include <QString>

#include <cstdint>

#include "bench/ReferenceEngine.h"

namespace bench {

// Starts the server (on the files in keptFolder when it is not empty) and
// picks the engine for the next MYDATABASE; false, with the reason, when the
// server does not answer.
bool startMariaDb(std::int64_t rows, const QString& keptFolder, MariaDbAddress* address,
                  QString* error);

// Whether the server kept in keptFolder holds a complete copy of this file.
bool isLoadedIntoMariaDb(const QString& sqliteFile, const QString& keptFolder,
                         const MariaDbAddress& address);

// Loads every row of the catalogue file into the database MYDATABASE made,
// and has the server take the statistics its plans need; marks the copy
// complete in keptFolder when there is one.
bool loadIntoMariaDb(const QString& sqliteFile, const MariaDbAddress& address,
                     const QString& scratchFolder, const QString& keptFolder, QString* error);

}  // namespace bench
