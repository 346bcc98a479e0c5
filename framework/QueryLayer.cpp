#include "framework/QueryLayer.h"

#include <optional>

#include "framework/Transaction.h"
#include "framework/Vora.h"
#include "support/Messages.h"

namespace {

vora::StatementObserver statementObserver;

bool isSqlite(const QString& engine) {
    return engine == QLatin1String("SQLITE");
}

// What a statement gives when the engine has no connection: each engine's
// own box, and the empty row set or false.
Value withoutConnection(const QString& engine, bool isSelect) {
    const QString text = QStringLiteral("Error In Database Connection!");
    if (isSqlite(engine)) {
        platform::MsgStop(text);
    } else if (isSelect) {
        platform::MsgInfo(text);
    } else {
        platform::MsgInfo(text, QStringLiteral("QueryExecute"));
    }
    return isSelect ? Value(ValueList()) : Value(false);
}

Value run(DbConnection& connection, const QString& statement, bool isSelect) {
    return isSelect ? connection.select(statement) : Value(connection.execute(statement));
}

// Runs the statement in a transaction of its own, unless the caller already
// holds one open around a batch of statements.
Value runInOwnTransaction(DbConnection& connection, const QString& statement, bool isSelect) {
    std::optional<Transaction> own;
    if (!connection.inTransaction()) {
        own.emplace(connection);
    }
    Value result = run(connection, statement, isSelect);
    // A statement may end the transaction itself (its own COMMIT or
    // ROLLBACK); then there is nothing left to commit.  A failed commit has
    // shown its box and been rolled back: what it held is not stored, so a
    // write must not report success.
    if (own && own->active() && connection.inTransaction() && !own->commit() && !isSelect) {
        result = Value(false);
    }
    return result;
}

// The statement as every engine is given it: trimmed, ending in ";".
QString terminated(const QString& text) {
    QString statement = text.trimmed();
    if (!statement.endsWith(QLatin1Char(';'))) {
        statement += QLatin1Char(';');
    }
    return statement;
}

}  // namespace

Value VORA::QueryExecute(const QString& text) {
    const QString statement = terminated(text);
    const bool isSelect = statement.left(6).toUpper() == QLatin1String("SELECT");
    if (statementObserver) {
        statementObserver(statement);
    }

    DbConnection* connection = _oDbConnection_.get();
    if (_cMotor_ == QLatin1String("SQLITE")) {
        return connection ? runInOwnTransaction(*connection, statement, isSelect)
                          : withoutConnection(_cMotor_, isSelect);
    }
    if (_cMotor_ == QLatin1String("MYSQL")) {
        // No transaction statements: the server commits each statement.
        return connection ? run(*connection, statement, isSelect)
                          : withoutConnection(_cMotor_, isSelect);
    }
    return Value();
}

Value VORA_SELECT(DbConnection* connection, const QString& statement, const QString& engine) {
    if (!isSqlite(engine) && engine != QLatin1String("MYSQL")) {
        return Value(ValueList());
    }
    return connection ? connection->select(statement) : withoutConnection(engine, true);
}

DbConnection::ReadOutcome VORA_SELECTEACH(VORA* server, const QString& text,
                                          const DbConnection::RowSink& sink) {
    if (!server) {
        return DbConnection::ReadOutcome::Failed;
    }
    const QString statement = terminated(text);
    if (statementObserver) {
        statementObserver(statement);
    }
    DbConnection* connection = server->_oDbConnection_.get();
    if (!connection) {
        withoutConnection(server->_cMotor_, true);
        return DbConnection::ReadOutcome::Failed;
    }
    return connection->selectEach(statement, sink);
}

bool VORA_EXSQLITE(DbConnection* connection, const QString& statement) {
    const QString engine = QStringLiteral("SQLITE");
    if (!connection || connection->engine() != engine) {
        return withoutConnection(engine, false).toBool();
    }
    return connection->execute(statement);
}

namespace vora {

StatementObserver setStatementObserver(StatementObserver observer) {
    StatementObserver previous = std::move(statementObserver);
    statementObserver = std::move(observer);
    return previous;
}

}  // namespace vora
