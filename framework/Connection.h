#pragma once

// A connection to a database engine.  Each engine has its own subclass; the
// query layer asks which one it holds.

#include <QString>

class DbConnection {
public:
    virtual ~DbConnection() = default;
    // "SQLITE", "MYSQL".
    virtual QString engine() const = 0;
    // The longest statement the engine accepts, in bytes; a value that would
    // make a longer one cannot be stored.
    virtual qint64 maxStatementLength() const { return kDefaultMaxStatement; }
    // Whether a change could be written now; asked before a form opens, so
    // a catalogue the user may only read says so instead of failing a Save.
    // Engines that cannot tell without writing answer true.
    virtual bool takesWrites() { return true; }

protected:
    static constexpr qint64 kDefaultMaxStatement = 16 * 1024 * 1024;
};
