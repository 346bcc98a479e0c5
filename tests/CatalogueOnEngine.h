#pragma once

// What every catalogue fixture shares, on either engine: the engine chosen
// before the catalogue is declared (SQLite: the file MYDATABASE makes in the
// working folder; MariaDB: a database of its own on the tests' private
// server), the choice put back when the fixture ends, and set-up
// statements that must succeed.

#include <QString>

#include <optional>

#include <gtest/gtest.h>

#include "framework/EngineChoice.h"
#include "framework/Vora.h"
#include "tests/PrivateMariaDb.h"
#include "tests/TestSupport.h"

class CatalogueEngine {
public:
    CatalogueEngine() = default;
    CatalogueEngine(const CatalogueEngine&) = delete;
    CatalogueEngine& operator=(const CatalogueEngine&) = delete;
    ~CatalogueEngine() { vora::setEngineChoice(std::nullopt); }

    // On MariaDB: starts the private server (once per test process) and
    // points the next MYDATABASE at a new database named after the stem.
    ::testing::AssertionResult choose(bool mariaDb, const QString& stem) {
        if (!mariaDb) {
            return ::testing::AssertionSuccess();
        }
        PrivateMariaDb& mariadb = PrivateMariaDb::shared();
        const QString error = mariadb.start();
        if (!error.isEmpty()) {
            return ::testing::AssertionFailure() << error.toStdString();
        }
        database = PrivateMariaDb::uniqueDatabaseName(stem);
        vora::setEngineChoice(EngineChoice{.engine = "MYSQL",
                                           .host = mariadb.host(),
                                           .port = mariadb.port(),
                                           .user = mariadb.user(),
                                           .database = database,
                                           .password = mariadb.password()});
        return ::testing::AssertionSuccess();
    }

    QString database;  // on MariaDB
};

// A statement a test needs to succeed; the failure names it.
inline void execOrFail(VORA* server, const QString& statement, const QString& more = QString()) {
    EXPECT_TRUE(server && server->QueryExecute(statement).toBool())
        << statement << (more.isEmpty() ? QString() : "\n" + more);
}
