#pragma once

// The lowest layer over the engines.  QueryExecute (on the server object)
// runs every statement through the connection's interface; these two are
// the engine-named entries to that same interface.

#include <QString>

#include "framework/Connection.h"
#include "support/Value.h"

// Runs a SELECT: a row set of typed cells, or null after an SQLite error
// (already shown to the user); the empty row set without a connection, after
// a MySQL error (shown too) and on any other engine.
Value VORA_SELECT(DbConnection* connection, const QString& statement, const QString& engine);
// Runs any other statement on SQLite; true when it ran without error.
bool VORA_EXSQLITE(DbConnection* connection, const QString& statement);

class VORA;

// Runs a SELECT on the server's connection and hands its rows to the sink
// one at a time (DbConnection::selectEach), seen by the statement observer
// like every other statement.  Failed, with the engine's box, without a
// connection.
DbConnection::ReadOutcome VORA_SELECTEACH(VORA* server, const QString& statement,
                                          const DbConnection::RowSink& sink);
