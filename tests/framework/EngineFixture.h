#pragma once

// A fresh server object on either engine: an SQLite file in a temporary
// folder, or a database of its own on the test's private MariaDB server
// (started by the first test that needs it; a server that cannot start fails
// the test).  Message boxes and program ends are recorded, as in DbTest.

#include "tests/PrivateMariaDb.h"
#include "tests/framework/DbFixture.h"

enum class Engine { SQLite, MariaDB };

struct EngineCase {
    const char* name;
    Engine engine;
};
inline void PrintTo(const EngineCase& engine, std::ostream* os) {
    *os << engine.name;
}

class EngineTestBase : public DbTest {
protected:
    explicit EngineTestBase(Engine engine) : engine_(engine) {}

    void SetUp() override {
        DbTest::SetUp();
        if (mariaDb()) {
            const QString error = mariaDbServer().start();
            ASSERT_TRUE(error.isEmpty()) << error;
            database = PrivateMariaDb::uniqueDatabaseName(QStringLiteral("lumbrel_test"));
        }
    }
    void TearDown() override {
        DbTest::TearDown();
        if (mariaDb() && mariaDbServer().running()) {
            mariaDbServer().query(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(database));
        }
    }

    bool mariaDb() const { return engine_ == Engine::MariaDB; }
    static PrivateMariaDb& mariaDbServer() { return PrivateMariaDb::shared(); }
    // The value of the case's engine.
    template <typename T>
    T pick(const T& onSqlite, const T& onMariaDb) const {
        return mariaDb() ? onMariaDb : onSqlite;
    }

    // Declares the database on the case's engine, as the application does.
    VORA* start() {
        if (!mariaDb()) {
            return open();
        }
        const PrivateMariaDb& server = mariaDbServer();
        return Database({.engine = QStringLiteral("MySQL"),
                         .dataBase = database,
                         .hostname = server.host(),
                         .userName = server.user(),
                         .password = server.password(),
                         .port = server.port()});
    }

    QString database;  // on MariaDB

private:
    Engine engine_;
};
