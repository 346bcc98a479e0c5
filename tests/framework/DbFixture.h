#pragma once

// A fresh server object over a real SQLite file in a temporary folder, with
// every message box recorded and program ends observed instead of exiting.

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "framework/SqliteConnection.h"
#include "framework/Vora.h"
#include "tests/TestSupport.h"
#include "tests/doubles/MessageRecorder.h"

class DbTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        vora::resetServer();
    }
    void TearDown() override { vora::resetServer(); }

    VORA* open(const QString& fileName = QStringLiteral("test.SQLite")) {
        return Database(
            {.engine = QStringLiteral("SQLite"), .fileName = fileName, .path = dir.path()});
    }
    static sqlite3* handle() {
        auto* connection = dynamic_cast<SqliteConnection*>(VORA_SERVER()->_oDbConnection_.get());
        return connection ? connection->handle() : nullptr;
    }
    static Value run(const QString& statement) { return VORA_SERVER()->QueryExecute(statement); }
    // The first cell of the first row of a SELECT.
    static Value scalar(const QString& statement) {
        const Value rows = run(statement);
        if (rows.toList().isEmpty() || rows.toList().first().toList().isEmpty()) {
            return Value();
        }
        return rows.toList().first().toList().first();
    }
    QString filePath(const QString& name) const { return QDir(dir.path()).filePath(name); }

    QTemporaryDir dir;
    platform::MessageRecorder boxes;
    platform::ProgramEndRecorder ends;
};
