// Populate when the catalogue stops taking writes in the middle of a run:
// the disk fills up (SQLite, through a file system that refuses to grow the
// file), or the server dies (MariaDB, killed).  The run stops and says why,
// and "Added" is exactly what was committed.

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <functional>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "app/Populate.h"
#include "framework/Vora.h"
#include "support/ScopedInstall.h"
#include "tests/app/GeneratedAudio.h"
#include "tests/app/PopulateFixture.h"
#include "tests/framework/FullDiskVfs.h"

namespace {

// More than one transaction's worth, so that one is committed before the
// failure and rows of the next one are written but not committed.
constexpr int kFiles = kPopulateBatch + 120;
constexpr int kFailAt = kPopulateBatch + 75;

class PopulateFailureTest : public PopulateFixture {
protected:
    void SetUp() override {
        if (!mariaDb()) {
            disk.emplace();
        }
        startCatalogue("failure");
        ASSERT_NE(server, nullptr);
        for (int i = 0; i < kFiles; ++i) {
            QString error;
            ASSERT_TRUE(writeTone(
                "mp3", at(QStringLiteral("Many/%1.mp3").arg(i, 4, 10, QLatin1Char('0'))), &error))
                << error.toStdString();
        }
    }
    void TearDown() override {
        if (mariaDb() && !PrivateMariaDb::shared().running()) {
            PrivateMariaDb::shared().start();
        }
        PopulateFixture::TearDown();
        disk.reset();
    }

    // The catalogue stops taking writes.
    void breakCatalogue() {
        if (mariaDb()) {
            PrivateMariaDb::shared().kill();
        } else {
            disk->setFull(true);
        }
    }
    // And takes them again.
    void mendCatalogue() {
        if (mariaDb()) {
            const QString error = PrivateMariaDb::shared().start();
            ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        } else {
            disk->setFull(false);
        }
    }

    std::optional<FullDiskVfs> disk;
};

TEST_P(PopulateFailureTest, StopsAndCountsOnlyWhatWasCommitted) {
    bool broken = false;
    const PopulateSummary summary =
        POPULATE_FOLDER(root, [this, &broken](int done, int, const QString&) {
            if (done >= kFailAt && !broken) {
                broken = true;
                breakCatalogue();
            }
            return true;
        });
    mendCatalogue();
    const QString text = populateSummaryText(summary);
    EXPECT_TRUE(summary.failed) << text.toStdString();
    EXPECT_FALSE(summary.failure.isEmpty());
    EXPECT_TRUE(text.contains("Stopped after")) << text.toStdString();
    EXPECT_EQ(summary.found, kFiles);
    EXPECT_EQ(summary.added, count("Music")) << text.toStdString();
    EXPECT_EQ(summary.added, kPopulateBatch) << text.toStdString();
    expectConsistent();

    // The next run adds exactly the rest.
    boxes.clear();
    const PopulateSummary rest = POPULATE_FOLDER(root);
    EXPECT_FALSE(rest.failed) << populateSummaryText(rest).toStdString();
    EXPECT_EQ(rest.present, kPopulateBatch);
    EXPECT_EQ(rest.added, kFiles - kPopulateBatch);
    EXPECT_EQ(count("Music"), kFiles);
}

// A rescan that finds every file changed reads their rows a few hundred at a
// time; the server dies as it is asked for the second lot.  The first
// batch's updates stay, and are all that is counted; the next run updates
// the rest.  (A full disk never fails a read, and the stamps of files whose
// tags did not change fit in the pages the catalogue has: on the server only.)
using PopulateRescanFailureTest = PopulateFailureTest;

TEST_P(PopulateRescanFailureTest, StoppedWhileReadingTheChangedRowsCountsOnlyWhatWasCommitted) {
    ASSERT_FALSE(POPULATE_FOLDER(root).failed);
    for (int i = 0; i < kFiles; ++i) {
        QFile file(at(QStringLiteral("Many/%1.mp3").arg(i, 4, 10, QLatin1Char('0'))));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(60),
                                     QFileDevice::FileModificationTime));
    }
    int reads = 0;
    const PopulateSummary summary = [&] {
        ScopedInstall<vora::StatementObserver> observing(
            vora::setStatementObserver, [&](const QString& statement) {
                if (statement.startsWith("SELECT Music_Code,Music_Title") && ++reads == 2) {
                    breakCatalogue();
                }
            });
        return POPULATE_FOLDER(root);
    }();
    mendCatalogue();
    const QString text = populateSummaryText(summary);
    EXPECT_EQ(reads, 2);
    EXPECT_TRUE(summary.failed) << text.toStdString();
    EXPECT_EQ(summary.updated, kPopulateBatch) << text.toStdString();
    EXPECT_EQ(count("Music"), kFiles);

    boxes.clear();
    const PopulateSummary rest = POPULATE_FOLDER(root);
    EXPECT_FALSE(rest.failed) << populateSummaryText(rest).toStdString();
    EXPECT_EQ(rest.present, kPopulateBatch);
    EXPECT_EQ(rest.updated, kFiles - kPopulateBatch);
    expectConsistent();
}

// The server loses the session right after a batch was committed (the
// session ended by another, or the server restarted): nothing of the run
// was lost, so it goes on over a new connection, and every file is counted
// once and stored once.
// A catalogue file has no connection to lose: on the server only.
using PopulateReconnectTest = PopulateFailureTest;

TEST_P(PopulateReconnectTest, GoesOnAfterLosingTheConnectionBetweenBatches) {
    PrivateMariaDb& mariadb = PrivateMariaDb::shared();
    const struct {
        const char* what;
        std::function<void()> loseIt;
    } cases[] = {
        {"the session ended by another",
         [&] {
             const QStringList id = rows("SELECT CONNECTION_ID()");
             ASSERT_EQ(id.size(), 1);
             ASSERT_EQ(mariadb.scalar("KILL CONNECTION " + id.first()), "");
         }},
        {"the server restarted",
         [&] {
             const QString error = mariadb.restart({});
             ASSERT_TRUE(error.isEmpty()) << error.toStdString();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int lost = 0;
        const PopulateSummary summary =
            POPULATE_FOLDER(root, [&](int done, int, const QString&) {
                // Between the first batch's commit and the second's begin.
                if (done == kPopulateBatch && lost++ == 0) {
                    c.loseIt();
                }
                return true;
            });
        const QString text = populateSummaryText(summary);
        EXPECT_EQ(lost, 1);
        EXPECT_FALSE(summary.failed) << text.toStdString();
        EXPECT_EQ(summary.reconnected, 1);
        EXPECT_EQ(summary.added, kFiles) << text.toStdString();
        EXPECT_EQ(count("Music"), kFiles);
        EXPECT_EQ(rows("SELECT COUNT(*) FROM Music_File"), QStringList{QString::number(kFiles)});
        expectConsistent();
        exec("DELETE FROM Music");  // the next case starts from nothing
        exec("DELETE FROM Music_File");
    }
}

POPULATE_ENGINES(PopulateFailureTest);
const auto onTheServer = ::testing::Values("MariaDB");
const auto engineName = [](const ::testing::TestParamInfo<const char*>& param) {
    return std::string(param.param);
};
INSTANTIATE_TEST_SUITE_P(Engines, PopulateReconnectTest, onTheServer, engineName);
INSTANTIATE_TEST_SUITE_P(Engines, PopulateRescanFailureTest, onTheServer, engineName);

}  // namespace
