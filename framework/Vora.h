#pragma once

// The server object: the one root of the framework, holding the engine, the
// connection, the application's descriptive strings and the declared tables.

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include "framework/Connection.h"
#include "framework/VoraTable.h"
#include "support/Value.h"

// The 14 positional arguments of the database declaration, in their order.
// A null text (QString()) is an argument not given.
struct DatabaseDecl {
    QString engine{};                   // 1  "SQLITE" (default), "MYSQL", "POSTGRESQL"
    QString fileName{};                 // 2
    QString path{};                     // 3
    QString dataBase{};                 // 4
    QString hostname{};                 // 5
    QString userName{};                 // 6
    std::optional<QString> password{};  // 7
    std::optional<int> port{};          // 8
    QString nameSystem{};               // 9
    QString enterprise{};               // 10
    QString subsidiary{};               // 11
    QString homepage{};                 // 12
    QString author{};                   // 13
    QString developer{};                // 14
};

class VORA {
public:
    VORA();
    ~VORA();
    VORA(const VORA&) = delete;
    VORA& operator=(const VORA&) = delete;

    QString _cMotor_ = QStringLiteral("SQLITE");
    QString _cFileName_;
    QString _cPath_;
    QString _cDataBase_;
    QString _cHostnameServer_ = QStringLiteral("localhost");
    QString _cUserName_ = QStringLiteral("root");
    std::optional<QString> _cPassword_;
    std::optional<int> _nPort_;
    QString _NameSystem_;
    QString _Enterprise_;
    QString _Subsidiary_;
    QString _homepage_;
    QString _Author_;
    QString _Developer_;
    std::unique_ptr<DbConnection> _oDbConnection_;
    QStringList _aTables_;

    void Add_Table(const TableDecl& decl);
    // Files a CREATE INDEX statement with the table declared last.
    void Add_Index_Table(const QString& indexName, const QStringList& fields, bool unique);
    void Add_Index_Table(const QString& indexName, const QString& field, bool unique) {
        Add_Index_Table(indexName, QStringList{field}, unique);
    }
    // Creates the table declared last, then its indexes.
    void Create_Table();
    VORA_Table* Get_oTable(const QString& name) const;
    const QStringList& Get_oTable() const { return _aTables_; }
    VORA_Table* GetLast_oTable() const;
    // Runs one statement: a row set (or null) for a SELECT, a logical for
    // anything else, null on an engine without behaviour.
    Value QueryExecute(const QString& statement);
    void Close();

private:
    QHash<QString, std::shared_ptr<VORA_Table>> tables_;  // keyed by upper-case alias
};

// The one server object, or null before Database has run.
VORA* VORA_SERVER();
// Whether the server in use speaks MySQL (false without one).
bool serverOnMysql();

// Creates the server object and opens the connection.  On failure it shows
// "Unable To Continue" and ends the program; should the ending return (as
// under test) the result is null and no server object exists.  An engine
// chosen when the program started (EngineChoice.h) replaces the declared
// engine and server.
VORA* Database(const DatabaseDecl& decl);

// The statement texts of schema creation, for the given engine.
QString createTableStatement(const VORA_Table& table, const QString& engine,
                             QStringList* collectedKeys = nullptr);
QString createIndexStatement(const QString& indexName, const QString& tableName,
                             const QStringList& fields, bool unique, const QString& engine);

namespace vora {
// Drops the server object and its connection (tests start each case afresh).
void resetServer();
// Sees every statement QueryExecute is given, as it goes to the engine.
using StatementObserver = std::function<void(const QString&)>;
StatementObserver setStatementObserver(StatementObserver observer);
}  // namespace vora
