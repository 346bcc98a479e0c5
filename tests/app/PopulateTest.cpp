// Populate on a folder tree of real audio files made by the test (nested
// folders, a name with spaces, accents and quotes, an embedded cover, a file
// without tags, a corrupt one, a text file named .mp3), on each engine: the
// rows it writes, the rows it reuses, a second run, a cancelled run; then
// the Populate button of the main window with its folder dialog, progress
// window and summary box.

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <functional>

#include <gtest/gtest.h>

#include "app/Catalogue.h"
#include "app/CatalogueCallbacks.h"
#include "app/MainWindow.h"
#include "app/Populate.h"
#include "app/PopulateWindow.h"
#include "browse/BrowseWindow.h"
#include "framework/EngineChoice.h"
#include "framework/SqlValue.h"
#include "framework/Vora.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Windows.h"
#include "platform/WindowGuard.h"
#include "tests/PrivateMariaDb.h"
#include "tests/TempWorkingFolder.h"
#include "tests/TestSupport.h"
#include "tests/WindowSteps.h"
#include "tests/app/GeneratedAudio.h"
#include "tests/app/PopulateFixture.h"
#include "tests/doubles/DialogRecorder.h"
#include "tests/doubles/MessageRecorder.h"

namespace {

// The progress window lets events through between two files only: a step
// waiting for a window looks at every pass of the event loop.
constexpr int kEveryPass = 0;

const QByteArray kRed = pngPicture(0xffcc2020);
const QByteArray kBlue = pngPicture(0xff2020cc);
const QString kQuoted = QStringLiteral("Jazz/Café \"Élan\" d'été");

// The tree every test populates: what is written, and what each file
// becomes.  Sorted by path, as Populate walks it.
struct MusicFile {
    QString path;    // under the music folder
    QString format;  // what writeTone makes
    TestTags tags;
    bool writeTagsToo = true;
};

QList<MusicFile> musicTree() {
    return {
        {kQuoted + "/03 Trois.ogg",
         "ogg",
         {.title = "Trois",
          .artist = "Élise",
          .album = "Été",
          .genre = "Jazz",
          .year = 2020,
          .track = 3}},
        {kQuoted + "/Sans tags.opus", "opus", {}, false},
        {"Other/04 Four.m4a",
         "m4a",
         {.title = "Four",
          .artist = "BAND ONE",
          .album = "Singles",
          .genre = "Pop",
          .year = 2001,
          .track = 4}},
        {"Other/05 Five.WMA",
         "wma",
         {.title = "Five",
          .artist = "Other Artist",
          .album = "Singles",
          .genre = "pop ",
          .comment = "live \"take\"",
          .year = 2005,
          .track = 5}},
        {"Rock/Band One/01 First.mp3",
         "mp3",
         {.title = "First Song",
          .artist = "Band One",
          .album = "Debut",
          .genre = "Rock",
          .composer = "Ann Writer",
          .comment = "great take",
          .year = 1999,
          .track = 1,
          .cover = kRed}},
        {"Rock/Band One/02 Second.flac",
         "flac",
         {.title = "Second Song",
          .artist = "  band ONE ",
          .album = "DEBUT",
          .genre = "rock ",
          .year = 1850,
          .track = 2,
          .cover = kBlue}},
        {"mono.wav", "mono.wav", {}, false},
    };
}

class PopulateTest : public PopulateFixture {
protected:
    void SetUp() override {
        startCatalogue("populate");
        ASSERT_NE(server, nullptr);
        for (const MusicFile& f : musicTree()) {
            QString error;
            ASSERT_TRUE(writeTone(f.format, at(f.path), &error)) << error.toStdString();
            if (f.writeTagsToo) {
                ASSERT_TRUE(writeTags(at(f.path), f.tags)) << f.path.toStdString();
            }
        }
        // A flac cut short, a text file with an audio name, and a file that
        // is not looked at.
        QFile flac(at("Rock/Band One/02 Second.flac"));
        ASSERT_TRUE(flac.open(QIODevice::ReadOnly));
        ASSERT_TRUE(writeBytes(at("Rock/broken.flac"), flac.read(60)));
        ASSERT_TRUE(writeBytes(at("notes.mp3"), "These are my notes, not a song.\n"));
        ASSERT_TRUE(writeBytes(at("Rock/readme.txt"), "read me\n"));
    }
};

// The whole tree on a catalogue that already knows one artist, one genre and
// one folder (in other letter cases and blanks for the names): exactly the
// expected rows, the known ones reused, the cover on its album; a second run
// adds nothing.
TEST_P(PopulateTest, FillsTheCatalogueAndReusesWhatItKnows) {
    exec("INSERT INTO Artist(Artist_Name) VALUES ('BAND ONE ')");
    exec("INSERT INTO Genre(Genre_Name) VALUES ('POP')");
    exec("INSERT INTO Path(Path_Name) VALUES (" + C2SQL(Value(folderOf("Other/x")), "B") + ")");

    QStringList seen;
    const PopulateSummary first = POPULATE_FOLDER(root, [&](int done, int found, const QString& f) {
        seen.append(QStringLiteral("%1/%2 %3")
                        .arg(done)
                        .arg(found)
                        .arg(QDir(root).relativeFilePath(f.isEmpty() ? root : f)));
        return true;
    });
    EXPECT_EQ(first.found, 9);
    EXPECT_EQ(first.added, 7);
    EXPECT_EQ(first.present, 0);
    EXPECT_EQ(first.skipped, 2);
    EXPECT_FALSE(first.cancelled);
    EXPECT_FALSE(first.failed);
    EXPECT_EQ(first.reasons(), QStringList({"broken.flac: not an audio file that can be read",
                                            "notes.mp3: no audio found in it"}));
    ASSERT_EQ(seen.size(), 10);
    EXPECT_EQ(seen.first(), "0/9 " + kQuoted + "/03 Trois.ogg");
    EXPECT_EQ(seen[6], "6/9 Rock/broken.flac");
    EXPECT_EQ(seen.last(), "9/9 .");
    EXPECT_EQ(boxes.count(), 0);

    EXPECT_EQ(names("Artist"), QStringList({"BAND ONE", "Élise", "Other Artist"}));
    EXPECT_EQ(names("Album"), QStringList({"Été", "Singles", "Debut"}));
    EXPECT_EQ(names("Genre"), QStringList({"POP", "Jazz", "Rock"}));
    EXPECT_EQ(names("Path"), QStringList({folderOf("Other/x"), folderOf(kQuoted + "/x"),
                                          folderOf("Rock/Band One/x"), root}));

    // Title | artist | album | genre | folder | file | track | year | type |
    // stereo | quality | rating | composer | comment
    const QString n = "";
    const QStringList expected = {
        "Trois|Élise|Été|Jazz|" + folderOf(kQuoted + "/x") + "|03 Trois.ogg|3|2020|4|1|1|1||",
        "Sans tags|||" + n + "|" + folderOf(kQuoted + "/x") + "|Sans tags.opus|0|0|5|1|1|1||",
        "Four|BAND ONE|Singles|POP|" + folderOf("Other/x") + "|04 Four.m4a|4|2001|6|1|1|1||",
        "Five|Other Artist|Singles|POP|" + folderOf("Other/x") +
            "|05 Five.WMA|5|2005|2|1|1|1||live \"take\"",
        "First Song|BAND ONE|Debut|Rock|" + folderOf("Rock/Band One/x") +
            "|01 First.mp3|1|1999|1|1|1|1|Ann Writer|great take",
        "Second Song|BAND ONE|Debut|Rock|" + folderOf("Rock/Band One/x") +
            "|02 Second.flac|2|0|3|1|1|1||",
        "mono||||" + root + "|mono.wav|0|0|7|0|1|1||",
    };
    const QString select =
        "SELECT Music_Title, COALESCE(Artist_Name, ''), COALESCE(Album_Name, ''), "
        "COALESCE(Genre_Name, ''), Path_Name, Filename, Album_Track, Year, FileType, Stereo, "
        "Quality, My_Rating, Composer, Comment FROM Music "
        "LEFT JOIN Artist ON Music.Artist_Code = Artist.Artist_Code "
        "LEFT JOIN Album ON Music.Album_Code = Album.Album_Code "
        "LEFT JOIN Genre ON Music.Genre_Code = Genre.Genre_Code "
        "JOIN Path ON Music.Path_Code = Path.Path_Code ORDER BY Path_Name, Filename";
    QStringList sorted = expected;
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        const QStringList x = a.split('|'), y = b.split('|');
        return x[4] != y[4] ? x[4] < y[4] : x[5] < y[5];
    });
    EXPECT_EQ(rows(select), sorted);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Music WHERE Artist_Code = 0 AND Album_Code = 0 AND "
                   "Genre_Code = 0"),
              QStringList{"2"});

    // The bit rate as the file reports it, lossless ones too; today's date.
    for (const MusicFile& f : musicTree()) {
        const std::optional<MusicFileTags> tags = readMusicFile(at(f.path));
        ASSERT_TRUE(tags) << f.path.toStdString();
        const int expectedRate = tags->bitrate;
        EXPECT_GT(expectedRate, 0) << f.path.toStdString();
        EXPECT_EQ(rows("SELECT Bitrate FROM Music WHERE Filename = " +
                       C2SQL(Value(QFileInfo(f.path).fileName()), "B")),
                  QStringList{QString::number(expectedRate)})
            << f.path.toStdString();
    }
    EXPECT_EQ(rows("SELECT Bitrate FROM Music WHERE Filename LIKE '%.wav'"), QStringList{"706"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Music WHERE Date_Registration = " + C2SQL(VORA_DATE())),
              QStringList{"7"});

    // The first cover of an album is its photo; the others leave it.
    EXPECT_EQ(rows("SELECT Album_Photo FROM Album WHERE Album_Name = 'Debut'"),
              QStringList{pictureToText(kRed)});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Album WHERE Album_Photo IS NULL OR Album_Photo = ''"),
              QStringList{"2"});
    expectConsistent();

    // Again: nothing new.
    const PopulateSummary second = POPULATE_FOLDER(root);
    EXPECT_EQ(second.found, 9);
    EXPECT_EQ(second.added, 0);
    EXPECT_EQ(second.present, 7);
    EXPECT_EQ(second.skipped, 2);
    EXPECT_EQ(count("Music"), 7);
    EXPECT_EQ(count("Artist"), 3);
    EXPECT_EQ(count("Album"), 3);
    EXPECT_EQ(count("Genre"), 3);
    EXPECT_EQ(count("Path"), 4);
    EXPECT_EQ(populateSummaryText(second),
              "Audio files found: 9\nAdded: 0\nAlready present: 7\nSkipped: 2\n\n"
              "broken.flac: not an audio file that can be read\n"
              "notes.mp3: no audio found in it");
    EXPECT_EQ(boxes.count(), 0);
}

