#include "framework/MysqlWait.h"

#include "framework/MysqlConnection.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cerrno>

#include <mysql.h>
#include <poll.h>

namespace {

// How often a statement in progress asks whether to stop: often enough
// for the screen to stay alive, rarely enough to cost nothing.
constexpr int kAskEveryMs = 40;

short eventsFor(int status) {
    return short(((status & MYSQL_WAIT_READ) ? POLLIN : 0) |
                 ((status & MYSQL_WAIT_WRITE) ? POLLOUT : 0) |
                 ((status & MYSQL_WAIT_EXCEPT) ? POLLPRI : 0));
}

// What of the status the socket's events answer; an error or a hang-up
// answers both ways, so the library meets it and reports it.
int readyFor(int status, short revents) {
    int ready = 0;
    if (revents & (POLLIN | POLLERR | POLLHUP)) {
        ready |= status & MYSQL_WAIT_READ;
    }
    if (revents & (POLLOUT | POLLERR | POLLHUP)) {
        ready |= status & MYSQL_WAIT_WRITE;
    }
    if (revents & POLLPRI) {
        ready |= status & MYSQL_WAIT_EXCEPT;
    }
    return ready;
}

}  // namespace

int mysqlWait(st_mysql* db, int status, int askEveryMs, const std::function<void()>& between) {
    pollfd socket{};
    socket.fd = mysql_get_socket(db);
    socket.events = eventsFor(status);
    const bool timed = (status & MYSQL_WAIT_TIMEOUT) != 0;
    const qint64 limitMs = timed ? qint64(mysql_get_timeout_value_ms(db)) : 0;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const int wait = timed ? int(std::clamp<qint64>(limitMs - waited.elapsed(), 0, askEveryMs))
                               : askEveryMs;
        const int n = poll(&socket, 1, wait);
        if (n > 0) {
            if (const int ready = readyFor(status, socket.revents); ready != 0) {
                return ready;
            }
        } else if (n < 0 && errno != EINTR) {
            return status & ~MYSQL_WAIT_TIMEOUT;  // the library meets the fault itself
        }
        if (timed && waited.elapsed() >= limitMs) {
            return MYSQL_WAIT_TIMEOUT;
        }
        between();
    }
}

// The statements of a connection with a stop check: sent without blocking,
// the check asked between waits, KILL QUERY on a second connection.

void MysqlConnection::sendWatched(const QByteArray& sql, bool* failed) {
    int error = 0;
    int status = mysql_real_query_start(&error, db_.get(), sql.constData(),
                                        static_cast<unsigned long>(sql.size()));
    while (status != 0) {
        status = mysql_real_query_cont(&error, db_.get(), waitFor(status));
    }
    *failed = error != 0;
}

MYSQL_RES* MysqlConnection::storeResult() {
    if (!stop_) {
        return mysql_store_result(db_.get());
    }
    MYSQL_RES* result = nullptr;
    int status = mysql_store_result_start(&result, db_.get());
    while (status != 0) {
        status = mysql_store_result_cont(&result, db_.get(), waitFor(status));
    }
    if (killSent_) {
        stopped_ = true;
    }
    return result;
}

int MysqlConnection::waitFor(int status) {
    return mysqlWait(db_.get(), status, kAskEveryMs, [this] {
        if (!killSent_ && stop_ && stop_()) {
            killRunning();
        }
    });
}

void MysqlConnection::killRunning() {
    killSent_ = true;
    unsigned number = 0;
    QString text;
    qint64 packet = 0;
    const Handle killer = open(options_, &number, &text, &packet);
    if (!killer) {
        return;  // the statement runs on to its own end
    }
    const QByteArray kill =
        "KILL QUERY " + QByteArray::number(qulonglong(mysql_thread_id(db_.get())));
    mysql_query(killer.get(), kill.constData());
}

