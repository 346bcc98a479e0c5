// A statement still running after a moment offers Cancel, and Cancel stops
// it on both engines: a read gives no rows and no box, a write stores
// nothing, the rest of the user's action ends at once, and the connection
// works afterwards.

#include <QElapsedTimer>

#include "framework/QueryLayer.h"
#include "framework/SqlValue.h"
#include "tests/doubles/CancellingProgress.h"
#include "tests/framework/EngineFixture.h"

namespace {

// Long enough that only a stop ends it within the test: minutes of work.
const QString kSlowSqliteRows = QStringLiteral(
    "WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 2000000000) ");
// The server's sequence tables: a cross join of 10^12 rows.
const QString kSlowMariaDbRows =
    QStringLiteral("FROM seq_1_to_1000000 a, seq_1_to_1000000 b");
// Far below the minutes the statements would take, far above a stop's
// round trip.
constexpr qint64 kWithinAMomentMs = 5000;

class CancelTest : public EngineTestBase, public ::testing::WithParamInterface<EngineCase> {
protected:
    CancelTest() : EngineTestBase(GetParam().engine) {}

    void SetUp() override {
        EngineTestBase::SetUp();
        ASSERT_NE(start(), nullptr);
        ASSERT_TRUE(run("create table T (N integer)").toBool());
    }

