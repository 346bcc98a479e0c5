#pragma once

// A MariaDB server of the test's own: mariadbd run on a data folder that
// mariadb-install-db prepares in a temporary folder, listening on a socket
// there and on a free loopback port, with a test user that has a password.
// It ends with the test process, even when the test crashes, and its files
// go with it.
//
//     PrivateMariaDb& server = PrivateMariaDb::shared();
//     const QString error = server.start();
//     ASSERT_TRUE(error.isEmpty()) << error;
//     ... connect to server.host(), server.port() as server.user() ...
//
// Needs the Debian package mariadb-server (the system's own service is not
// used and need not run).  Its server starts with the compiled-in settings
// only (no option file), so its own character set is latin1: whatever is
// stored as utf8mb4 was asked for.

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include <sys/types.h>

class PrivateMariaDb {
public:
    PrivateMariaDb();
    // Stops the server and removes its files.
    ~PrivateMariaDb();
    PrivateMariaDb(const PrivateMariaDb&) = delete;
    PrivateMariaDb& operator=(const PrivateMariaDb&) = delete;

    // The one server of the test process, started by the first start().
    static PrivateMariaDb& shared();

    // Prepares the data folder (the first time) and starts the server;
    // empty when it answers, else why not.  Does nothing when it runs.
    QString start();
    // Stops the server cleanly and removes its files.
    void stop();
    // Kills the server at once, as a crash or a power cut would; start()
    // brings it back on the same data, socket and port.
    void kill();
    bool running() const { return pid_ > 0; }
    // Stops the server cleanly and starts it again on the same data, socket
    // and port with these server options added (say "--sql-mode=..."); they
    // stay until the next restart, which an empty list ends.  Empty when it
    // answers again, else why not.
    QString restart(const QStringList& options);

    QString host() const { return QStringLiteral("127.0.0.1"); }
    int port() const { return port_; }
    QString socket() const;
    // A user with every privilege, reached with a password over the port
    // and the socket.
    QString user() const { return QStringLiteral("lumbrel"); }
    QString password() const { return QStringLiteral("Lumbrel-s3cret"); }

    // Runs statements as root over the socket, past the code under test:
    // each row of the last statement's result as texts (NULL as a null
    // text), or the error in `error`.
    QList<QStringList> query(const QString& statement, QString* error = nullptr) const;
    // The first cell of the first row, or the error text prefixed "error: ".
    QString scalar(const QString& statement) const;
    // A database name no other test of this process has used.
    static QString uniqueDatabaseName(const QString& stem);

    // The ways a connection goes in the middle of a read, for a test to run
    // under each: its session (a connection id) killed from a second
    // connection, and the server itself killed (start() brings it back).
    // Each drop answers why it could not, or empty.
    struct ConnectionDrop {
        const char* what;
        std::function<QString(qint64 session)> drop;
    };
    QList<ConnectionDrop> connectionDrops();

private:
    QString prepare();
    QString launch();
    QString tail() const;
    bool shutDown();

    std::unique_ptr<QTemporaryDir> dir_;
    pid_t pid_ = 0;
    int port_ = 0;
    bool prepared_ = false;
    QStringList options_;
};
