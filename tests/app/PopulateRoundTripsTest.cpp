// What Populate asks of the catalogue, counted through the statement
// observer on each engine: the walk is told before any statement, the known
// folders and their files come in one statement each however many folders
// the catalogue knows, a new name's code comes with its INSERT, and a rescan
// of an unchanged folder reads and writes nothing beyond those.

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/MusicFiles.h"
#include "app/Populate.h"
#include "app/PopulateRun.h"
#include "framework/SqlValue.h"
#include "support/ScopedInstall.h"
#include "tests/app/GeneratedAudio.h"
#include "tests/app/PopulateFixture.h"

namespace {

// Folders of the tree, each with two files of one artist.
const QStringList kFolders = {"A", "B/Inner", "C é", "D"};

class PopulateRoundTripsTest : public PopulateFixture {
protected:
    void SetUp() override {
        startCatalogue("roundtrips");
        ASSERT_NE(server, nullptr);
        QString error;
        ASSERT_TRUE(writeTone("mp3", at("tone.mp3"), &error)) << error.toStdString();
        for (const QString& folder : kFolders) {
            for (const QString name : {"1.mp3", "2.mp3"}) {
                const QString file = at(folder + "/" + name);
                ASSERT_TRUE(QDir().mkpath(folderOf(folder + "/" + name)));
                ASSERT_TRUE(QFile::copy(at("tone.mp3"), file));
                ASSERT_TRUE(writeTags(file, {.title = name, .artist = "By " + folder}));
            }
        }
        ASSERT_TRUE(QFile::remove(at("tone.mp3")));
        // Many folders known already, elsewhere and under this one.
        QStringList paths;
        for (int i = 0; i < 300; ++i) {
            paths.append("(" + C2SQL(Value(QStringLiteral("/elsewhere/%1").arg(i)), "B") + ")");
            paths.append("(" + C2SQL(Value(at(QStringLiteral("Empty %1").arg(i))), "B") + ")");
        }
        exec("INSERT INTO Path(Path_Name) VALUES " + paths.join(","));
    }

