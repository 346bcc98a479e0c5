// Start-up and the main window on a 1280 x 1024 screen.

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include "platform/Controls.h"
#include "platform/Pictures.h"
#include "support/SingleInstanceLock.h"
#include "support/DateFormat.h"
#include "platform/WindowGuard.h"
#include "tests/ScopedEnvironment.h"
#include "tests/app/ProgramFixture.h"

namespace {

const QString kMain = QStringLiteral("Main_Win");

Value prop(const QString& control, const QString& property, const QString& window = kMain) {
    return platform::getProperty(window, control, property);
}

TEST_F(ProgramTest, StartsWithTheCatalogueAndTheMainWindow) {
    ASSERT_TRUE(startProgram());
    EXPECT_FALSE(ends.ended());
    EXPECT_EQ(boxes.count(), 0);
    // A relative name, so the start has to have created the database in the current folder of the
    // process.
    EXPECT_TRUE(QFile::exists("Lumbrel.SQLite"));
    EXPECT_EQ(support::dateFormat(), "DD/MM/YYYY");
    EXPECT_EQ(support::dateEpoch(), 1950);

    QWidget* main = platform::findWindow(kMain);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->windowTitle(), "Lumbrel 1.0");
    // The full width of the screen, and 50 less than its 1024 rows.
    EXPECT_EQ(main->size(), QSize(1280, 974));
    EXPECT_EQ(main->pos(), QPoint(0, 0));
    EXPECT_EQ(platform::currentWindow(), kMain);

    struct Button {
        const char* name;
        const char* caption;
        const char* tip;
    };
    const Button buttons[] = {
        {"btn_Musics", "&Musics", "Maintenance of Music File Table"},
        {"btn_Artist", "&Artists", "Maintaining Table Artists"},
        {"btn_Album", "Al&bums", "Maintaining Table Albums"},
        {"btn_Genre", "&Genres", "Maintaining Table Genres"},
        {"btn_Path", "&Paths", "Maintaining Table Paths"},
        {"btn_Populate", "Pop&ulate", "Populate The Database"},
        {"btn_Exit", "&Finalize", "Terminates the program"},
    };
    for (const auto& b : buttons) {
        QWidget* button = platform::findControl(kMain, b.name);
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->toolTip(), b.tip) << b.name;
        // The & that marks the access key is dropped on both sides, so only the wording is
        // compared: "Al&bums" and "&Albums" count as equal.
        EXPECT_EQ(prop(b.name, "Caption").toText().remove('&'), QString(b.caption).remove('&'));
    }
    EXPECT_EQ(platform::findControl(kMain, "btn_Musics")->size(), QSize(128, 128));

    EXPECT_EQ(platform::getProperty(kMain, "StatusBar", "Item", 1).toText(),
              platform::userName().trimmed() + " - " + platform::computerName().trimmed());
    EXPECT_EQ(platform::getProperty(kMain, "StatusBar", "Item", 2).toText(), "About the program ");

    QWidget* logo = platform::findControl(kMain, "Img_Logo");
    ASSERT_NE(logo, nullptr);
    const QSize paper = platform::pictureSize("VORA_Img_Main_WallPaper");
    // Centred, with an odd pixel lost to integer division: a picture 801 wide would sit at (1280 -
    // 801) / 2 = 239.
    EXPECT_EQ(logo->x(), (1280 - paper.width()) / 2);
    EXPECT_EQ(logo->width(), paper.width());
    EXPECT_EQ(logo->y(), prop("Main_ToolBar", "Height").toInt() + 5);
}

// Tries three ways out: the direct call, the close box and the button. Each answer has to be
// queued before the step that asks, because the question is answered inside that call. The
// recorder is not cleared in between, so the count runs 1, 2, 3.
TEST_F(ProgramTest, ExitQuestionAnsweredNoKeepsEverything) {
    ASSERT_TRUE(startProgram());
    boxes.answerNext(false);
    EXPECT_FALSE(ENDPROGRAM());
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().question);
    EXPECT_EQ(boxes.last().title, "Attention");
    EXPECT_EQ(boxes.last().text, "Want to exit the program?");
    EXPECT_TRUE(platform::isWindowDefined(kMain));
    // 255 is fully opaque: a refused exit may not leave the window dimmed.
    EXPECT_EQ(platform::windowOpacity(kMain), 255);

    // The close box asks the same, and No keeps the window.
    boxes.answerNext(false);
    // close() sends the window a close event, as a click on the close box does; the window stays
    // only if that event is refused.
    platform::findWindow(kMain)->close();
    EXPECT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.last().text, "Want to exit the program?");
    EXPECT_TRUE(platform::isWindowDefined(kMain));

    // So does the "Finalize" button; Yes releases the main window.
    auto* exit = qobject_cast<QAbstractButton*>(platform::findControl(kMain, "btn_Exit"));
    ASSERT_NE(exit, nullptr);
    boxes.answerNext(true);
    exit->click();
    EXPECT_EQ(boxes.count(), 3);
    EXPECT_EQ(boxes.last().text, "Want to exit the program?");
    EXPECT_FALSE(platform::isWindowDefined(kMain));
}