    QString slowRead() const {
        return pick(QStringLiteral("SELECT count(*) FROM (") + kSlowSqliteRows +
                        QStringLiteral("SELECT n FROM c)"),
                    QStringLiteral("SELECT COUNT(*) ") + kSlowMariaDbRows);
    }
    QString slowWrite() const {
        return pick(QStringLiteral("INSERT INTO T ") + kSlowSqliteRows +
                        QStringLiteral("SELECT n FROM c"),
                    QStringLiteral("INSERT INTO T SELECT a.seq ") + kSlowMariaDbRows);
    }
    static qint64 rowsOfT() { return SQL2VALUE(scalar("SELECT COUNT(*) FROM T"), "N").toInt(); }
};

TEST_P(CancelTest, CancelStopsASlowReadQuietlyAndTheConnectionWorksAfterwards) {
    platform::CancellingProgress progress;
    QElapsedTimer whole;
    whole.start();
    const Value rows = run(slowRead());
    ASSERT_TRUE(progress.cancelledAt.isValid());
    EXPECT_LT(progress.cancelledAt.elapsed(), kWithinAMomentMs);
    EXPECT_TRUE(rows.isNull());
    EXPECT_EQ(boxes.count(), 0);
    ASSERT_EQ(progress.tasks.size(), 1);
    EXPECT_TRUE(progress.tasks.first().cancellable);
    EXPECT_EQ(progress.tasks.first().title, "Please wait");
    EXPECT_EQ(progress.tasks.first().text, "Reading the catalogue...");
    EXPECT_TRUE(progress.tasks.first().ended);
    // The box began after about a second, and Cancel ended the wait.
    EXPECT_GE(whole.elapsed(), 1000);
    EXPECT_LT(whole.elapsed(), kWithinAMomentMs);

    EXPECT_FALSE(VORA_SERVER()->_oDbConnection_->inTransaction());
    EXPECT_EQ(SQL2VALUE(scalar("SELECT 6 * 7"), "N").toInt(), 42);
    EXPECT_TRUE(run("insert into T values (1)").toBool());
    EXPECT_EQ(rowsOfT(), 1);
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(progress.tasks.size(), 1);  // quick statements never begin one
}

TEST_P(CancelTest, ACancelledWriteStoresNothingAndSaysItFailed) {
    platform::CancellingProgress progress;
    EXPECT_EQ(run(slowWrite()), Value(false));
    ASSERT_TRUE(progress.cancelledAt.isValid());
    EXPECT_LT(progress.cancelledAt.elapsed(), kWithinAMomentMs);
    ASSERT_EQ(progress.tasks.size(), 1);
    EXPECT_EQ(progress.tasks.first().text, "Writing to the catalogue...");
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(rowsOfT(), 0);
    EXPECT_TRUE(run("insert into T values (2)").toBool());
    EXPECT_EQ(rowsOfT(), 1);
}

TEST_P(CancelTest, TheRestOfACancelledActionEndsAtOnceWithoutReachingTheEngine) {
    platform::CancellingProgress progress;
    QStringList sent;
    const ScopedInstall observer(vora::setStatementObserver,
                                 vora::StatementObserver([&](const QString& s) { sent << s; }));
    {
        vora::CancelScope outer;
        {
            vora::CancelScope action;
            EXPECT_TRUE(run(slowRead()).isNull());
            EXPECT_TRUE(action.cancelled());
            EXPECT_TRUE(run("SELECT 1").isNull());
            EXPECT_EQ(run("insert into T values (3)"), Value(false));
        }
        EXPECT_TRUE(outer.cancelled());
    }
    EXPECT_EQ(sent.size(), 1);
    // Outside the cancelled action, statements run again.
    vora::CancelScope next;
    EXPECT_EQ(SQL2VALUE(scalar("SELECT 1"), "N").toInt(), 1);
    EXPECT_FALSE(next.cancelled());
    EXPECT_EQ(rowsOfT(), 0);
    EXPECT_EQ(boxes.count(), 0);
}

// A read handed out row by row (an export, a listing) is watched too:
// waiting for its first row it offers Cancel, which stops it quietly and
// ends the user's action.
TEST_P(CancelTest, AStreamedReadWaitingForItsFirstRowCanBeCancelled) {
    platform::CancellingProgress progress;
    vora::CancelScope action;
    int rows = 0;
    EXPECT_EQ(VORA_SELECTEACH(VORA_SERVER(), slowRead(),
                              [&](const ValueList&) {
                                  ++rows;
                                  return true;
                              }),
              DbConnection::ReadOutcome::Stopped);
    ASSERT_TRUE(progress.cancelledAt.isValid());
    EXPECT_LT(progress.cancelledAt.elapsed(), kWithinAMomentMs);
    EXPECT_EQ(rows, 0);
    EXPECT_TRUE(action.cancelled());
    ASSERT_EQ(progress.tasks.size(), 1);
    EXPECT_EQ(progress.tasks.first().text, "Reading the catalogue...");
    EXPECT_EQ(boxes.count(), 0);
    vora::CancelScope next;
    EXPECT_EQ(SQL2VALUE(scalar("SELECT 6 * 7"), "N").toInt(), 42);
    EXPECT_EQ(boxes.count(), 0);
}

TEST_P(CancelTest, AStatementLeftToRunKeepsItsResult) {
    // Never cancelled: the box is offered and the statement ends as usual.
    // The count runs well past the moment before the box on a fast, idle
    // machine too.
    platform::CancellingProgress progress(-1);
    const QString counted =
        pick(QStringLiteral("SELECT count(*) FROM (WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL "
                            "SELECT n + 1 FROM c WHERE n < 25000000) SELECT n FROM c)"),
             QStringLiteral("SELECT SLEEP(1.5) + 25000000"));
    EXPECT_EQ(SQL2VALUE(scalar(counted), "N").toInt(), 25000000);
    ASSERT_EQ(progress.tasks.size(), 1);
    EXPECT_GT(progress.tasks.first().pulses, 0);
    EXPECT_TRUE(progress.tasks.first().ended);
    EXPECT_EQ(boxes.count(), 0);
}

TEST_P(CancelTest, AStreamedReadStoppedEarlyEndsThereAndTheConnectionWorksAfterwards) {
    // A million wide rows: read to their end, about a hundred megabytes.
    const QString million =
        pick(QStringLiteral("WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c "
                            "WHERE n < 1000000) SELECT n, printf('%.100c', 'x') FROM c"),
             QStringLiteral("SELECT seq, REPEAT('x', 100) FROM seq_1_to_1000000"));
    const auto rowsSent = [] {
        return SQL2VALUE(scalar("SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS "
                                "WHERE VARIABLE_NAME = 'ROWS_SENT'"),
                         "N")
            .toInt();
    };
    const qint64 sentBefore = mariaDb() ? rowsSent() : 0;
    for (int stopAt : {1, 1000}) {
        SCOPED_TRACE(stopAt);
        int seen = 0;
        EXPECT_EQ(VORA_SELECTEACH(VORA_SERVER(), million,
                                  [&](const ValueList& row) {
                                      EXPECT_EQ(SQL2VALUE(row.value(0), "N").toInt(), ++seen);
                                      return seen < stopAt;
                                  }),
                  DbConnection::ReadOutcome::Stopped);
        EXPECT_EQ(seen, stopAt);
        EXPECT_EQ(SQL2VALUE(scalar("SELECT 6 * 7"), "N").toInt(), 42);
        EXPECT_TRUE(run("insert into T values (4)").toBool());
    }
    if (mariaDb()) {
        // The server stopped sending: far fewer than the million rows of
        // each read (counted with the statements in between).
        EXPECT_LT(rowsSent() - sentBefore, 1000000);
    }
    EXPECT_EQ(rowsOfT(), 2);
    EXPECT_EQ(boxes.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, CancelTest,
                         ::testing::Values(EngineCase{"SQLite", Engine::SQLite},
                                           EngineCase{"MariaDB", Engine::MariaDB}),
                         [](const ::testing::TestParamInfo<EngineCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
