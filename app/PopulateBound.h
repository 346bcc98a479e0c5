#pragma once

// A statement Populate sends again and again with other values (a new
// folder, artist or album, an album's photo): on SQLite bound to a statement
// the engine parses once for the run, on a server as text with the values'
// literals, one round trip either way.

#include <QString>

#include <memory>

#include "framework/SqliteConnection.h"
#include "support/Value.h"

class VORA;

class BoundStatement {
public:
    // `shape` has a "?" for each value, and none elsewhere.
    BoundStatement(VORA* server, QString shape) : server_(server), shape_(std::move(shape)) {}

    // false when the engine refused it, with the box a refused statement
    // shows.  Each value is stored as its literal would be (C2SQL).
    bool run(const ValueList& values);

private:
    VORA* server_;
    QString shape_;
    std::unique_ptr<SqliteConnection::Prepared> prepared_;
};
