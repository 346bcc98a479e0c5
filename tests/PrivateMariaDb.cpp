/*
 * Runs mariadbd as a child process of the test and queries it as root over its Unix socket.
 * start() prepares a data folder once, then launch() forks the server, polls until a root
 * connection succeeds and adds the test user. Later starts skip the preparation and reuse the same
 * data until stop() ends that. File paths come from fileIn(), which prefers the kept folder to the
 * object's temporary one, so the kept folder must be set before the first start. pid_ marks a live
 * child: launch() sets it, and the code that reaps the child puts it back to zero.
 */
#include "tests/PrivateMariaDb.h"
#include "tests/PrivateMariaDbKept.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <mysql.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace {

// findExecutable() searches these folders instead of PATH, which often lacks the sbin folders for
// an ordinary user.
const QStringList kServerPaths = {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"),
                                  QStringLiteral("/sbin")};

// A loopback port nobody listens on now.
int freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        return 0;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick an unused port, and getsockname() reads back which. Closing the
    // socket gives the port up again, so the number is a likely choice, not a reservation.
    address.sin_port = 0;
    socklen_t size = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(fd);
    return port;
}

// Where a server keeps its files when they outlive the process ("": a
// temporary folder of its own).
QString& keptFolder() {
    static QString folder;
    return folder;
}

// A file of the server's folder.
QString fileIn(const std::unique_ptr<QTemporaryDir>& dir, const QString& name) {
    // The kept folder wins over dir_. With neither, as after stop(), the path is a null string.
    if (!keptFolder().isEmpty()) {
        return QDir(keptFolder()).filePath(name);
    }
    return dir ? dir->filePath(name) : QString();
}

// Lets unique_ptr release the handle on every return path, also when the connection was never
// made.
struct Closer {
    void operator()(MYSQL* db) const { mysql_close(db); }
};

// A root connection over the socket, with no option file read.
std::unique_ptr<MYSQL, Closer> rootConnection(const QString& socket, QString* error) {
    std::unique_ptr<MYSQL, Closer> db(mysql_init(nullptr));
    if (!db) {
        *error = QStringLiteral("mysql_init failed");
        return nullptr;
    }
    // Has to be set before connecting. The server's own default is latin1, while query() sends and
    // decodes UTF-8.
    mysql_optionsv(db.get(), MYSQL_SET_CHARSET_NAME, "utf8mb4");
    const QByteArray path = QFile::encodeName(socket);
    // With "localhost" and a socket path the client library uses the socket, so port 0 is ignored.
    // CLIENT_MULTI_STATEMENTS allows several statements in one string, which the grant in launch()
    // relies on.
    if (!mysql_real_connect(db.get(), "localhost", "root", "", nullptr, 0, path.constData(),
                            CLIENT_MULTI_STATEMENTS)) {
        *error = QString::fromUtf8(mysql_error(db.get()));
        return nullptr;
    }
    return db;
}

}  // namespace

PrivateMariaDb::PrivateMariaDb() = default;

PrivateMariaDb::~PrivateMariaDb() {
    stop();
}

PrivateMariaDb& PrivateMariaDb::shared() {
    static PrivateMariaDb server;
    return server;
}

QString PrivateMariaDb::socket() const {
    return fileIn(dir_, QStringLiteral("mysqld.sock"));
}

void keepPrivateMariaDbIn(const QString& folder) {
    // Made absolute so that a later change of the working folder does not move the server's files.
    keptFolder() = QDir(folder).absolutePath();
}

QString PrivateMariaDb::uniqueDatabaseName(const QString& stem) {
    static int counter = 0;
    // The process id separates test processes and the counter separates calls: stem "orders" in
    // process 4711 gives orders_4711_1, then orders_4711_2.
    return QStringLiteral("%1_%2_%3").arg(stem).arg(::getpid()).arg(++counter);
}

