/*
 * Sends the statements that open, commit and roll back one transaction, chosen by the engine named
 * in _cMotor_; for a name other than SQLITE or MYSQL, begin() answers false. On MySQL begin()
 * notes the session's id, and commit() and alive() compare it with the current one, because a
 * transaction ends with its session.
 */
#include "app/PopulateBatch.h"

#include "framework/QueryLayer.h"
#include "framework/SqlValue.h"
#include "framework/Vora.h"

namespace {

bool isSqlite(const VORA* server) {
    return server->_cMotor_ == QLatin1String("SQLITE");
}

}  // namespace

bool PopulateBatch::begin() {
    if (isSqlite(server_)) {
        // Straight to the engine: QueryExecute would wrap the BEGIN itself
        // in a transaction.  Every statement it runs until the COMMIT then
        // joins this one.
        return VORA_EXSQLITE(server_->_oDbConnection_.get(), QStringLiteral("begin transaction"));
    }
    if (server_->_cMotor_ == QLatin1String("MYSQL")) {
        connection_ = connectionId();
        // A negative id means none could be read, and no transaction is started then.
        return connection_ >= 0 &&
               server_->QueryExecute(QStringLiteral("START TRANSACTION")).toBool();
    }
    return false;
}

bool PopulateBatch::commit(QString* why) {
    bool committed = false;
    if (isSqlite(server_)) {
        committed =
            VORA_EXSQLITE(server_->_oDbConnection_.get(), QStringLiteral("commit transaction"));
    } else if (server_->_cMotor_ == QLatin1String("MYSQL")) {
        // A COMMIT on a new session would succeed with nothing in it.
        if (connectionId() != connection_) {
            *why = QStringLiteral("The connection to the server was lost.");
            // No ROLLBACK is sent on this path: the server drops a transaction together with the
            // session that held it.
            return false;
        }
        committed = server_->QueryExecute(QStringLiteral("COMMIT")).toBool();
    }
    // The reason is taken first, since rollback() empties errors_ and would lose it.
    if (!committed) {
        *why = errors_.take();
        rollback();
    }
    return committed;
}

void PopulateBatch::rollback() {
    if (isSqlite(server_)) {
        VORA_EXSQLITE(server_->_oDbConnection_.get(), QStringLiteral("rollback transaction"));
    } else if (server_->_cMotor_ == QLatin1String("MYSQL")) {
        server_->QueryExecute(QStringLiteral("ROLLBACK"));
    }
    errors_.take();
}

bool PopulateBatch::alive() {
    if (isSqlite(server_)) {
        // A BEGIN is refused only inside a transaction.
        DbConnection* connection = server_->_oDbConnection_.get();
        // Used as a probe: if accepted, nothing was open, so the transaction it just began is
        // undone at once. If refused, ours still stands, and the error this caused is dropped so
        // that it isn't reported later as a real failure.
        if (VORA_EXSQLITE(connection, QStringLiteral("begin transaction"))) {
            VORA_EXSQLITE(connection, QStringLiteral("rollback transaction"));
            return false;
        }
        errors_.take();
        return true;
    }
    return connectionId() == connection_;
}

qint64 PopulateBatch::connectionId() {
    const Value rows = server_->QueryExecute(QStringLiteral("SELECT CONNECTION_ID()"));
    const ValueList& list = rows.toList();
    if (list.isEmpty()) {
        errors_.take();
        return -1;
    }
    return SQL2VALUE(list.first().toList().value(0), QStringLiteral("N")).toInt();
}
