#include "framework/QueryLayer.h"

#include <QElapsedTimer>
#include <QScopedValueRollback>

#include <optional>
#include <utility>

#include "framework/Transaction.h"
#include "framework/Vora.h"
#include "support/Messages.h"
#include "support/Progress.h"

namespace {

vora::StatementObserver statementObserver;
vora::CancelScope* innermostScope = nullptr;
// Events are let through in the middle of a statement.
bool keepingAlive = false;

// A statement quicker than this never begins a task, and nothing else runs
// while it works: a timer firing in the middle of a statement could find a
// window half made.  Past it, the box with Cancel shows at once.
constexpr qint64 kQuietMs = 1000;

// Keeps the screen alive while one statement runs and lets the user stop
// it: the engine asks stop() every few milliseconds.  Work already under a
// progress box of its own (building indexes) keeps that box.
class StatementWatch {
public:
    StatementWatch(DbConnection& connection, bool isSelect)
        : connection_(connection), isSelect_(isSelect) {
        since_.start();
        connection_.setStopCheck([this] { return stop(); });
    }
    ~StatementWatch() { connection_.setStopCheck({}); }
    StatementWatch(const StatementWatch&) = delete;
    StatementWatch& operator=(const StatementWatch&) = delete;

    // The user cancelled while the statement ran.
    bool stopAsked() const { return stopAsked_; }

private:
    bool stop() {
        const QScopedValueRollback<bool> alive(keepingAlive, true);
        if (!task_ && platform::progressUnderWay()) {
            // Keeps that box alive, on the engines without a progress
            // handler of their own too; its Cancel, if it has one, stops
            // the statement as well.
            platform::progress().pulse();
            stopAsked_ = stopAsked_ || platform::progress().cancelled();
            return stopAsked_;
        }
        if (!task_ && since_.elapsed() >= kQuietMs) {
            task_.emplace(QStringLiteral("Please wait"),
                          isSelect_ ? QStringLiteral("Reading the catalogue...")
                                    : QStringLiteral("Writing to the catalogue..."),
                          platform::ProgressTask::Cancellable{});
        }
        if (!task_) {
            return false;
        }
        task_->pulse();
        stopAsked_ = stopAsked_ || task_->cancelled();
        return stopAsked_;
    }

    DbConnection& connection_;
    bool isSelect_;
    QElapsedTimer since_;
    std::optional<platform::ProgressTask> task_;
    bool stopAsked_ = false;
};

// What a statement gives when the engine has no connection: each engine's
// own box, and the empty row set or false.
Value withoutConnection(const QString& engine, bool isSelect) {
    const QString text = QStringLiteral("Error In Database Connection!");
    if (isSqliteEngine(engine)) {
        platform::MsgStop(text);
    } else if (isSelect) {
        platform::MsgInfo(text);
    } else {
        platform::MsgInfo(text, QStringLiteral("QueryExecute"));
    }
    return isSelect ? Value(ValueList()) : Value(false);
}

Value run(DbConnection& connection, const QString& statement, bool isSelect) {
    return isSelect ? connection.select(statement) : Value(connection.execute(statement));
}

// Runs the statement in a transaction of its own, unless the caller already
// holds one open around a batch of statements.
Value runInOwnTransaction(DbConnection& connection, const QString& statement, bool isSelect) {
    std::optional<Transaction> own;
    if (!connection.inTransaction()) {
        own.emplace(connection);
    }
    Value result = run(connection, statement, isSelect);
    // A statement may end the transaction itself (its own COMMIT or
    // ROLLBACK); then there is nothing left to commit.  A failed commit has
    // shown its box and been rolled back: what it held is not stored, so a
    // write must not report success.
    if (own && own->active() && connection.inTransaction() && !own->commit() && !isSelect) {
        result = Value(false);
    }
    return result;
}

// The statement as every engine is given it: trimmed, ending in ";".
QString terminated(const QString& text) {
    QString statement = text.trimmed();
    if (!statement.endsWith(QLatin1Char(';'))) {
        statement += QLatin1Char(';');
    }
    return statement;
}

// While a statement runs, the screen is kept alive, and a timer may fire
// meanwhile: a statement it sends cannot share the connection halfway
// through another one.  Says so and refuses it.
bool refusedWhileBusy() {
    if (!keepingAlive) {
        return false;
    }
    platform::MsgStop(
        QStringLiteral("The catalogue is still busy with another task.\n"
                       "Nothing was read or written; try again once it "
                       "has finished."));
    return true;
}

}  // namespace