    // The statements of a run, and where the walk and the files began.
    struct Observed {
        PopulateSummary summary;
        QStringList statements;
        QList<int> atWalk;        // statements sent when each walk report came
        int atFirstFile = -1;     // and when the first file's progress came
        int walkFolders = 0;      // as last reported
    };
    Observed observe(const std::function<bool(int folders)>& walkAnswer = {}) {
        Observed seen;
        ScopedInstall observing(vora::setStatementObserver,
                                [&](const QString& s) { seen.statements << s; });
        seen.summary = POPULATE_FOLDER(
            root,
            [&](int, int, const QString&) {
                if (seen.atFirstFile < 0) {
                    seen.atFirstFile = int(seen.statements.size());
                }
                return true;
            },
            [&](int folders, int, const QString&) {
                seen.atWalk.append(int(seen.statements.size()));
                seen.walkFolders = folders;
                return !walkAnswer || walkAnswer(folders);
            });
        return seen;
    }
    static int countWith(const QStringList& statements, const QString& part) {
        int n = 0;
        for (const QString& s : statements) {
            n += s.contains(part) ? 1 : 0;
        }
        return n;
    }
};

TEST_P(PopulateRoundTripsTest, TheWalkComesFirstAndEachNewNameCostsOneStatement) {
    const Observed first = observe();
    EXPECT_EQ(first.summary.added, 8) << populateSummaryText(first.summary).toStdString();
    EXPECT_EQ(boxes.count(), 0);
    // Every folder is told before anything is asked of the catalogue, and
    // the walk's figures stay alive while the known files are read (SQLite
    // calls back while a statement runs).
    EXPECT_EQ(first.walkFolders, 6);  // the root, A, B, B/Inner, C é, D
    ASSERT_GE(first.atWalk.size(), 6);
    EXPECT_EQ(first.atWalk[5], 0);
    for (const int sent : first.atWalk) {
        EXPECT_LE(sent, 3);
    }
    if (!mariaDb()) {
        EXPECT_GT(first.atWalk.last(), 0);
    }
    // Then the stamps' table, the known folders and their files, in one
    // statement each however many folders there are.
    ASSERT_EQ(first.atFirstFile, 3) << first.statements.join("\n").toStdString();
    EXPECT_TRUE(first.statements[0].startsWith("CREATE TABLE IF NOT EXISTS Music_File"));
    EXPECT_TRUE(first.statements[1].startsWith("SELECT Path.Path_Code, Path.Path_Name FROM Path"));
    EXPECT_TRUE(first.statements[2].startsWith("SELECT Music.Path_Code"));
    // A new artist or folder: its INSERT, never a look-up of the code after it.
    EXPECT_EQ(countWith(first.statements, "INSERT INTO Artist"), 4);
    EXPECT_EQ(countWith(first.statements, "INSERT INTO Path"), 4);
    EXPECT_EQ(countWith(first.statements, "Artist_Name="), 0);
    EXPECT_EQ(countWith(first.statements, "Path_Name="), 0);
    EXPECT_EQ(rows("SELECT Artist_Name, Path_Name, Filename FROM Music JOIN Artist ON "
                   "Music.Artist_Code = Artist.Artist_Code JOIN Path ON Music.Path_Code = "
                   "Path.Path_Code WHERE Filename = '1.mp3' ORDER BY Path_Name"),
              QStringList({"By A|" + folderOf("A/x") + "|1.mp3",
                           "By B/Inner|" + folderOf("B/Inner/x") + "|1.mp3",
                           "By C é|" + folderOf("C é/x") + "|1.mp3",
                           "By D|" + folderOf("D/x") + "|1.mp3"}));
    expectConsistent();
    if (!mariaDb()) {
        // The songs stored are folded for the searches within the run.
        EXPECT_EQ(rows("SELECT COUNT(*) FROM Music_Key WHERE Stale IS NOT NULL"), QStringList{"0"});
    }

    // Nothing changed: the known files are all it reads, and nothing is written.
    const Observed again = observe();
    EXPECT_EQ(again.summary.present, 8);
    EXPECT_EQ(again.summary.added + again.summary.updated, 0);
    EXPECT_EQ(again.statements.size(), 3) << again.statements.join("\n").toStdString();
    EXPECT_TRUE(again.summary.missing.isEmpty());

    // Files catalogued before their stamps were kept are taken as they are
    // now: present, not read again, and stamped for the next run.
    exec("DELETE FROM Music_File");
    const Observed unstamped = observe();
    EXPECT_EQ(unstamped.summary.present, 8);
    EXPECT_EQ(unstamped.summary.updated, 0);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Music_File"), QStringList{"8"});
    EXPECT_EQ(observe().statements.size(), 3);
}

// A name stored since the run read the names (by another user, or the same
// name to the server's own comparison) is refused by its unique index: that
// row is used, the refusal is no failure.
TEST_P(PopulateRoundTripsTest, ANameStoredMeanwhileIsTakenAsItIs) {
    bool stored = false;
    const PopulateSummary summary =
        POPULATE_FOLDER(root, [&](int done, int, const QString&) {
            if (done == 1 && !stored) {
                stored = true;
                exec("INSERT INTO Artist(Artist_Name) VALUES ('By B/Inner')");
                exec("INSERT INTO Path(Path_Name) VALUES (" + C2SQL(Value(folderOf("B/Inner/x")), "B") +
                     ")");
            }
            return true;
        });
    EXPECT_FALSE(summary.failed) << summary.failure.toStdString();
    EXPECT_EQ(summary.added, 8);
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Artist WHERE Artist_Name = 'By B/Inner'"),
              QStringList{"1"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Music JOIN Artist ON Music.Artist_Code = "
                   "Artist.Artist_Code JOIN Path ON Music.Path_Code = Path.Path_Code WHERE "
                   "Artist_Name = 'By B/Inner' AND Path_Name = " +
                   C2SQL(Value(folderOf("B/Inner/x")), "B")),
              QStringList{"2"});
    expectConsistent();
}

// Stopped while the folder is walked: nothing is asked of the catalogue.
TEST_P(PopulateRoundTripsTest, ACancelDuringTheWalkSendsNoStatement) {
    const Observed seen = observe([](int folders) { return folders < 3; });
    EXPECT_TRUE(seen.summary.cancelled);
    EXPECT_EQ(seen.walkFolders, 3);
    EXPECT_EQ(seen.atFirstFile, -1);
    EXPECT_TRUE(seen.statements.isEmpty()) << seen.statements.join("\n").toStdString();
    EXPECT_EQ(count("Music"), 0);
}