// Stopped after three files: what was stored is whole and consistent, and
// the next run adds exactly the rest.
TEST_P(PopulateTest, ACancelledRunKeepsAConsistentCatalogue) {
    const PopulateSummary cancelled =
        POPULATE_FOLDER(root, [](int done, int, const QString&) { return done < 3; });
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(cancelled.done(), 3);
    EXPECT_EQ(cancelled.added, 3);
    EXPECT_EQ(count("Music"), 3);
    EXPECT_EQ(names("Artist"), QStringList({"Élise", "BAND ONE"}));
    expectConsistent();
    EXPECT_EQ(populateSummaryText(cancelled),
              "Audio files found: 9\nAdded: 3\nAlready present: 0\nSkipped: 0\n\n"
              "Cancelled after 3 of 9 files.");

    const PopulateSummary rest = POPULATE_FOLDER(root);
    EXPECT_EQ(rest.added, 4);
    EXPECT_EQ(rest.present, 3);
    EXPECT_EQ(rest.skipped, 2);
    EXPECT_EQ(count("Music"), 7);
    EXPECT_EQ(count("Artist"), 3);
    expectConsistent();
    EXPECT_EQ(boxes.count(), 0);
}

// A cover of a few hundred KB and a comment of more than 64 KB of UTF-8 are
// stored whole, or the run reports that it could not store them.
TEST_P(PopulateTest, ALargeCoverAndALongCommentAreStoredWhole) {
    const QByteArray cover = noisePngPicture(12345);
    ASSERT_GT(cover.size(), 200 * 1024);
    QString comment;
    while (comment.size() < 60000) {
        comment += QString::fromUtf8("Ünïcödé 音楽 it's a \\ long note; ");
    }
    comment = comment.trimmed();
    ASSERT_GT(comment.toUtf8().size(), 64 * 1024);
    QString error;
    ASSERT_TRUE(writeTone("flac", at("Big/big.flac"), &error)) << error.toStdString();
    ASSERT_TRUE(writeTags(at("Big/big.flac"), {.title = "Big",
                                               .artist = "Large",
                                               .album = "Covers",
                                               .comment = comment,
                                               .cover = cover}));

    const PopulateSummary summary = POPULATE_FOLDER(at("Big"));
    EXPECT_FALSE(summary.failed) << populateSummaryText(summary).toStdString();
    EXPECT_EQ(summary.added, 1);
    EXPECT_EQ(boxes.count(), 0);

    const ValueList photo = server->QueryExecute("SELECT Album_Photo FROM Album").toList();
    ASSERT_EQ(photo.size(), 1);
    const Value stored = photo.first().toList().value(0);
    const QString text = stored.isBlob() ? QString::fromLatin1(stored.toBytes()) : stored.toText();
    EXPECT_EQ(text.size(), cover.size() * 2);
    EXPECT_TRUE(pictureFromText(text) == cover);
    const ValueList comments = server->QueryExecute("SELECT Comment FROM Music").toList();
    ASSERT_EQ(comments.size(), 1);
    EXPECT_EQ(comments.first().toList().value(0).toText().size(), comment.size());
    EXPECT_TRUE(comments.first().toList().value(0).toText() == comment);
}

