#pragma once

// Populate's transactions: many files a transaction on either engine, and
// whether the one begun is still open after a failed write (SQLite ends it
// itself on a full disk; a lost server connection takes it with it).

#include <QString>

#include "app/WriteErrors.h"

class VORA;

class PopulateBatch {
public:
    PopulateBatch(VORA* server, WriteErrors& errors) : server_(server), errors_(errors) {}

    bool begin();
    // false, with why in `why`, when it was not committed (it is then
    // rolled back).
    bool commit(QString* why);
    void rollback();
    bool alive();

private:
    qint64 connectionId();

    VORA* server_;
    WriteErrors& errors_;
    qint64 connection_ = -1;  // the server session the transaction lives in
};