// Stopped while the known files of a large catalogue are read, at the first
// sign of life after the walk: nothing is written, nothing counted, no
// catalogued file reported missing.
TEST_P(PopulateRoundTripsTest, ACancelWhileTheKnownFilesAreReadChangesNothing) {
    ASSERT_EQ(observe().summary.added, 8);
    // Files catalogued by an earlier run in a folder that is gone now.
    const QString gone = C2SQL(Value(at("Gone")), "B");
    exec("INSERT INTO Path(Path_Name) VALUES (" + gone + ")");
    const QString code = rows("SELECT Path_Code FROM Path WHERE Path_Name = " + gone).value(0);
    QStringList known;
    for (int i = 0; i < 3000; ++i) {
        known.append(QString("('Known %1', 0, 1, 0, 0, 1, 1, %2, 'k%1.mp3', '2020-01-01')")
                         .arg(i)
                         .arg(code));
    }
    exec("INSERT INTO Music(Music_Title, Artist_Code, My_Rating, Genre_Code, Album_Code, "
         "FileType, Quality, Path_Code, Filename, Date_Registration) VALUES " +
         known.join(","));
    const QString catalogue = "SELECT COUNT(*), SUM(Music_Code), MAX(Music_Code) FROM Music";
    const QStringList before = rows(catalogue);
    const QStringList stamps = rows("SELECT Music_Code, File_Size, File_Time FROM Music_File ORDER BY Music_Code");

    int sent = 0;
    int answered = 0;
    const ScopedInstall observing(vora::setStatementObserver, [&](const QString&) { ++sent; });
    const PopulateSummary summary =
        POPULATE_FOLDER(root, {}, [&](int, int, const QString&) {
            answered += sent > 0 ? 1 : 0;
            return sent == 0;  // goes on through the walk only
        });
    EXPECT_TRUE(summary.cancelled);
    EXPECT_FALSE(summary.failed) << summary.failure.toStdString();
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(summary.added + summary.present + summary.updated + summary.skipped, 0);
    EXPECT_TRUE(summary.missing.isEmpty());
    EXPECT_LE(sent, 3);  // the stamps' table, the folders, their files
    EXPECT_EQ(rows(catalogue), before);
    EXPECT_EQ(rows("SELECT Music_Code, File_Size, File_Time FROM Music_File ORDER BY Music_Code"), stamps);
    EXPECT_EQ(boxes.count(), 0);
}

POPULATE_ENGINES(PopulateRoundTripsTest);

// A file's path from its folder's, as a missing file is reported: the root
// of the file system ends in its separator already.
TEST(PopulatePathTest, AFileIsNamedUnderItsFolderWithOneSeparator) {
    const struct {
        const char* folder;
        const char* name;
        const char* path;
    } cases[] = {
        {"/", "a.mp3", "/a.mp3"},
        {"/music", "a.mp3", "/music/a.mp3"},
        {"/music/B ", " é .mp3", "/music/B / é .mp3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pathIn(c.folder, c.name), QString(c.path)) << c.folder;
    }
}

// The walk compares the names' bytes: it takes the files the types name
// (their case folded as QString folds it) and gives them in the order of
// their paths as QString orders them, which is not the bytes' order beyond
// U+E000.
TEST(PopulateWalkTest, TheFilesAreTheAudioOnesInTheOrderOfTheirPaths) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QStringList folders = {"", "x/", QString::fromUtf8("x\uE000/"),
                                 QString::fromUtf8("x\U0001F3B5/")};
    const QStringList names = {
        "x.mp3", "X.MP3", QString::fromUtf8("x\uE000.mp3"), QString::fromUtf8("x\U0001F3B5.mp3"),
        QString::fromUtf8("x\uFF21.mp3"), "y.Opus", QString::fromUtf8("y.opu\u017F"),
        QString::fromUtf8("y.\u00C9"), "y.txt", "y.mp3.bak", ".mp3", "noext",
        QString::fromUtf8("z\u00E9.flac"), QString::fromUtf8("ze\u0301.flac")};
    QStringList expected;
    for (const QString& folder : folders) {
        ASSERT_TRUE(QDir().mkpath(root.filePath(folder)));
        for (const QString& name : names) {
            const QString path = root.filePath(folder + name);
            ASSERT_TRUE(QFile(path).open(QIODevice::WriteOnly)) << path.toStdString();
            if (musicFileType(name) > 0) {
                expected.append(QDir::cleanPath(path));
            }
        }
    }
    std::sort(expected.begin(), expected.end());
    const MusicWalk walk = walkMusicFiles(root.path());
    QStringList found;
    for (const WalkRun& run : walk.runs) {
        for (qsizetype i = 0; i < run.size(); ++i) {
            found.append(run.pathOf(i));
            EXPECT_EQ(run.stampOf(i).size, 0);
        }
    }
    EXPECT_EQ(found, expected);
    EXPECT_EQ(walk.files, expected.size());
    EXPECT_EQ(walk.folders, folders.size());
    EXPECT_TRUE(walk.unnamable.isEmpty());
}

}  // namespace