QString PrivateMariaDb::start() {
    if (running()) {
        return QString();
    }
    // prepared_ survives kill() and restart(), which is why both come back on the same data.
    if (!prepared_) {
        const QString error = prepare();
        if (!error.isEmpty()) {
            return error;
        }
    }
    // A failed launch() returns the end of the server's logs, and the loop below recognises a
    // taken port by that text.
    QString error = launch();
    // Another test process may have bound the port between its choice and
    // the server's start: choose another.
    for (int attempt = 0; attempt < 5 && error.contains(QLatin1String("Bind on TCP/IP port"));
         ++attempt) {
        port_ = freePort();
        error = launch();
    }
    return error;
}

// A fresh data folder with root reachable over the socket without a
// password (an account on this private server only).
QString PrivateMariaDb::prepare() {
    const QString install =
        QStandardPaths::findExecutable(QStringLiteral("mariadb-install-db"), kServerPaths);
    if (install.isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("mariadbd"), kServerPaths).isEmpty()) {
        return QStringLiteral(
            "mariadb-install-db or mariadbd is missing: install mariadb-server "
            "(scripts/setup.sh)");
    }
    port_ = freePort();
    if (port_ == 0) {
        return QStringLiteral("no free loopback port");
    }
    if (!keptFolder().isEmpty()) {
        // A kept folder already prepared is started as it is, data and all.
        if (QDir(fileIn(dir_, QStringLiteral("data"))).exists()) {
            prepared_ = true;
            return QString();
        }
        QDir().mkpath(keptFolder());
    } else {
        // A failed preparation leaves prepared_ false, so the next start() gets here again and
        // this assignment deletes the earlier folder with its partial contents.
        dir_ = std::make_unique<QTemporaryDir>(
            QDir::temp().filePath(QStringLiteral("lumbrel-mariadb-XXXXXX")));
        if (!dir_->isValid()) {
            return QStringLiteral("no temporary folder: ") + dir_->errorString();
        }
    }
    // Temporary tables go to a folder of this server's own: servers of test
    // processes running side by side would otherwise clash in /tmp.
    QDir().mkpath(fileIn(dir_, QStringLiteral("tmp")));
    // --no-defaults has to be the first argument. The "normal" root method gives root an empty
    // password instead of tying it to the system's root account, so rootConnection() works for
    // whoever runs the tests.
    QStringList arguments = {QStringLiteral("--no-defaults"),
                             QStringLiteral("--datadir=") + fileIn(dir_, QStringLiteral("data")),
                             QStringLiteral("--tmpdir=") + fileIn(dir_, QStringLiteral("tmp")),
                             QStringLiteral("--auth-root-authentication-method=normal"),
                             QStringLiteral("--skip-test-db"),
                             QStringLiteral("--skip-name-resolve")};
    if (::geteuid() == 0) {
        arguments << QStringLiteral("--user=root");
    }
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(install, arguments);
    // Also false when the tool could not be started, which errorString() then explains. After a
    // two-minute timeout, leaving the function destroys the QProcess and so kills the tool.
    if (!tool.waitForFinished(120000) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0) {
        return QStringLiteral("mariadb-install-db failed: ") + tool.errorString() +
               QLatin1Char('\n') + QString::fromLocal8Bit(tool.readAll()).right(3000);
    }
    prepared_ = true;
    return QString();
}

