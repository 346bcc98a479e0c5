#pragma once

// Waiting for the server without blocking the program: the step between two
// calls of the client library's non-blocking API (the *_start and *_cont
// pairs).  MysqlWait.cpp also holds the members of MysqlConnection that send
// a statement this way and stop it.

#include <functional>

struct st_mysql;

// Waits until the connection's socket is ready for what the library's
// status asks (MYSQL_WAIT_READ, _WRITE, _EXCEPT, _TIMEOUT), and returns the
// status to continue with.  Calls between() each time askEveryMs passes
// with nothing to read, so the caller can keep the screen alive or stop
// the statement.
int mysqlWait(st_mysql* db, int status, int askEveryMs, const std::function<void()>& between);
