#pragma once

// What the Populate tests share: the catalogue on the engine of the test's
// parameter ("SQLite" or "MariaDB", the private server of the tests), a
// music folder of the test's own, and reading rows back as plain text.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/Catalogue.h"
#include "app/MainWindow.h"
#include "framework/EngineChoice.h"
#include "framework/SqlValue.h"
#include "framework/Vora.h"
#include "tests/doubles/MessageRecorder.h"
#include "tests/PrivateMariaDb.h"
#include "tests/TempWorkingFolder.h"
#include "tests/TestSupport.h"
#include "tests/WindowSteps.h"

// The catalogue of the next start goes to a new database of the tests'
// private MariaDB server ("MariaDB"), or stays the file in the working
// folder ("SQLite").  Empty, or why the server did not start.
inline QString chooseCatalogueEngine(const QString& engine, const QString& databasePrefix) {
    if (engine != QLatin1String("MariaDB")) {
        return QString();
    }
    PrivateMariaDb& mariadb = PrivateMariaDb::shared();
    const QString error = mariadb.start();
    if (error.isEmpty()) {
        vora::setEngineChoice(
            EngineChoice{.engine = "MYSQL",
                         .host = mariadb.host(),
                         .port = mariadb.port(),
                         .user = mariadb.user(),
                         .database = PrivateMariaDb::uniqueDatabaseName(databasePrefix),
                         .password = mariadb.password()});
    }
    return error;
}

class PopulateFixture : public ::testing::TestWithParam<const char*> {
protected:
    // Declares the catalogue on the engine; the caller checks `server`.
    void startCatalogue(const QString& databasePrefix) {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(music.isValid());
        const QString error = chooseCatalogueEngine(GetParam(), databasePrefix);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        server = MYDATABASE();
        ASSERT_NE(server, nullptr);
        root = QDir(music.path()).canonicalPath();
    }
    void TearDown() override {
        windows.finish();
        stopProgram();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        vora::setEngineChoice(std::nullopt);
    }

    bool mariaDb() const { return QLatin1String(GetParam()) == QLatin1String("MariaDB"); }
    QString at(const QString& path) const { return root + "/" + path; }
    QString folderOf(const QString& path) const { return QFileInfo(at(path)).absolutePath(); }

    void exec(const QString& statement) {
        EXPECT_TRUE(server->QueryExecute(statement).toBool()) << statement.toStdString();
    }
    // Each row's cells joined by "|": numbers in plain digits, logicals as
    // 1 or 0, texts without the blanks a CHAR column may pad them with.
    QStringList rows(const QString& statement) {
        QStringList texts;
        const Value result = server->QueryExecute(statement);
        EXPECT_TRUE(result.isList()) << statement.toStdString();
        for (const Value& row : result.toList()) {
            QStringList cells;
            for (const Value& cell : row.toList()) {
                cells.append(cell.isNumber()    ? QString::number(cell.toInt())
                             : cell.isLogical() ? QString::number(cell.toBool() ? 1 : 0)
                             : cell.isBlob()    ? QString::fromUtf8(cell.toBytes())
                                                : cell.toText().trimmed());
            }
            texts.append(cells.join("|"));
        }
        return texts;
    }
    qint64 count(const QString& table) { return server->Get_oTable(table)->Count(); }
    QStringList names(const QString& table) {
        return rows("SELECT " + table + "_Name FROM " + table + " ORDER BY " + table + "_Code");
    }
    // Every code a music row holds names an existing row, or is 0.
    void expectConsistent() {
        for (const QString lookup : {"Artist", "Album", "Genre", "Path"}) {
            const QString key = lookup + "_Code";
            EXPECT_EQ(rows("SELECT COUNT(*) FROM Music WHERE " + key + " <> 0 AND " + key +
                           " NOT IN (SELECT " + key + " FROM " + lookup + ")"),
                      QStringList{"0"})
                << lookup;
        }
    }

    TempWorkingFolder dir;
    QTemporaryDir music;
    QString root;
    platform::MessageRecorder boxes;
    platform::ProgramEndRecorder ends;
    VORA* server = nullptr;
    WindowSteps windows;
};

// The engines every data path is tested on.
#define POPULATE_ENGINES(suite)                                                       \
    INSTANTIATE_TEST_SUITE_P(Engines, suite, ::testing::Values("SQLite", "MariaDB"),  \
                             [](const ::testing::TestParamInfo<const char*>& param) { \
                                 return std::string(param.param);                     \
                             })
