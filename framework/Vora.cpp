#include "framework/Vora.h"

#include <QDir>
#include <QFileInfo>

#include "framework/EngineChoice.h"
#include "framework/MysqlConnection.h"
#include "framework/SqlValue.h"
#include "framework/SqliteConnection.h"
#include "support/Messages.h"
#include "support/ProgramEnd.h"
#include "support/DateHelpers.h"

namespace {

std::unique_ptr<VORA> theServer;

QString orDefault(const QString& text, const QString& fallback = QStringLiteral("")) {
    return text.isNull() ? fallback : text;
}

// Connects to the server and selects the declared database, creating it
// when the server has none of that name.  The name is looked for whole,
// ignoring case, in the server's list (a "lumbrel_old" is not "lumbrel"),
// and the name selected is the one the server lists or the one just created.
// Empty when it worked, else the failure text.
QString connectMysql(VORA& server) {
    auto connection = MysqlConnection::connect({.host = server._cHostnameServer_,
                                                .port = server._nPort_,
                                                .user = server._cUserName_,
                                                .password = server._cPassword_});
    if (!connection) {
        return QStringLiteral("Database Can Not Be Connected!");
    }
    QString failure = QStringLiteral("Database (") + server._cDataBase_ + QStringLiteral(") ");
    const std::optional<QStringList> listed = connection->databases();
    if (!listed) {
        return failure + QStringLiteral("Can Not Be Connected!");
    }
    QString name;
    for (const QString& candidate : *listed) {
        if (candidate.compare(server._cDataBase_, Qt::CaseInsensitive) == 0) {
            name = candidate;
            break;
        }
    }
    if (name.isEmpty()) {
        name = server._cDataBase_.toLower();
        if (!connection->createDatabase(name)) {
            return failure + QStringLiteral("Can Not Be Created!");
        }
        failure += QStringLiteral("Can Not Be Created!");
    }
    if (!connection->selectDatabase(name)) {
        return failure + QStringLiteral("Can Not Be Connected!");
    }
    server._oDbConnection_ = std::move(connection);
    return QString();
}

}  // namespace

VORA::VORA() = default;
VORA::~VORA() = default;

VORA* VORA_SERVER() {
    return theServer.get();
}

bool serverOnMysql() {
    return theServer && theServer->_cMotor_ == QLatin1String("MYSQL");
}

VORA* Database(const DatabaseDecl& declared) {
    // An engine chosen when the program started takes the place of the
    // declared one, with its server.
    DatabaseDecl d = declared;
    if (const std::optional<EngineChoice>& choice = vora::engineChoice()) {
        d.engine = choice->engine;
        d.dataBase = choice->database;
        d.hostname = choice->host;
        d.userName = choice->user;
        d.password = choice->password;
        d.port = choice->port;
    }
    auto server = std::make_unique<VORA>();
    server->_cMotor_ = orDefault(d.engine, QStringLiteral("SQLITE")).toUpper();
    server->_cFileName_ = d.fileName;
    server->_cPath_ = orDefault(d.path, QStringLiteral("."));
    server->_cDataBase_ = d.dataBase;
    server->_cHostnameServer_ = d.hostname;
    server->_cUserName_ = d.userName;
    server->_cPassword_ = d.password;
    server->_nPort_ = d.port;
    server->_NameSystem_ = orDefault(d.nameSystem);
    server->_Enterprise_ = orDefault(d.enterprise);
    server->_Subsidiary_ = orDefault(d.subsidiary);
    server->_homepage_ = orDefault(d.homepage);
    server->_Author_ = orDefault(d.author);
    server->_Developer_ = orDefault(d.developer);

    bool failed = false;
    QString failure;
    if (server->_cMotor_ == QLatin1String("SQLITE")) {
        const QString fullName = QDir(server->_cPath_).filePath(server->_cFileName_);
        const bool exists = QFileInfo::exists(fullName);
        failure = QStringLiteral("Database (") + server->_cFileName_ + QStringLiteral(") ") +
                  (exists ? QStringLiteral("Can Not Be Connected!")
                          : QStringLiteral("Can Not Be Created!"));
        auto connection = SqliteConnection::open(fullName, !exists);
        failed = !connection;
        server->_oDbConnection_ = std::move(connection);
    } else if (server->_cMotor_ == QLatin1String("MYSQL")) {
        failure = connectMysql(*server);
        failed = !failure.isEmpty();
    }
    // "POSTGRESQL" (or any other name): no connection, nothing to fail.

    if (failed) {
        platform::MsgStop(failure, QStringLiteral("Unable To Continue"));
        platform::endProgram(0);
        return nullptr;
    }
    theServer = std::move(server);
    // Date helpers measure from the engine's today, like everything else.
    support::setTodayProvider([] { return VORA_DATE().toDate(); });
    return theServer.get();
}

void VORA::Add_Table(const TableDecl& decl) {
    TableDecl filled = decl;
    if (filled.alias.isEmpty()) {
        filled.alias = filled.tableName;
    }
    if (filled.description.isEmpty()) {
        filled.description = filled.alias;
    }
    tables_[filled.alias.toUpper()] = std::make_shared<VORA_Table>(filled);
    _aTables_.append(filled.alias);
}

VORA_Table* VORA::Get_oTable(const QString& name) const {
    return tables_.value(name.toUpper()).get();
}

VORA_Table* VORA::GetLast_oTable() const {
    return _aTables_.isEmpty() ? nullptr : Get_oTable(_aTables_.last());
}

void VORA::Close() {
    _oDbConnection_.reset();
}

namespace vora {

void resetServer() {
    theServer.reset();
    support::setTodayProvider(nullptr);
}

}  // namespace vora
