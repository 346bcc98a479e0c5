/*
 * Ties a transaction to one pointer, set only when this object began it, and emptied by commit,
 * rollback or a move, so that it is ended once and the destructor then finds nothing to do.
 */
#include "framework/Transaction.h"

#include <utility>

// The order of the test matters: begin() is not tried while a transaction is open.
Transaction::Transaction(DbConnection& connection)
    : connection_(!connection.inTransaction() && connection.begin() ? &connection : nullptr) {}

Transaction::Transaction(DbConnection& connection, ForWrite)
    : connection_(!connection.inTransaction() && connection.beginWrite() ? &connection : nullptr) {}

Transaction::Transaction(Transaction&& other) noexcept
    : connection_(std::exchange(other.connection_, nullptr)) {}

Transaction::~Transaction() {
    rollback();
}

bool Transaction::commit() {
    DbConnection* connection = std::exchange(connection_, nullptr);
    if (!connection || !connection->inTransaction()) {
        return false;
    }
    if (connection->commit()) {
        return true;
    }
    // Never leave it open: every later statement would join it and be lost
    // at exit.
    connection->rollback();
    return false;
}

void Transaction::rollback() {
    if (DbConnection* connection = std::exchange(connection_, nullptr)) {
        connection->rollback();
    }
}
