// A literal means the same text whatever mode the MariaDB server runs in,
// and a statement composed before the server came back in the other mode
// (with or without NO_BACKSLASH_ESCAPES) means the same text after: on the
// form's path (DB_OPERATION), the browse's search and Populate's lookups.
// A canary table's text must never reach a stored value.

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/Catalogue.h"
#include "app/Populate.h"
#include "browse/BrowseColumns.h"
#include "browse/BrowseFilter.h"
#include "browse/BrowseQuery.h"
#include "framework/EngineChoice.h"
#include "framework/SqlValue.h"
#include "framework/Vora.h"
#include "tests/PrivateMariaDb.h"
#include "tests/TempWorkingFolder.h"
#include "tests/app/GeneratedAudio.h"
#include "tests/doubles/MessageRecorder.h"

namespace {

const QString kCanary = "CANARY-7f3a";
const QString kServerModes =
    "STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_AUTO_CREATE_USER,NO_ENGINE_SUBSTITUTION";

QStringList modeOptions(bool plainBackslashes) {
    return {"--sql-mode=" + kServerModes + (plainBackslashes ? ",NO_BACKSLASH_ESCAPES" : "")};
}

// Escaped for one mode and read in the other, each ends its literal early:
// the canary would become the artist's photo (the form's two columns), or a
// second artist (Populate's one column), or the search would match others.
const QString kFormName = "\\', (SELECT GROUP_CONCAT(Canary_Text) FROM Canary)) -- x";
const QString kPopulateName = "\\'), ((SELECT GROUP_CONCAT(Canary_Text) FROM Canary)) -- x";
const QString kSearchedName = "\\' OR 1=1 OR Artist_Name <> '\\";

// Positions in the search combo's list of conditions.
constexpr int kContains = 2;
constexpr int kEqualTo = 3;

class LiteralModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(music.isValid());
        const QString error = mariaDb().start();
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    void TearDown() override {
        vora::setEngineChoice(std::nullopt);
        vora::resetServer();
        // The other tests of the process get the server as it was.
        const QString error = mariaDb().restart({});
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    }

    static PrivateMariaDb& mariaDb() { return PrivateMariaDb::shared(); }

    VORA* startCatalogue() {
        vora::resetServer();
        database = PrivateMariaDb::uniqueDatabaseName("literals");
        vora::setEngineChoice(EngineChoice{.engine = "MYSQL",
                                           .host = mariaDb().host(),
                                           .port = mariaDb().port(),
                                           .user = mariaDb().user(),
                                           .database = database,
                                           .password = mariaDb().password()});
        return MYDATABASE();
    }

    void restartIn(bool plainBackslashes) {
        const QString error = mariaDb().restart(modeOptions(plainBackslashes));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        ASSERT_EQ(mariaDb().scalar("SELECT @@GLOBAL.sql_mode").contains("NO_BACKSLASH_ESCAPES"),
                  plainBackslashes);
    }

    bool insertArtist(VORA_Table* artist, const QString& name) {
        DB_OPERATION("Start", artist);
        artist->Field("Artist_Name")->_xValue_ = Value(name);
        return DB_OPERATION("Insert", artist);
    }

    // Every stored column of the catalogue that holds the canary's text.
    QStringList canarySightings() const {
        QStringList sightings;
        const QList<QStringList> columns = mariaDb().query(
            "SELECT TABLE_NAME, COLUMN_NAME FROM information_schema.COLUMNS WHERE "
            "TABLE_SCHEMA = '" +
            database + "' AND TABLE_NAME <> 'Canary'");
        for (const QStringList& c : columns) {
            const QString found = mariaDb().scalar(
                QString("SELECT COUNT(*) FROM `%1`.`%2` WHERE CAST(`%3` AS CHAR) LIKE '%%4%'")
                    .arg(database, c[0], c[1], kCanary));
            if (found != "0") {
                sightings.append(c[0] + "." + c[1] + ": " + found);
            }
        }
        return sightings;
    }
    QStringList artistNames() const {
        QStringList names;
        for (const QStringList& row : mariaDb().query("SELECT Artist_Name FROM `" + database +
                                                      "`.Artist ORDER BY Artist_Code")) {
            names.append(row.value(0));
        }
        return names;
    }

