// The player of the Music browse's "Play" button, on a real audio file made
// by the test and catalogued by Populate: it loads the file and shows its
// duration; a file that is gone is named in a stop box.

#include <QAbstractButton>
#include <QAudioDevice>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMediaDevices>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <functional>

#include <gtest/gtest.h>

#include "app/MainWindow.h"
#include "app/Player.h"
#include "app/Populate.h"
#include "framework/Vora.h"
#include "platform/Controls.h"
#include "platform/Windows.h"
#include "tests/TempWorkingFolder.h"
#include "tests/TestSupport.h"
#include "tests/WindowSteps.h"
#include "tests/app/GeneratedAudio.h"
#include "tests/app/PopulateFixture.h"
#include "tests/doubles/MessageRecorder.h"

namespace {

// On each engine: the names come back from the catalogue to be played.
class PlayerTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(songs.isValid());
        ASSERT_TRUE(engine.choose(QLatin1String(GetParam()) == QLatin1String("MariaDB"), "player"));
        ASSERT_TRUE(startProgram());
        file = QDir(songs.path()).canonicalPath() + "/Tones/A tone.mp3";
        QString error;
        ASSERT_TRUE(writeTone("mp3", file, &error)) << error.toStdString();
        ASSERT_TRUE(writeTags(file, {.title = "Tone", .artist = "Sine", .album = "Tests"}));
        ASSERT_EQ(POPULATE_FOLDER(songs.path()).added, 1);
        music = VORA_SERVER()->Get_oTable("Music");
    }
    void TearDown() override {
        windows.finish();
        stopProgram();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Opens the Music browse from the main window, selects the first row,
    // presses "Play" and runs the steps while the player is open.
    void playFromTheBrowse(const std::function<void()>& inPlayer, int row = 1) {
        bool browsed = false;
        windows.when(
            [] {
                return platform::findWindow("Win_Grid_Music") &&
                       platform::findWindow("Win_Grid_Music")->isVisible();
            },
            [&, row] {
                browsed = true;
                ASSERT_TRUE(platform::setProperty("Win_Grid_Music", "Table_Grid", "Value", row));
                if (inPlayer) {
                    windows.when(
                        [] {
                            return platform::findWindow(kPlayerWindow) &&
                                   platform::findWindow(kPlayerWindow)->isVisible();
                        },
                        inPlayer, "the player");
                }
                qobject_cast<QAbstractButton*>(platform::findControl("Win_Grid_Music", "Play"))
                    ->click();
                EXPECT_FALSE(platform::isWindowDefined(kPlayerWindow));
                WindowSteps::key("Win_Grid_Music", Qt::Key_Escape);
            },
            "the Music browse");
        qobject_cast<QAbstractButton*>(platform::findControl("Main_Win", "btn_Musics"))->click();
        EXPECT_TRUE(browsed);
    }

    CatalogueEngine engine;
    TempWorkingFolder dir;
    QTemporaryDir songs;
    QString file;
    platform::MessageRecorder boxes;
    platform::ProgramEndRecorder ends;
    VORA_Table* music = nullptr;
    WindowSteps windows;
};