POPULATE_ENGINES(PopulateTest);

// The Populate button of the main window.
class PopulateButtonTest : public PopulateTest {};

// The folder dialog starts at the user's music folder; the progress window
// runs to its end, the summary box follows; a cancelled dialog does nothing.
TEST_P(PopulateButtonTest, AsksForTheFolderAndSumsUp) {
    ASSERT_TRUE(startProgram());
    platform::DialogRecorder dialogs;
    auto* populate =
        qobject_cast<QAbstractButton*>(platform::findControl("Main_Win", "btn_Populate"));
    ASSERT_NE(populate, nullptr);

    populate->click();  // cancelled
    ASSERT_EQ(dialogs.count(), 1);
    EXPECT_EQ(dialogs.last().kind, platform::DialogRecorder::Kind::Folder);
    EXPECT_EQ(dialogs.last().title, "Directory of Musics");
    EXPECT_EQ(dialogs.last().startFolder,
              QStandardPaths::writableLocation(QStandardPaths::MusicLocation) + "/");
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(count("Music"), 0);

    QString label;
    int opacity = -1;
    windows.whenShown(
        kPopulateWindow,
        [&] {
            label = platform::getProperty(kPopulateWindow, "Lbl_Folder", "Value").toText();
            opacity = platform::windowOpacity("Main_Win");
        },
        kEveryPass);
    dialogs.answerNext(root);
    populate->click();
    EXPECT_EQ(label, root);
    EXPECT_EQ(opacity, 180);
    EXPECT_FALSE(platform::isWindowDefined(kPopulateWindow));
    EXPECT_EQ(platform::windowOpacity("Main_Win"), 255);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().icon, platform::BoxIcon::Information);
    EXPECT_EQ(boxes.last().title, "Populate The Database");
    EXPECT_EQ(boxes.last().text,
              "Audio files found: 9\nAdded: 7\nAlready present: 0\n"
              "Skipped: 2\n\nbroken.flac: not an audio file that can be read\n"
              "notes.mp3: no audio found in it");
    EXPECT_EQ(count("Music"), 7);

    // The next time, the dialog starts on the folder read last.
    populate->click();  // cancelled
    EXPECT_EQ(dialogs.last().startFolder, QDir::cleanPath(root) + "/");
}

