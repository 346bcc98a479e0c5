#pragma once

// A connection to a database engine.  Each engine has its own subclass; the
// query layer asks which one it holds.

#include <QString>

class DbConnection {
public:
    virtual ~DbConnection() = default;
    // "SQLITE", "MYSQL".
    virtual QString engine() const = 0;
};
