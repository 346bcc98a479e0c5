// The browse's Export button on a server whose connection goes in the middle
// of the rows: the user is told the rows could not be exported and that no
// file was written, none is left, and the browse reads on.

#include <QAbstractButton>
#include <QDir>
#include <QTimer>

#include <functional>

#include "browse/BrowseWindow.h"
#include "platform/Controls.h"
#include "platform/WindowGuard.h"
#include "platform/Windows.h"
#include "support/Progress.h"
#include "tests/browse/BrowseFixture.h"
#include "tests/doubles/DialogRecorder.h"

namespace {

const QString kMusicWindow = QStringLiteral("Win_Grid_Music");

// A progress box that does what the work asks and, at the first step of
// work with a known length, runs `atFirstStep` (the connection dropped).
class DroppingProgress final : public platform::ProgressSink {
public:
    explicit DroppingProgress(std::function<void()> atFirstStep)
        : atFirstStep_(std::move(atFirstStep)) {
        previous_ = platform::setProgressSink(this);
    }
    ~DroppingProgress() override { platform::setProgressSink(previous_); }
    DroppingProgress(const DroppingProgress&) = delete;
    DroppingProgress& operator=(const DroppingProgress&) = delete;

    void begin(const QString&, const QString&, int) override {}
    void advance(int) override {
        if (atFirstStep_) {
            std::exchange(atFirstStep_, nullptr)();
        }
    }
    void pulse() override {}
    void end() override {}

private:
    std::function<void()> atFirstStep_;
    platform::ProgressSink* previous_ = nullptr;
};

class BrowseExportWindowTest : public BrowseTest {
protected:
    bool onMariaDb() const override { return true; }
    void SetUp() override {
        BrowseTest::SetUp();
        platform::createWindow("Main_Win", {.kind = platform::WindowKind::Main,
                                            .caption = "Lumbrel 1.0",
                                            .at = {.width = 1024, .height = 718}});
        platform::activateMain("Main_Win");
    }
    void TearDown() override {
        platform::releaseAllWindows();
        if (!PrivateMariaDb::shared().running()) {
            PrivateMariaDb::shared().start();
        }
        BrowseTest::TearDown();
    }
    static void click(const QString& control) {
        auto* button = qobject_cast<QAbstractButton*>(platform::findControl(kMusicWindow, control));
        ASSERT_NE(button, nullptr) << control.toStdString();
        button->click();
    }
    static QString page() {
        return platform::getProperty(kMusicWindow, "Grid_tbox_Page", "Value").toText();
    }
    platform::DialogRecorder dialogs;
};

TEST_F(BrowseExportWindowTest, AConnectionLostHalfwaySaysNoFileWasWrittenAndTheBrowseReadsOn) {
    // 4000 rows of 8 kB: far more than the sockets between server and
    // program buffer, so the server is still sending when the connection
    // goes.
    exec(
        "INSERT INTO Music (Music_Code, Music_Title, Artist_Code, My_Rating, Genre_Code, "
        "Album_Code, Album_Track, Year, Bitrate, FileType, Stereo, Quality, Composer, Path_Code, "
        "Filename, Date_Registration, Comment) SELECT seq, CONCAT('Song ', seq), 0, 1, 0, 0, 1, "
        "1999, 192, 1, 1, 1, '', 0, CONCAT('f', seq, '.mp3'), '2015-03-07', REPEAT('c', 8000) "
        "FROM seq_1_to_4000");
    ASSERT_EQ(music->Count(), 4000);
    PrivateMariaDb& mariadb = PrivateMariaDb::shared();
    const QString file = dir.path() + QStringLiteral("/music");
    const QString shown = QDir::toNativeSeparators(file + QStringLiteral(".csv"));

    const struct {
        const char* what;
        std::function<void()> drop;
    } cases[] = {
        {"session killed from a second connection",
         [&] {
             QString error;
             // The program's one session on its database, busy sending rows.
             const QList<QStringList> sessions = mariadb.query(
                 QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST WHERE DB = '%1' "
                                "AND COMMAND = 'Query' AND ID <> CONNECTION_ID()")
                     .arg(engine.database),
                 &error);
             ASSERT_EQ(sessions.size(), 1) << error.toStdString();
             mariadb.query(QStringLiteral("KILL CONNECTION %1").arg(sessions.first().first()),
                           &error);
             EXPECT_TRUE(error.isEmpty()) << error.toStdString();
         }},
        {"server killed", [&] { mariadb.kill(); }},
    };
    GridDecl decl{.fields = {"Music_Code", "Music_Title", "Comment"},
                  .orderField = "Music_Code",
                  .colourScheme = 1};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool ran = false;
        QTimer::singleShot(0, [&] {
            ran = true;
            const QString firstPage = page();
            boxes.clear();
            {
                DroppingProgress dropping(c.drop);
                dialogs.answerNext(file);
                click("BTN_Export");
            }
            // The connection's loss, then the export's own word on the file.
            ASSERT_EQ(boxes.count(), 2);
            EXPECT_TRUE(boxes.entries().at(0).text.startsWith("Error In Database Connection!\n"))
                << boxes.entries().at(0).text.toStdString();
            EXPECT_EQ(boxes.last().icon, platform::BoxIcon::Stop);
            EXPECT_EQ(boxes.last().title, "Export");
            EXPECT_TRUE(boxes.last().text.startsWith("The rows could not be exported to " + shown +
                                                     ": the database stopped sending them after "))
                << boxes.last().text.toStdString();
            EXPECT_TRUE(boxes.last().text.endsWith(" rows, so no file was written"))
                << boxes.last().text.toStdString();
            EXPECT_EQ(QDir(dir.path()).entryList({"music*"}, QDir::Files | QDir::Hidden),
                      QStringList());

            if (!mariadb.running()) {
                const QString error = mariadb.start();
                ASSERT_TRUE(error.isEmpty()) << error.toStdString();
            }
            // The browse reads on over a new connection.
            EXPECT_EQ(firstPage, "1");
            click("Grid_Next");
            EXPECT_EQ(page(), "2");
            EXPECT_EQ(boxes.count(), 2);
            GRID_DESTROY(music);
        });
        EVAL_MYWINPROCESS([&] { VORA_GRID(music, decl); });
        EXPECT_TRUE(ran);
    }
}

}  // namespace