// Returns only once the server answers or has failed. No child may be running on entry, since pid_
// is overwritten.
QString PrivateMariaDb::launch() {
    const QString mariadbd =
        QStandardPaths::findExecutable(QStringLiteral("mariadbd"), kServerPaths);
    QStringList arguments = {
        QStringLiteral("--no-defaults"),
        QStringLiteral("--datadir=") + fileIn(dir_, QStringLiteral("data")),
        QStringLiteral("--tmpdir=") + fileIn(dir_, QStringLiteral("tmp")),
        QStringLiteral("--socket=") + socket(),
        QStringLiteral("--port=%1").arg(port_),
        QStringLiteral("--bind-address=127.0.0.1"),
        QStringLiteral("--pid-file=") + fileIn(dir_, QStringLiteral("mariadbd.pid")),
        QStringLiteral("--log-error=") + fileIn(dir_, QStringLiteral("error.log")),
        QStringLiteral("--skip-name-resolve"),
        QStringLiteral("--character-set-server=latin1"),
        QStringLiteral("--innodb-buffer-pool-size=16M"),
    };
    if (::geteuid() == 0) {
        arguments << QStringLiteral("--user=root");  // mariadbd refuses root otherwise
    }
    // Added last because a later option overrides an earlier one: "--character-set-server=utf8mb4"
    // given to restart() replaces the latin1 above.
    arguments << options_;
    // Owns the bytes that argv points into, so it must stay unchanged until the fork. Building
    // both beforehand leaves the child only system calls to make before execv().
    std::vector<QByteArray> storage;
    storage.push_back(QFile::encodeName(mariadbd));
    for (const QString& argument : arguments) {
        storage.push_back(argument.toLocal8Bit());
    }
    std::vector<char*> argv;
    for (QByteArray& item : storage) {
        argv.push_back(item.data());
    }
    argv.push_back(nullptr);
    // What the server says before its error log is open goes there too, not
    // into the test's output.
    const QByteArray output = QFile::encodeName(fileIn(dir_, QStringLiteral("output.log")));

    // The death signal set in the child is tied to the thread that forks, so start() must be
    // called from a thread that lives as long as the server is needed.
    const pid_t pid = ::fork();
    if (pid < 0) {
        return QStringLiteral("cannot start mariadbd: fork failed");
    }
    if (pid == 0) {
        // The server ends with the test, even when the test crashes.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int fd = ::open(output.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        // Without the log the child keeps the inherited output. If execv() fails, _exit() skips
        // the test's own exit handlers, and the parent reports a server that stopped at once.
        if (fd >= 0) {
            ::dup2(fd, STDOUT_FILENO);
            ::dup2(fd, STDERR_FILENO);
            ::close(fd);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    pid_ = pid;

    const QDateTime deadline = QDateTime::currentDateTime().addSecs(60);
    QString error;
    for (;;) {
        int status = 0;
        // WNOHANG gives 0 while the child lives and its id once it has ended and been reaped. That
        // id may then be reused, so pid_ must be cleared.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = 0;
            return QStringLiteral("mariadbd stopped at once:\n") + tail();
        }
        // The socket file alone proves nothing, as a killed server can leave one behind; only a
        // successful connection ends the wait.
        if (QFile::exists(socket()) && rootConnection(socket(), &error)) {
            break;
        }
        if (QDateTime::currentDateTime() > deadline) {
            kill();
            return QStringLiteral("mariadbd does not answer on %1: %2\n%3")
                .arg(socket(), error, tail());
        }
        QThread::msleep(50);
    }
    const QString grant = QStringLiteral(
                              "CREATE USER IF NOT EXISTS 'lumbrel'@'127.0.0.1' IDENTIFIED BY '%1';"
                              "CREATE USER IF NOT EXISTS 'lumbrel'@'localhost' IDENTIFIED BY '%1';"
                              "GRANT ALL ON *.* TO 'lumbrel'@'127.0.0.1';"
                              "GRANT ALL ON *.* TO 'lumbrel'@'localhost';")
                              .arg(password());
    query(grant, &error);
    if (!error.isEmpty()) {
        return QStringLiteral("cannot add the test user: ") + error;
    }
    return QString();
}

void PrivateMariaDb::kill() {
    // Signalling process 0 would hit the test's own process group. The blocking waitpid() ensures
    // the old server is gone before start() reopens its data.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }
}

QList<PrivateMariaDb::ConnectionDrop> PrivateMariaDb::connectionDrops() {
    // The functions capture this, so the list must not be used after the server object is
    // destroyed.
    return {
        {"session killed from a second connection",
         [this](qint64 session) {
             QString error;
             query(QStringLiteral("KILL CONNECTION %1").arg(session), &error);
             return error;
         }},
        {"server killed",
         [this](qint64) {
             kill();
             return QString();
         }},
    };
}

// Ends the server as a clean shutdown does; false when it had to be killed.
bool PrivateMariaDb::shutDown() {
    if (pid_ <= 0) {
        return true;
    }
    ::kill(pid_, SIGTERM);
    const QDateTime deadline = QDateTime::currentDateTime().addSecs(30);
    for (;;) {
        // SIGTERM lets the server finish its shutdown; it gets 30 seconds before kill() ends it.
        if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
            pid_ = 0;
            return true;
        }
        if (QDateTime::currentDateTime() > deadline) {
            kill();
            return false;
        }
        QThread::msleep(50);
    }
}