// Cancel in the progress window stops the run at once: the window is
// brought up to date at its first file (and then at a human rate), and the
// click it lets through is answered before the next file.
TEST_P(PopulateButtonTest, CancelStopsTheRun) {
    ASSERT_TRUE(startProgram());
    platform::DialogRecorder dialogs;
    dialogs.answerNext(root);
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (platform::isWindowDefined(kPopulateWindow) &&
            platform::getProperty(kPopulateWindow, "Lbl_Done", "Value").toText() == "0 of 9") {
            watcher.stop();
            qobject_cast<QAbstractButton*>(platform::findControl(kPopulateWindow, "Btn_Cancel"))
                ->click();
        }
    });
    watcher.start(0);
    POPULATE_DATABASE();
    EXPECT_FALSE(watcher.isActive());
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().text,
              "Audio files found: 9\nAdded: 0\nAlready present: 0\n"
              "Skipped: 0\n\nCancelled after 0 of 9 files.");
    EXPECT_EQ(count("Music"), 0);
    expectConsistent();
}

// The window shows the walk from its first folder, and Cancel stops it
// there: nothing was asked of the catalogue, nothing is stored.
TEST_P(PopulateButtonTest, TheWalkIsShownAndCancelStopsIt) {
    ASSERT_TRUE(startProgram());
    platform::DialogRecorder dialogs;
    dialogs.answerNext(root);
    QString shown;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (!platform::isWindowDefined(kPopulateWindow)) {
            return;
        }
        const QString done = platform::getProperty(kPopulateWindow, "Lbl_Done", "Value").toText();
        if (done.startsWith("Looking for music files... ")) {
            watcher.stop();
            shown = done;
            qobject_cast<QAbstractButton*>(platform::findControl(kPopulateWindow, "Btn_Cancel"))
                ->click();
        }
    });
    watcher.start(0);
    POPULATE_DATABASE();
    EXPECT_EQ(shown, "Looking for music files... 0 found in 1 folder");
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().text.endsWith("Cancelled after 0 of 0 files."))
        << boxes.last().text.toStdString();
    EXPECT_EQ(count("Music"), 0);
}

