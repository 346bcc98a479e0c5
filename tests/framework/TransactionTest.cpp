// Transactions and new codes on both engines: a scope left without a commit
// stores nothing, a commit keeps, transactions do not nest, a commit that
// fails says so and leaves the connection usable, and an insert's new code
// comes from the engine without a second statement.

#include <functional>
#include <type_traits>

#include "framework/MysqlConnection.h"
#include "framework/SqlValue.h"
#include "framework/Transaction.h"
#include "tests/framework/EngineFixture.h"

namespace {

// A connection owns its engine handle: it moves, it is never copied.
template <typename Connection>
constexpr bool kMoveOnly =
    std::is_nothrow_move_constructible_v<Connection> && !std::is_copy_constructible_v<Connection> &&
    !std::is_copy_assignable_v<Connection>;
static_assert(kMoveOnly<SqliteConnection> && kMoveOnly<MysqlConnection>);
static_assert(!std::is_copy_constructible_v<Transaction>);

class TransactionTest : public EngineTestBase, public ::testing::WithParamInterface<EngineCase> {
protected:
    TransactionTest() : EngineTestBase(GetParam().engine) {}

    void SetUp() override {
        EngineTestBase::SetUp();
        ASSERT_NE(start(), nullptr);
        ASSERT_TRUE(run("create table T (N integer)").toBool());
        ASSERT_EQ(boxes.count(), 0);
    }

    static DbConnection& connection() { return *VORA_SERVER()->_oDbConnection_; }
    static qint64 rowsOfT() { return SQL2VALUE(scalar("SELECT COUNT(*) FROM T"), "N").toInt(); }
};

TEST_P(TransactionTest, AScopeLeftWithoutCommitStoresNothingAndACommitKeeps) {
    {
        Transaction transaction(connection());
        ASSERT_TRUE(transaction.active());
        EXPECT_TRUE(connection().inTransaction());
        ASSERT_TRUE(run("insert into T values (1)").toBool());
    }
    EXPECT_FALSE(connection().inTransaction());
    EXPECT_EQ(rowsOfT(), 0);

    {
        Transaction transaction(connection());
        ASSERT_TRUE(run("insert into T values (2)").toBool());
        // Nothing nests: the inner one begins nothing and cannot commit.
        Transaction inner(connection());
        EXPECT_FALSE(inner.active());
        EXPECT_FALSE(inner.commit());
        EXPECT_TRUE(connection().inTransaction());
        EXPECT_TRUE(transaction.commit());
        EXPECT_FALSE(transaction.active());
        EXPECT_FALSE(transaction.commit());  // once only
    }
    EXPECT_FALSE(connection().inTransaction());
    EXPECT_EQ(rowsOfT(), 1);
    EXPECT_EQ(boxes.count(), 0);
}

TEST_P(TransactionTest, AFailedCommitIsReportedAndLeavesTheConnectionUsable) {
    // What makes the commit fail: on SQLite a deferred foreign key that is
    // still broken at the commit; on MariaDB the server dropping the
    // connection within the transaction, after which the rest of it must not
    // run on a new session, outside any transaction.
    std::function<void()> breakIt;
    if (mariaDb()) {
        breakIt = [this] {
            const qint64 id = SQL2VALUE(scalar("SELECT CONNECTION_ID()"), "N").toInt();
            ASSERT_EQ(mariaDbServer().scalar(QStringLiteral("KILL CONNECTION %1").arg(id)), "");
            EXPECT_EQ(run("insert into T values (2)"), Value(false));
            EXPECT_EQ(run("insert into T values (3)"), Value(false));
        };
    } else {
        ASSERT_EQ(sqlite3_exec(handle(), "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        ASSERT_TRUE(run("create table P (Id integer primary key)").toBool());
        ASSERT_TRUE(run("create table C (Pid integer references P(Id) "
                        "deferrable initially deferred)")
                        .toBool());
        breakIt = [] { ASSERT_TRUE(run("insert into C values (5)").toBool()); };
    }
    {
        Transaction transaction(connection());
        ASSERT_TRUE(run("insert into T values (1)").toBool());
        breakIt();
        EXPECT_FALSE(transaction.commit());
        EXPECT_FALSE(transaction.active());
    }
    EXPECT_GE(boxes.count(), 1);
    EXPECT_FALSE(connection().inTransaction());
    boxes.clear();
    EXPECT_EQ(rowsOfT(), 0);
    EXPECT_TRUE(run("insert into T values (4)").toBool());
    EXPECT_EQ(rowsOfT(), 1);
    {
        Transaction transaction(connection());
        ASSERT_TRUE(transaction.active());
        ASSERT_TRUE(run("insert into T values (5)").toBool());
        EXPECT_TRUE(transaction.commit());
    }
    EXPECT_EQ(rowsOfT(), 2);
    EXPECT_EQ(boxes.count(), 0);
}

TEST_P(TransactionTest, AnInsertGivesItsNewCodeWithoutAnotherStatement) {
    ASSERT_TRUE(run(pick<QString>("create table A (Code integer primary key autoincrement, "
                                  "Name char(10) unique)",
                                  "create table A (Code integer primary key auto_increment, "
                                  "Name char(10) unique)"))
                    .toBool());
    ASSERT_TRUE(run("insert into A (Code, Name) values (40, 'first')").toBool());
    EXPECT_EQ(connection().lastInsertId(), 40);
    struct Case {
        const char* statement;
        const char* newName;  // the row whose code it gives; null: the code before
    };
    const Case cases[] = {
        {"insert into A (Name) values ('second')", "second"},
        {"insert into A (Name) values ('third')", "third"},
        {"update A set Name = 'first!' where Name = 'first'", nullptr},
        {"insert into A (Name) values ('second')", nullptr},  // refused: not unique
        {"SELECT Code FROM A", nullptr},
    };
    qint64 before = connection().lastInsertId();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        QStringList sent;
        auto previous = vora::setStatementObserver([&](const QString& s) { sent << s; });
        run(c.statement);
        vora::setStatementObserver(previous);
        const qint64 code = connection().lastInsertId();
        EXPECT_EQ(sent.size(), 1);
        if (c.newName) {
            EXPECT_EQ(code, SQL2VALUE(scalar(QStringLiteral("SELECT Code FROM A WHERE Name = '%1'")
                                                 .arg(QLatin1String(c.newName))),
                                      "N")
                                .toInt());
            EXPECT_GT(code, before);
        } else {
            EXPECT_EQ(code, before);
        }
        before = code;
    }
    EXPECT_EQ(boxes.count(), 1);  // the refused insert's
}

INSTANTIATE_TEST_SUITE_P(Engines, TransactionTest,
                         ::testing::Values(EngineCase{"SQLite", Engine::SQLite},
                                           EngineCase{"MariaDB", Engine::MariaDB}),
                         [](const ::testing::TestParamInfo<EngineCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
