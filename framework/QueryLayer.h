#pragma once

// The lowest layer over the engines.  QueryExecute (on the server object)
// runs every statement through the connection's interface; these two are
// the engine-named entries to that same interface.

#include <QString>

#include <functional>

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

namespace vora {

// One action of the user (a page move, a search, a Save).  A statement
// still running after a moment shows a box with Cancel; once the user
// cancels one of the action's statements, the rest fail at once and
// quietly, and cancelled() tells the action, so it can put back what it
// showed.  Scopes nest: a cancel ends the innermost and every outer one.
class CancelScope {
public:
    CancelScope();
    ~CancelScope();
    CancelScope(const CancelScope&) = delete;
    CancelScope& operator=(const CancelScope&) = delete;

    bool cancelled() const { return cancelled_; }

private:
    friend void noteCancelled();
    CancelScope* outer_;
    bool cancelled_ = false;
};

// Marks every scope now open as cancelled (a statement was stopped).
void noteCancelled();

// Work that sends its statements straight to the connection, watched as
// every statement of the query layer is: past a moment a box offers Cancel.
// True when the user cancelled (the open scopes are told), or had already
// cancelled the action, in which case the work does not run.
bool runWatched(DbConnection& connection, bool isSelect, const std::function<void()>& work);

// Tells the statement observer (Vora.h) of a statement such work sends.
void observeStatement(const QString& statement);

}  // namespace vora