TEST_F(ProgramTest, ASecondCopyIsRefused) {
    ASSERT_TRUE(startProgram());
    platform::SingleInstanceLock second(QCoreApplication::applicationFilePath());
    EXPECT_FALSE(second.tryLock());
    // The whole start-up of a second copy: refused before it touches anything.
    platform::releaseWindow(kMain);
    // Drops the server opened by the first start. Otherwise the last check, that there is none,
    // could not show that the refused start opened nothing.
    vora::resetServer();
    boxes.clear();
    EXPECT_FALSE(startProgram());
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().icon, platform::BoxIcon::Stop);
    EXPECT_EQ(boxes.last().title, "");
    EXPECT_EQ(boxes.last().text, "Program Already Running");
    EXPECT_TRUE(ends.ended());
    EXPECT_EQ(VORA_SERVER(), nullptr);
}

TEST_F(ProgramTest, AStartRemovesThePhotoCopiesOfARunThatCrashed) {
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    ScopedEnvironment env;
    // Has to be set before startProgram(), which is expected to look in this folder for leftovers
    // and to put its lock there.
    env.set("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    // A run that has ended without its clean-up: its process id names nobody now.
    QProcess gone;
    gone.start("true");
    ASSERT_TRUE(gone.waitForStarted());
    // Read between the two waits, since processId() is 0 once QProcess has seen the process end.
    // The second wait also reaps the child, so that it no longer holds the id.
    const qint64 deadPid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    const QString leftover =
        QDir(runtime.path()).filePath(QStringLiteral("lumbrel-%1-Ab12Cd.jpg").arg(deadPid));
    QFile file(leftover);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("photo bytes");
    file.close();

    ASSERT_TRUE(startProgram());
    EXPECT_FALSE(QFile::exists(leftover));
    // The lock it took is the user's own, in the same folder.
    platform::SingleInstanceLock second(QCoreApplication::applicationFilePath());
    EXPECT_EQ(QFileInfo(second.path()).absolutePath(), runtime.path());
    EXPECT_FALSE(second.tryLock());
    // Stopped here because the temporary folder is deleted when the test body ends, before the
    // fixture's TearDown runs.
    stopProgram();
}

TEST_F(ProgramTest, AboutShowsTheServersStringsAndDimsTheMainWindow) {
    ASSERT_TRUE(startProgram());
    int opacityWhileOpen = -1;
    QString database, motor, name, link;
    QSize size;
    // Queued before the window opens and run by the event loop that About keeps going while it
    // blocks. The captions are copied out here, as the controls are gone once the window is
    // released, and that release is what lets VORA_ABOUT return.
    QTimer::singleShot(0, [&] {
        opacityWhileOpen = platform::windowOpacity(kMain);
        const QString about = "Frm_About";
        size = platform::findWindow(about)->size();
        database = prop("lbl_Database_", "Caption", about).toText();
        motor = prop("lbl_Motor_", "Caption", about).toText();
        name = prop("lbl_NameSystem", "Caption", about).toText();
        link = prop("hl_About", "Caption", about).toText();
        platform::releaseWindow(about);
    });
    // The main window is dimmed only around this callback: 180 while About is open, back to 255
    // after it returns.
    EVAL_MYWINPROCESS([] { VORA_ABOUT(); });
    EXPECT_EQ(opacityWhileOpen, 180);
    EXPECT_EQ(platform::windowOpacity(kMain), 255);
    EXPECT_EQ(size, QSize(506, 450));
    EXPECT_EQ(database, "Lumbrel.SQLite");
    EXPECT_EQ(motor, "Motor: SQLITE");
    EXPECT_EQ(name, "Lumbrel 1.0");
    EXPECT_EQ(link, "lumbrel.example.org");
}

// Runs without the program fixture, so Database() sets the server directly and no start-up takes
// part. The server is reset before and after, to keep one test's server out of the next. The
// engine is given in small letters and shown in capitals.
TEST(About, AServerEngineShowsItsDatabaseName) {
    vora::resetServer();
    ASSERT_NE(Database({.engine = "postgresql", .dataBase = "music", .homepage = "abc"}), nullptr);
    QString database, motor, link;
    QTimer::singleShot(0, [&] {
        database = prop("lbl_Database_", "Caption", "Frm_About").toText();
        motor = prop("lbl_Motor_", "Caption", "Frm_About").toText();
        link = prop("hl_About", "Caption", "Frm_About").toText();
        platform::releaseWindow("Frm_About");
    });
    VORA_ABOUT();
    vora::resetServer();
    EXPECT_EQ(database, "music");
    EXPECT_EQ(motor, "Motor: POSTGRESQL");
    EXPECT_EQ(link, "");  // an address shorter than its scheme prefix
}

// The scheme decides: an address that starts with http or https, in small letters or capitals,
// keeps it, and a bare mail address gets mailto: in front.
TEST(Hyperlink, WebAddressesOpenInTheBrowserAndTheRestAsMail) {
    EXPECT_EQ(platform::hyperlinkUrl("https://lumbrel.example.org").scheme(), "https");
    EXPECT_EQ(platform::hyperlinkUrl("HTTP://Lumbrel.example.org").scheme().toLower(), "http");
    EXPECT_EQ(platform::hyperlinkUrl("team@lumbrel.example.org").toString(),
              "mailto:team@lumbrel.example.org");
}

}  // namespace