Value VORA::QueryExecute(const QString& text) {
    const QString statement = terminated(text);
    const bool isSelect = statement.left(6).toUpper() == QLatin1String("SELECT");
    // The user cancelled this action already: the rest of it ends quietly.
    if (innermostScope && innermostScope->cancelled()) {
        return isSelect ? Value() : Value(false);
    }
    if (statementObserver) {
        statementObserver(statement);
    }

    const bool sqlite = _cMotor_ == QLatin1String("SQLITE");
    if (!sqlite && _cMotor_ != QLatin1String("MYSQL")) {
        return Value();
    }
    DbConnection* connection = _oDbConnection_.get();
    if (!connection) {
        return withoutConnection(_cMotor_, isSelect);
    }
    if (refusedWhileBusy()) {
        return isSelect ? Value() : Value(false);
    }
    const StatementWatch watch(*connection, isSelect);
    // On MySQL no transaction statements: the server commits each statement.
    const Value result = sqlite ? runInOwnTransaction(*connection, statement, isSelect)
                                : run(*connection, statement, isSelect);
    // A statement that ended before the stop reached it stands.
    const bool failed = isSelect ? !result.isList() : !result.toBool();
    if (watch.stopAsked() && failed) {
        vora::noteCancelled();
        return isSelect ? Value() : Value(false);
    }
    return result;
}

Value VORA_SELECT(DbConnection* connection, const QString& statement, const QString& engine) {
    if (!isSqliteEngine(engine) && engine != QLatin1String("MYSQL")) {
        return Value(ValueList());
    }
    return connection ? connection->select(statement) : withoutConnection(engine, true);
}

DbConnection::ReadOutcome VORA_SELECTEACH(VORA* server, const QString& text,
                                          const DbConnection::RowSink& sink) {
    if (!server) {
        return DbConnection::ReadOutcome::Failed;
    }
    if (innermostScope && innermostScope->cancelled()) {
        return DbConnection::ReadOutcome::Stopped;  // the action was cancelled already
    }
    const QString statement = terminated(text);
    if (statementObserver) {
        statementObserver(statement);
    }
    DbConnection* connection = server->_oDbConnection_.get();
    if (!connection) {
        withoutConnection(server->_cMotor_, true);
        return DbConnection::ReadOutcome::Failed;
    }
    if (refusedWhileBusy()) {
        return DbConnection::ReadOutcome::Failed;
    }
    // Watched like any statement: a read that waits for another user's lock,
    // or takes long before its first row, shows a box with Cancel (or keeps
    // the caller's own box alive and heeds its Cancel).
    const StatementWatch watch(*connection, true);
    const DbConnection::ReadOutcome outcome = connection->selectEach(statement, sink);
    if (watch.stopAsked() && outcome == DbConnection::ReadOutcome::Failed) {
        vora::noteCancelled();
        return DbConnection::ReadOutcome::Stopped;
    }
    return outcome;
}

bool VORA_EXSQLITE(DbConnection* connection, const QString& statement) {
    const QString engine = QStringLiteral("SQLITE");
    if (!connection || connection->engine() != engine) {
        return withoutConnection(engine, false).toBool();
    }
    return connection->execute(statement);
}

namespace vora {

CancelScope::CancelScope() : outer_(std::exchange(innermostScope, this)) {}

CancelScope::~CancelScope() {
    innermostScope = outer_;
}

bool runWatched(DbConnection& connection, bool isSelect, const std::function<void()>& work) {
    if (innermostScope && innermostScope->cancelled()) {
        return true;
    }
    if (keepingAlive) {
        return false;  // already under the watch of the statement that lets events through
    }
    bool stopped = false;
    {
        const StatementWatch watch(connection, isSelect);
        work();
        stopped = watch.stopAsked();
    }
    if (stopped) {
        noteCancelled();
    }
    return stopped;
}

void noteCancelled() {
    for (CancelScope* scope = innermostScope; scope; scope = scope->outer_) {
        scope->cancelled_ = true;
    }
}

void observeStatement(const QString& statement) {
    if (statementObserver) {
        statementObserver(statement);
    }
}

StatementObserver setStatementObserver(StatementObserver observer) {
    StatementObserver previous = std::move(statementObserver);
    statementObserver = std::move(observer);
    return previous;
}

}  // namespace vora