// More skipped files than the box lists: the box says where the report
// is, and the report names every one of them with its path and reason.
TEST_P(PopulateButtonTest, TheReportListsEverySkippedFile) {
    ASSERT_TRUE(startProgram());
    const int broken = kPopulateReasons + 5;
    for (int i = 0; i < broken; ++i) {
        ASSERT_TRUE(writeBytes(at(QStringLiteral("Broken/%1.mp3").arg(i, 2, 10, QLatin1Char('0'))),
                               "not a song"));
    }
    platform::DialogRecorder dialogs;
    dialogs.answerNext(root);
    POPULATE_DATABASE();
    ASSERT_EQ(boxes.count(), 1);
    const QString report = QDir::current().absoluteFilePath(kPopulateReportFile);
    EXPECT_TRUE(
        boxes.last().text.contains("... and 7 more, all listed in the report.\nReport: " + report))
        << boxes.last().text.toStdString();
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.contains("Skipped: 27\n")) << text.toStdString();
    for (int i = 0; i < broken; ++i) {
        EXPECT_TRUE(text.contains(QStringLiteral("Broken/%1.mp3: no audio found in it\n")
                                      .arg(i, 2, 10, QLatin1Char('0'))))
            << i;
    }
    EXPECT_TRUE(text.contains("Rock/broken.flac: not an audio file that can be read\n"));
}