    TempWorkingFolder dir;
    QTemporaryDir music;
    QString database;
    platform::MessageRecorder boxes;
    platform::ProgramEndRecorder ends;
};

TEST_F(LiteralModeTest, AStatementMeansTheSameTextAfterTheServerCameBackInTheOtherMode) {
    for (const bool plainFirst : {false, true}) {
        SCOPED_TRACE(plainFirst ? "started with NO_BACKSLASH_ESCAPES" : "started without it");
        restartIn(plainFirst);
        VORA* server = startCatalogue();
        ASSERT_NE(server, nullptr);
        ASSERT_TRUE(server->QueryExecute("CREATE TABLE Canary (Canary_Text text)").toBool());
        ASSERT_TRUE(
            server->QueryExecute("INSERT INTO Canary VALUES ('" + kCanary + "')").toBool());
        VORA_Table* artist = server->Get_oTable("Artist");
        ASSERT_TRUE(insertArtist(artist, kSearchedName));
        ASSERT_TRUE(insertArtist(artist, "Another"));

        // The search typed and the record filled in on this session...
        ASSERT_TRUE(setUpBrowseColumns(artist));
        const int nameField = int(artist->_Grid_aSearchField.indexOf("Artist_Name")) + 1;
        ASSERT_GT(nameField, 0);
        const QStringList filters = {
            composeFilter(artist, nameField, kEqualTo, Value(kSearchedName)),
            composeFilter(artist, nameField, kContains, Value(kSearchedName)),
        };
        DB_OPERATION("Start", artist);
        artist->Field("Artist_Name")->_xValue_ = Value(kFormName);

        // ...run after the server came back in the other mode, once the
        // first statement has found the old connection gone.
        restartIn(!plainFirst);
        server->QueryExecute("SELECT 1");
        boxes.clear();
        EXPECT_TRUE(DB_OPERATION("Insert", artist));
        for (const QString& filter : filters) {
            EXPECT_EQ(DOSELECT(artist, filter, true).toInt(), 1) << filter.toStdString();
        }
        EXPECT_EQ(boxes.count(), 0) << (boxes.count() ? boxes.last().text.toStdString() : "");

        // Populate: the server comes back in the first mode between two
        // files, in the middle of the run's transaction.  What the lost
        // session held is gone: the run stops and says so, and the next
        // run, which composes its literals on the new session, stores both.
        const QString folder = QDir(music.path()).filePath(plainFirst ? "one" : "two");
        QString error;
        ASSERT_TRUE(writeTone("flac", folder + "/a.flac", &error)) << error.toStdString();
        ASSERT_TRUE(writeTone("flac", folder + "/b.flac", &error)) << error.toStdString();
        ASSERT_TRUE(writeTags(folder + "/a.flac", {.title = "A", .artist = "Plain"}));
        ASSERT_TRUE(writeTags(folder + "/b.flac", {.title = "B", .artist = kPopulateName}));
        bool restarted = false;
        const PopulateSummary summary =
            POPULATE_FOLDER(folder, [&](int, int, const QString& file) {
                if (file.endsWith("b.flac") && !restarted) {
                    restarted = true;
                    restartIn(plainFirst);
                }
                return true;
            });
        EXPECT_TRUE(restarted);
        EXPECT_TRUE(summary.failed) << populateSummaryText(summary).toStdString();
        EXPECT_EQ(summary.added, 0);
        const PopulateSummary again = POPULATE_FOLDER(folder);
        EXPECT_FALSE(again.failed) << populateSummaryText(again).toStdString();
        EXPECT_EQ(again.added, 2);
        EXPECT_EQ(mariaDb().scalar("SELECT COUNT(*) FROM `" + database +
                                   "`.Music WHERE Artist_Code NOT IN (SELECT Artist_Code FROM `" +
                                   database + "`.Artist)"),
                  "0");

        EXPECT_EQ(canarySightings(), QStringList());
        const QStringList names = artistNames();
        for (const QString& name : {kSearchedName, kFormName, kPopulateName}) {
            EXPECT_EQ(names.count(name), 1) << name.toStdString() << " in\n"
                                            << names.join("\n").toStdString();
        }
        mariaDb().query("DROP DATABASE `" + database + "`");
    }
}

}  // namespace
