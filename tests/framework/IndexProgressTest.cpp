// The progress box around index creation, seen through a recording sink.

#include <QList>

#include "platform/Progress.h"
#include "support/ScopedInstall.h"
#include "tests/framework/DbFixture.h"

namespace {

// Keeps every task in order; installed for its own lifetime.
class ProgressLog final : public platform::ProgressSink {
public:
    // What one begin-to-end run reported; a task still open has ended at false.
    struct Task {
        QString title;
        QString text;
        int steps = 0;
        QList<int> advances;
        int pulses = 0;
        bool ended = false;
    };

    ProgressLog() = default;
    ProgressLog(const ProgressLog&) = delete;
    ProgressLog& operator=(const ProgressLog&) = delete;

    void begin(const QString& title, const QString& text, int steps) override {
        // The other calls write to the last task, so begin has to come before them; on an empty
        // list last() has no element to return.
        tasks.append(Task{title, text, steps, {}, 0, false});
    }
    void advance(int done) override { tasks.last().advances.append(done); }
    void pulse() override { ++tasks.last().pulses; }
    void end() override { tasks.last().ended = true; }

    QList<Task> tasks;

private:
    // Declared after tasks, so it is built after the list and destroyed before it: the list exists
    // for as long as the sink is installed.
    ScopedInstall<platform::ProgressSink*> installed_{platform::setProgressSink, this};
};

class IndexProgressTest : public DbTest {
protected:
    VORA* server = nullptr;
    void SetUp() override {
        DbTest::SetUp();
        server = open();
        ASSERT_NE(server, nullptr);
    }
    void declareNamed(const QString& tableName) {
        server->Add_Table({.tableName = tableName});
        VORA_Table* t = server->GetLast_oTable();
        t->Add_Field({.name = "Code", .type = "INTEGER", .primaryKey = true});
        t->Add_Field({.name = "Name", .type = "CHAR", .len = 20});
    }
};

TEST_F(IndexProgressTest, OneTaskPerTableWithIndexesAdvancedPerIndexAndEndedEvenAfterAFailure) {
    ProgressLog log;
    declareNamed("Plain");
    server->Create_Table();
    EXPECT_TRUE(log.tasks.isEmpty());  // nothing to prepare, nothing to show

    declareNamed("Person");
    server->Add_Index_Table("I_Name", "Name", true);
    server->Add_Index_Table("I_Missing", "Nope", false);  // the engine refuses it
    server->Add_Index_Table("I_Both", QStringList{"Name", "Code"}, false);
    server->Create_Table();

    ASSERT_EQ(log.tasks.size(), 1);
    const ProgressLog::Task& task = log.tasks.first();
    EXPECT_EQ(task.title, "Please wait");
    EXPECT_EQ(task.text, "Preparing the indexes of the table Person...");
    EXPECT_EQ(task.steps, 3);
    // The refused second index still counts as a step, so the bar reaches 3 of 3.
    EXPECT_EQ(task.advances, (QList<int>{1, 2, 3}));
    EXPECT_TRUE(task.ended);
    // The one box is for the refused index; the indexes before and after it raise none.
    EXPECT_EQ(boxes.count(), 1);
}

TEST_F(IndexProgressTest, ALongIndexBuildPulsesAndLeavesNoHandlerBehind) {
    run("create table Big (Code integer primary key, Name char(20))");
    // Filled before the table is declared, so the index is built over 300000 existing rows. 7919
    // shares no factor with 300000, so the names are all different and out of order: i = 1 gives
    // 7919, i = 38 gives 300922 % 300000 = 922.
    run("insert into Big (Code, Name) with recursive n(i) as (select 1 union all select i + 1 "
        "from n where i < 300000) select i, printf('name %d', (i * 7919) % 300000) from n");
    ProgressLog log;
    declareNamed("Big");
    server->Add_Index_Table("I_Big_Name", "Name", false);
    server->Create_Table();
    ASSERT_EQ(log.tasks.size(), 1);
    EXPECT_GE(log.tasks.first().pulses, 1);
    EXPECT_TRUE(log.tasks.first().ended);

    // The task is over: a heavy statement now must not reach it.
    const int pulses = log.tasks.first().pulses;
    // The pattern starts with a wildcard, so no index can narrow the search and SQLite visits
    // every row. A handler left installed would have plenty of time to pulse. The count itself
    // comes back as one row.
    EXPECT_EQ(run("SELECT count(*) FROM Big WHERE Name LIKE '%9%'").toList().size(), 1);
    EXPECT_EQ(log.tasks.first().pulses, pulses);
    EXPECT_EQ(boxes.count(), 0);
}

}  // namespace
