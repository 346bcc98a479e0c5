#pragma once

// One transaction on a connection: it begins when made and is rolled back
// when it goes out of scope, unless commit() stored it.
//
// Transactions do not nest: on a connection already inside one, a new
// Transaction begins nothing, is not active(), and its commit() is false, so
// whoever holds the outer one decides alone what is stored.

#include "framework/Connection.h"

class Transaction {
public:
    explicit Transaction(DbConnection& connection);
    // One that will write what it reads: begun with beginWrite(), so no
    // other writer changes what it has read until it ends.
    struct ForWrite {};
    Transaction(DbConnection& connection, ForWrite);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    Transaction(Transaction&& other) noexcept;
    Transaction& operator=(Transaction&&) = delete;

    // It began, and has not been committed or rolled back yet.
    bool active() const { return connection_ != nullptr; }
    // Stores what the transaction holds.  False when it was not active, when a
    // statement within it ended it already, or when the commit failed; a
    // failed commit is rolled back, so the connection is usable again.
    bool commit();
    // Drops what it holds now rather than at the end of the scope.
    void rollback();

private:
    DbConnection* connection_;  // null once ended, or when it never began
};
