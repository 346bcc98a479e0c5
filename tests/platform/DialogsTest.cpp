// The open-file and folder dialogs through their scripted stand-in, and the
// private temporary files pictures are shown from.

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/Dialogs.h"
#include "support/PrivateFolder.h"
#include "support/TemporaryFile.h"
#include "tests/ScopedEnvironment.h"
#include "tests/doubles/DialogRecorder.h"

namespace platform {
namespace {

TEST(DialogsTest, ARecorderAnswersEachDialogInTurnAndKeepsWhatItWasAsked) {
    DialogRecorder dialogs;
    dialogs.answerNext("/photos/a.png");
    dialogs.answerNext("/music");

    const QList<FileFilter> filters = {{"JPG", "*.jpg"}, {"PNG", "*.png"}};
    EXPECT_EQ(openFileDialog("Select an image", filters, "/photos"), "/photos/a.png");
    EXPECT_EQ(folderDialog("Directory of Musics", "/home/"), "/music");
    // The script is used up: the user cancels.
    EXPECT_EQ(folderDialog("Again"), "");

    ASSERT_EQ(dialogs.count(), 3);
    const auto& file = dialogs.entries()[0];
    EXPECT_EQ(file.kind, DialogRecorder::Kind::OpenFile);
    EXPECT_EQ(file.title, "Select an image");
    ASSERT_EQ(file.filters.size(), 2);
    EXPECT_EQ(file.filters[1].caption, "PNG");
    EXPECT_EQ(file.filters[1].pattern, "*.png");
    EXPECT_EQ(file.startFolder, "/photos");
    EXPECT_EQ(file.answer, "/photos/a.png");
    const auto& folder = dialogs.entries()[1];
    EXPECT_EQ(folder.kind, DialogRecorder::Kind::Folder);
    EXPECT_EQ(folder.title, "Directory of Musics");
    EXPECT_EQ(folder.startFolder, "/home/");
    EXPECT_TRUE(folder.filters.isEmpty());
    EXPECT_EQ(dialogs.last().answer, "");
}

TEST(DialogsTest, RecordersNestAndTheOuterOneReturns) {
    DialogRecorder outer;
    outer.answerNext("outer");
    {
        DialogRecorder inner;
        inner.answerNext("inner");
        EXPECT_EQ(folderDialog("t"), "inner");
    }
    EXPECT_EQ(folderDialog("t"), "outer");
    EXPECT_EQ(outer.count(), 1);
}

// The save dialog of an export: the suffix is added only when the user left
// it out, and the next dialog starts in the folder last chosen, or in the
// home folder when there is none or it is gone.
TEST(DialogsTest, ASaveDialogOfOneTypeAddsItsSuffixAndStartsInTheLastFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString first = dir.filePath("first");
    const QString second = dir.filePath("second");
    ASSERT_TRUE(QDir().mkpath(first) && QDir().mkpath(second));
    const QString home = QDir::homePath();
    const struct {
        QString answer;     // what the user typed; empty: a cancel
        QString returned;   // what the caller gets
        QString startedIn;  // the folder the dialog opened on
    } cases[] = {
        {first + "/Music list", first + "/Music list.csv", home},
        {second + "/b.CSV", second + "/b.CSV", first},
        {"", "", second},  // a cancel keeps the last folder
        {first + "/c.csv.txt", first + "/c.csv.txt.csv", second},
        {first + "/Ünïcode, ok.csv", first + "/Ünïcode, ok.csv", first},
    };
    const FileFilter csv{"CSV file", "*.csv"};
    const QString key = "Test/LastFolder";
    DialogRecorder dialogs;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        dialogs.answerNext(c.answer);
        EXPECT_EQ(saveFileOfType("Export", csv, ".csv", " Music list ", key), c.returned);
        EXPECT_EQ(dialogs.last().kind, DialogRecorder::Kind::SaveFile);
        EXPECT_EQ(dialogs.last().startFolder, c.startedIn + "/Music list.csv");
        ASSERT_EQ(dialogs.last().filters.size(), 1);
        EXPECT_EQ(dialogs.last().filters[0].pattern, "*.csv");
    }
    // The folder last chosen is gone: the home folder again.
    ASSERT_TRUE(QDir(first).removeRecursively());
    dialogs.answerNext("");
    saveFileOfType("Export", csv, ".csv", "x", key);
    EXPECT_EQ(dialogs.last().startFolder, home + "/x.csv");
}

TEST(TemporaryFileTest, IsUniquePrivateAndGoneWhenItsOwnerEnds) {
    QString first;
    QString second;
    {
        TemporaryFile a(".jpg");
        TemporaryFile b(".jpg");
        ASSERT_TRUE(a.isValid() && b.isValid());
        first = a.name();
        second = b.name();
        EXPECT_NE(first, second);
        EXPECT_TRUE(first.endsWith(".jpg"));
        ASSERT_FALSE(privateFolder().isEmpty());
        EXPECT_EQ(QFileInfo(first).absolutePath(), privateFolder());
        EXPECT_TRUE(QFileInfo(first).fileName().startsWith(
            QStringLiteral("lumbrel-%1-").arg(QCoreApplication::applicationPid())));
        EXPECT_EQ(QFileInfo(first).size(), 0);
        EXPECT_EQ(QFile::permissions(first),
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);

        EXPECT_TRUE(a.write("abc"));
        EXPECT_TRUE(a.write("x"));  // replaces, not appends
        QFile file(first);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), "x");

        b.remove();
        EXPECT_FALSE(QFile::exists(second));
        EXPECT_FALSE(b.isValid());
        // A removed file is never made again by a write.
        EXPECT_FALSE(TemporaryFile::overwrite(second, "y"));
        EXPECT_FALSE(QFile::exists(second));
    }
    EXPECT_FALSE(QFile::exists(first));
}

// The real picture dialog: a full path typed into the name box, then Enter,
// opens that file, wherever the dialog started; every readable picture type
// is offered first, in one line.
TEST(FileDialogTest, AFullPathTypedWithEnterOpensTheFile) {
    QTemporaryDir start, elsewhere;
    const QString file = QDir(elsewhere.path()).filePath("photo.png");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("png");
    out.close();

    QStringList filterLines;
    bool typed = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            return;
        }
        poll.stop();
        filterLines = dialog->nameFilters();
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        QTest::keyClicks(name, file);
        QTest::keyClick(name, Qt::Key_Return);
        typed = true;
        // A second Enter would hide the fault: whatever is still open is closed.
        QTimer::singleShot(500, [dialog = QPointer<QFileDialog>(dialog)] {
            if (dialog) {
                dialog->reject();
            }
        });
    });
    poll.start(10);
    const QString chosen =
        openFileDialog("Select an image", {allPicturesFilter(), {"JPG", "*.jpg"}}, start.path());
    EXPECT_TRUE(typed);
    EXPECT_EQ(chosen, file);
    ASSERT_FALSE(filterLines.isEmpty());
    EXPECT_TRUE(filterLines.first().startsWith("All images ("))
        << filterLines.first().toStdString();
    EXPECT_TRUE(filterLines.first().contains("*.png"));
}

TEST(TemporaryFileTest, AFolderThatCannotHoldItGivesAnEmptyName) {
    ScopedEnvironment env;
    env.unset("XDG_RUNTIME_DIR");
    env.set("TMPDIR", "/nonexistent-folder-for-lumbrel");
    TemporaryFile file(".jpg");
    env.restore();
    EXPECT_FALSE(file.isValid());
    EXPECT_EQ(file.name(), "");
    EXPECT_FALSE(file.write("x"));
}

}  // namespace
}  // namespace platform
