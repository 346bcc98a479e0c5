#pragma once

// An SQLite file system that behaves like a full disk on demand: while it is
// armed, a database file cannot grow: its writes past its end fail with
// SQLITE_FULL, as on a disk with no space left.  While it is installed it is the default one, so a connection
// opened by the code under test uses it.

#include <sqlite3.h>

class FullDiskVfs {
public:
    FullDiskVfs();
    ~FullDiskVfs();
    FullDiskVfs(const FullDiskVfs&) = delete;
    FullDiskVfs& operator=(const FullDiskVfs&) = delete;

    void setFull(bool full);
};
