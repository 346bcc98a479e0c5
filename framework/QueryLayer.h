#pragma once

// The lowest layer over the engines.  QueryExecute (on the server object)
// hands SELECTs here and other SQLite statements to VORA_EXSQLITE.

#include <QString>

#include "framework/Connection.h"
#include "support/Value.h"

// Runs a SELECT: a row set of typed cells, or null after an SQLite error
// (already shown to the user); the empty row set without a connection, after
// a MySQL error (shown too) and on any other engine.
Value VORA_SELECT(DbConnection* connection, const QString& statement, const QString& engine);
// Runs any other statement on SQLite; true when it ran without error.
bool VORA_EXSQLITE(DbConnection* connection, const QString& statement);
