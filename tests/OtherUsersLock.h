/*
 * Takes the lock in the constructor and gives it back in the destructor, through a second
 * connection of its own, because a lock does not block the connection that holds it. The type of
 * the connection under test picks the engine, and only one of the two members is then used.
 * Failures are reported as test expectations, so the test runs on after them.
 */
#pragma once

// Another user holds a table locked for the object's life, so any read of
// it waits: on SQLite another program's exclusive transaction on the file,
// on MariaDB another session's table lock.

#include <QString>

#include <memory>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include "framework/MysqlConnection.h"
#include "framework/SqliteConnection.h"
#include "tests/PrivateMariaDb.h"

class OtherUsersLock {
public:
    explicit OtherUsersLock(DbConnection* ours, const QString& table = QStringLiteral("Music")) {
        // SQLite locks the whole file, so the table name plays no part here. The path is asked
        // from the open connection, which must therefore be on a file and not in memory.
        if (auto* sqlite = dynamic_cast<SqliteConnection*>(ours)) {
            EXPECT_EQ(sqlite3_open(sqlite3_db_filename(sqlite->handle(), "main"), &file_),
                      SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(file_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr),
                      SQLITE_OK);
            return;
        }
        const PrivateMariaDb& server = PrivateMariaDb::shared();
        session_ = MysqlConnection::connect({.host = server.host(),
                                             .port = server.port(),
                                             .user = server.user(),
                                             .password = server.password()});
        const auto* mysql = dynamic_cast<MysqlConnection*>(ours);
        // The new session starts with no database, so it selects the one under test first;
        // otherwise the bare table name would not resolve. A connection of neither type fails this
        // expectation.
        EXPECT_TRUE(session_ && mysql && session_->selectDatabase(mysql->database()) &&
                    session_->tryExecute(QStringLiteral("LOCK TABLES %1 WRITE").arg(table)))
            << (session_ ? session_->errorText().toStdString() : "no session");
    }
    ~OtherUsersLock() {
        // Tests the handle, not success, since sqlite3_open normally hands one back even when it
        // fails, and it must be closed.
        if (file_) {
            sqlite3_exec(file_, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(file_);
        }
        if (session_) {
            session_->tryExecute(QStringLiteral("UNLOCK TABLES"));
        }
    }
    OtherUsersLock(const OtherUsersLock&) = delete;
    OtherUsersLock& operator=(const OtherUsersLock&) = delete;

private:
    sqlite3* file_ = nullptr;
    std::unique_ptr<MysqlConnection> session_;
};