// The player shows the record and the file's duration once it has loaded
// it; Escape closes it.
TEST_P(PlayerTest, LoadsTheFileAndShowsItsDuration) {
    int duration = -1;
    QString title, artist, album, total, sound;
    playFromTheBrowse([&] {
        sound = platform::getProperty(kPlayerWindow, "Lbl_Sound", "Value").toText();
        auto* position =
            qobject_cast<QSlider*>(platform::findControl(kPlayerWindow, "Slider_Position"));
        ASSERT_NE(position, nullptr);
        title = platform::getProperty(kPlayerWindow, "Lbl_Title", "Value").toText();
        artist = platform::getProperty(kPlayerWindow, "Lbl_Artist", "Value").toText();
        album = platform::getProperty(kPlayerWindow, "Lbl_Album", "Value").toText();
        windows.when([position] { return position->maximum() > 0; },
                     [&, position] {
                         duration = position->maximum();
                         total =
                             platform::getProperty(kPlayerWindow, "Lbl_Total", "Value").toText();
                         WindowSteps::key(kPlayerWindow, Qt::Key_Escape);
                     },
                     "the duration");
    });
    EXPECT_EQ(title, "Tone");
    EXPECT_EQ(artist, "Sine");
    EXPECT_EQ(album, "Tests");
    // A half-second tone, give or take the encoder's padding.
    EXPECT_GE(duration, 450);
    EXPECT_LE(duration, 650);
    EXPECT_EQ(total, "0:00");
    // Said, not left to a silent window.
    EXPECT_EQ(sound, QMediaDevices::audioOutputs().isEmpty()
                         ? QStringLiteral("No sound output is available.")
                         : QString());
    EXPECT_EQ(boxes.count(), 1);  // the Music browse's warning: no genres yet
}

// Whatever its name, a file Populate catalogued is loaded by the player:
// letters beyond ASCII, and the characters a URL gives a meaning to.
TEST_P(PlayerTest, PlaysAnyFileName) {
    const QStringList names = {"p2 été.mp3", "Ünïcødé 音楽/Sigur Rós.mp3",
                               "it's \"quoted\" 100% #1?.mp3", "a+b&c=d;e[f].mp3"};
    for (qsizetype i = 0; i < names.size(); ++i) {
        // Titles that sort before "Tone", in the order of the names.
        QString error;
        const QString path = QDir(songs.path()).canonicalPath() + "/" + names[i];
        ASSERT_TRUE(writeTone("mp3", path, &error)) << error.toStdString();
        ASSERT_TRUE(writeTags(path, {.title = QStringLiteral("A%1").arg(i)}));
    }
    ASSERT_EQ(POPULATE_FOLDER(songs.path()).added, names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        boxes.clear();
        int duration = -1;
        QString title;
        playFromTheBrowse(
            [&] {
                auto* position =
                    qobject_cast<QSlider*>(platform::findControl(kPlayerWindow, "Slider_Position"));
                ASSERT_NE(position, nullptr);
                title = platform::getProperty(kPlayerWindow, "Lbl_Title", "Value").toText();
                windows.when([position] { return position->maximum() > 0; },
                             [&, position] {
                                 duration = position->maximum();
                                 WindowSteps::key(kPlayerWindow, Qt::Key_Escape);
                             },
                             "the duration");
            },
            int(i) + 1);
        EXPECT_EQ(title, QStringLiteral("A%1").arg(i));
        EXPECT_GE(duration, 450);
        for (const auto& box : boxes.entries()) {
            EXPECT_NE(box.icon, platform::BoxIcon::Stop) << box.text.toStdString();
        }
    }
}

// A file that is gone, and one that holds no sound: a stop box names it,
// and no player stays open.
TEST_P(PlayerTest, AFileThatCannotBePlayedIsNamed) {
    struct Case {
        const char* what;
        std::function<void()> spoil;
        QString text;
    };
    const Case cases[] = {
        {"missing", [&] { ASSERT_TRUE(QFile::remove(file)); },
         "The music file was not found:\n" + file},
        {"not audio", [&] { ASSERT_TRUE(writeBytes(file, QByteArray(4096, 'x'))); },
         "The music file cannot be played:\n" + file},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.spoil();
        boxes.clear();
        playFromTheBrowse({});
        ASSERT_GE(boxes.count(), 1);
        EXPECT_EQ(boxes.last().icon, platform::BoxIcon::Stop);
        EXPECT_EQ(boxes.last().title, "Play");
        EXPECT_TRUE(boxes.last().text.startsWith(c.text)) << boxes.last().text;
    }
}

POPULATE_ENGINES(PlayerTest);

}  // namespace