void PrivateMariaDb::stop() {
    // The server must be gone before its folder is removed. A kept folder is not owned by dir_, so
    // it stays.
    shutDown();
    dir_.reset();
    prepared_ = false;
    options_.clear();
}

QString PrivateMariaDb::restart(const QStringList& options) {
    // Has to come first, since start() does nothing while the server runs.
    shutDown();
    options_ = options;
    return start();
}

// Each call opens a connection of its own, so session settings, a chosen database or temporary
// tables do not last from one call to the next.
QList<QStringList> PrivateMariaDb::query(const QString& statement, QString* error) const {
    QList<QStringList> rows;
    QString failure;
    auto db = rootConnection(socket(), &failure);
    if (db) {
        const QByteArray sql = statement.toUtf8();
        // Reports an error of the first statement only; errors of later ones come from
        // mysql_next_result().
        if (mysql_real_query(db.get(), sql.constData(), static_cast<unsigned long>(sql.size())) !=
            0) {
            failure = QString::fromUtf8(mysql_error(db.get()));
        }
        // Every result in turn; the rows of the last one are kept.
        while (failure.isEmpty()) {
            if (MYSQL_RES* result = mysql_store_result(db.get())) {
                // Only a statement with a result set gets here, so "SELECT 1; SELECT 2; INSERT
                // ..." returns the row of SELECT 2.
                rows.clear();
                const unsigned columns = mysql_num_fields(result);
                while (MYSQL_ROW row = mysql_fetch_row(result)) {
                    const unsigned long* lengths = mysql_fetch_lengths(result);
                    QStringList cells;
                    for (unsigned c = 0; c < columns; ++c) {
                        // The explicit length keeps cells that contain zero bytes whole.
                        cells << (row[c] ? QString::fromUtf8(row[c], qsizetype(lengths[c]))
                                         : QString());
                    }
                    rows << cells;
                }
                mysql_free_result(result);
            } else if (mysql_errno(db.get()) != 0) {
                failure = QString::fromUtf8(mysql_error(db.get()));
            }
            // 0 means another result follows, -1 that there are no more, and a positive value that
            // the next statement failed. Rows read before a failure are still returned, so callers
            // must check the error.
            const int next = mysql_next_result(db.get());
            if (next > 0) {
                failure = QString::fromUtf8(mysql_error(db.get()));
            }
            if (next != 0) {
                break;
            }
        }
    }
    // Written on success too, as an empty text: launch() passes a variable that may still hold a
    // refused connection's message.
    if (error) {
        *error = failure;
    }
    return rows;
}

QString PrivateMariaDb::scalar(const QString& statement) const {
    QString error;
    const QList<QStringList> rows = query(statement, &error);
    if (!error.isEmpty()) {
        return QStringLiteral("error: ") + error;
    }
    // No rows, an empty text and NULL all give an empty string here.
    return rows.isEmpty() || rows.first().isEmpty() ? QString() : rows.first().first();
}

QString PrivateMariaDb::tail() const {
    QString text;
    for (const char* name : {"output.log", "error.log"}) {
        QFile log(fileIn(dir_, QLatin1String(name)));
        if (!log.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QList<QByteArray> lines = log.readAll().split('\n');
        text += QString::fromLocal8Bit(lines.mid(qMax(0, int(lines.size()) - 20)).join('\n'));
    }
    return text.isEmpty() ? QStringLiteral("(the server wrote nothing)") : text;
}