// More missing files than the box lists: the box shows the first ones and
// points to the report, which has them all, and the one question still
// covers every one of them.
TEST_P(PopulateButtonTest, TheBoxListsTheFirstMissingFilesAndTheQuestionCoversAll) {
    ASSERT_TRUE(startProgram());
    const int gone = kPopulateReasons + 3;
    const auto name = [](int i) {
        return QStringLiteral("Gone/%1 Été.mp3").arg(i, 2, 10, QLatin1Char('0'));
    };
    for (int i = 0; i < gone; ++i) {
        ASSERT_TRUE(writeTone("mp3", at(name(i))));
    }
    ASSERT_EQ(POPULATE_FOLDER(root).added, 7 + gone);
    ASSERT_TRUE(QDir(at("Gone")).removeRecursively());
    platform::DialogRecorder dialogs;
    dialogs.answerNext(root);
    boxes.answerNext(true);
    POPULATE_DATABASE();
    ASSERT_EQ(boxes.count(), 2);
    const QString box = boxes.entries()[0].text;
    const QString report = QDir::current().absoluteFilePath(kPopulateReportFile);
    EXPECT_TRUE(box.contains(QStringLiteral("\nMissing: %1\n").arg(gone))) << box.toStdString();
    for (int i = 0; i < gone; ++i) {
        EXPECT_EQ(box.contains(at(name(i)) + "\n"), i < kPopulateReasons) << i;
    }
    EXPECT_TRUE(box.endsWith("\n... and 3 more, all listed in the report.\nReport: " + report))
        << box.toStdString();
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    for (int i = 0; i < gone; ++i) {
        EXPECT_TRUE(text.contains(at(name(i)) + "\n")) << i;
    }
    EXPECT_EQ(boxes.last().text,
              QStringLiteral("%1 catalogued files under this folder no longer exist.\n"
                             "Remove their records from the catalogue?")
                  .arg(gone));
    EXPECT_EQ(count("Music"), 7);
}

// Run again after a file was deleted: the summary counts it missing, and
// the one question removes its record when answered Yes.
TEST_P(PopulateButtonTest, OffersToRemoveTheRecordsOfMissingFiles) {
    ASSERT_TRUE(startProgram());
    ASSERT_EQ(POPULATE_FOLDER(root).added, 7);
    ASSERT_TRUE(QFile::remove(at("Other/04 Four.m4a")));
    platform::DialogRecorder dialogs;
    dialogs.answerNext(root);
    boxes.answerNext(true);
    POPULATE_DATABASE();
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_TRUE(boxes.entries()[0].text.startsWith(
        "Audio files found: 8\nAdded: 0\nAlready present: 6\nSkipped: 2\nMissing: 1\n"))
        << boxes.entries()[0].text.toStdString();
    EXPECT_TRUE(boxes.last().question);
    EXPECT_EQ(boxes.last().text,
              "1 catalogued file under this folder no longer exists.\n"
              "Remove its record from the catalogue?");
    EXPECT_EQ(count("Music"), 6);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Music WHERE Filename = '04 Four.m4a'"), QStringList{"0"});
    EXPECT_EQ(count("Artist"), 3);
}

// An open Music browse lists what was added.
TEST_P(PopulateButtonTest, AnOpenMusicBrowseIsReloaded) {
    server = MYDATABASE();
    platform::createWindow("Main_Win", {.kind = platform::WindowKind::Main,
                                        .caption = "Lumbrel 1.0",
                                        .at = {.width = 1024, .height = 718}});
    platform::activateMain("Main_Win");
    platform::DialogRecorder dialogs;
    dialogs.answerNext(root);
    VORA_Table* musicTable = server->Get_oTable("Music");
    bool ran = false;
    windows.whenShown(
        "Win_Grid_Music",
        [&] {
            ran = true;
            EXPECT_EQ(platform::getProperty("Win_Grid_Music", "Table_Grid", "ItemCount").toInt(),
                      0);
            POPULATE_DATABASE();
            EXPECT_EQ(platform::getProperty("Win_Grid_Music", "Table_Grid", "ItemCount").toInt(),
                      7);
            GRID_DESTROY(musicTable);
        },
        kEveryPass);
    EVAL_MYWINPROCESS(
        [&] { VORA_GRID(musicTable, {.orderField = "Music_Title", .colourScheme = 1}); });
    EXPECT_TRUE(ran);
}

INSTANTIATE_TEST_SUITE_P(Engines, PopulateButtonTest, ::testing::Values("SQLite"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             return std::string(param.param);
                         });

}  // namespace
