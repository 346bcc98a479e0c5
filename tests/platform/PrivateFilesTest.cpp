// The user's private folder and what lives there: the single-copy lock and
// the photo copies of the forms, with other runs of the program (and another
// user's) played by a helper process that is killed like a crashed run.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/PrivateFolder.h"
#include "support/SingleInstanceLock.h"
#include "support/TemporaryFile.h"
#include "tests/ScopedEnvironment.h"
#include "tests/TestSupport.h"

namespace {

using namespace platform;

// Used as both user id and group id: the helper switches to it to play the second user, and a
// planted folder is given to it.
constexpr uid_t kNobody = 65534;

// The effective user id in decimal, "0" for root. The tests put "lumbrel-" before it to predict
// the name of the fallback folder under TMPDIR.
QString ownFolder() {
    return QString::number(static_cast<qulonglong>(geteuid()));
}

// chmod ignores the umask, so a test gets exactly the bits it asks for; false means the mode was
// not changed.
bool setMode(const QString& path, mode_t mode) {
    return chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// Another run of the program; `asNobody` runs it as another user.
class Holder {
public:
    Holder(const QStringList& arguments, const QProcessEnvironment& environment,
           bool asNobody = false) {
        process_.setProcessEnvironment(environment);
        if (asNobody) {
            // The modifier runs in the child between fork and exec, so the test process keeps its
            // own user.
            process_.setChildProcessModifier([] {
                // The order counts: once setuid has given up root, the process may no longer
                // change its groups. A failed step leaves through _exit, so the helper never
                // starts under the wrong user and said() returns an empty text.
                if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) {
                    _exit(3);
                }
            });
        }
        process_.start(QStringLiteral(LUMBREL_PRIVATE_FILES_HOLDER), arguments);
    }
    // A helper that has printed its line waits for ever, so it is ended here too, also when a
    // failed ASSERT leaves the test early.
    ~Holder() { kill(); }
    // Its first line, once it is there ("" when it ended without one).
    QString said() {
        // One read may bring just part of a line, hence the loop until a whole line is there or
        // the process has ended.
        while (!process_.canReadLine() && process_.state() != QProcess::NotRunning) {
            process_.waitForReadyRead(30000);
        }
        return QString::fromLocal8Bit(process_.readLine()).trimmed();
    }
    // Ends it at once, the way a crash does: no clean-up of its own.
    void kill() {
        // A process that has already ended is left alone, so a test may call this and the
        // destructor may call it again.
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            // Waiting also reaps the child. Until then its id would still name a process, and a
            // check for a dead owner could find it alive.
            process_.waitForFinished(30000);
        }
    }

private:
    QProcess process_;
};

class PrivateFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Checked first, since an invalid folder would put a useless path into both variables.
        ASSERT_TRUE(runtime.isValid() && temp.isValid());
        env.set("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        env.set("TMPDIR", QFile::encodeName(temp.path()));
    }
    // Read afresh at each call, so a helper gets the variables as SetUp and the test have left
    // them by then.
    QProcessEnvironment environment() const { return QProcessEnvironment::systemEnvironment(); }

    QTemporaryDir runtime;  // made 0700: a runtime folder as the session gives it
    QTemporaryDir temp;     // the temporary folder the fallback lives in
    // Declared after the folders and therefore destroyed before them, while the paths it was given
    // still exist.
    ScopedEnvironment env;
};

// The session's folder is taken when its path is absolute and it is closed to others. The other
// three cases must all give the same fallback, whose permissions are checked at the end.
TEST_F(PrivateFilesTest, TheFolderIsTheUsersOwnOrNone) {
    const QString fallback = QDir(temp.path()).filePath("lumbrel-" + ownFolder());
    QTemporaryDir open;
    // QTemporaryDir makes its folder 0700, so it has to be opened up before it can play the one
    // that others may enter.
    ASSERT_TRUE(setMode(open.path(), 0755));

    struct Case {
        const char* name;
        QByteArray runtime;  // XDG_RUNTIME_DIR; empty: unset
        QString expected;
    };
    const Case cases[] = {
        {"the session's runtime folder", QFile::encodeName(runtime.path()), runtime.path()},
        {"a runtime folder others may enter", QFile::encodeName(open.path()), fallback},
        {"a relative runtime folder", "run", fallback},
        {"no runtime folder", "", fallback},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.runtime.isEmpty()) {
            env.unset("XDG_RUNTIME_DIR");
        } else {
            env.set("XDG_RUNTIME_DIR", c.runtime);
        }
        EXPECT_EQ(privateFolder(), c.expected);
    }
    QFileInfo made(fallback);
    EXPECT_TRUE(made.isDir());
    // Takes the owner's bits away and expects nothing to remain, so one bit for the group or for
    // others fails. Qt reports the current user's rights as separate User flags, which is why both
    // sets are masked.
    EXPECT_EQ(made.permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                     QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFile::Permissions());
}

// Whatever is planted, the answer is the same: no private folder, hence no photo copy, while the
// program may still start. That is why tryLock() is true and isLocked() false: the start is
// allowed without a lock being held.
TEST_F(PrivateFilesTest, AFallbackSomeoneElsePlantedIsNeverUsed) {
    env.unset("XDG_RUNTIME_DIR");
    const QString fallback = QDir(temp.path()).filePath("lumbrel-" + ownFolder());
    QTemporaryDir elsewhere;

    struct Case {
        const char* name;
        std::function<bool()> plant;
    };
    const Case cases[] = {
        {"a link to a folder", [&] { return QFile::link(elsewhere.path(), fallback); }},
        {"a folder others may enter",
         [&] { return QDir().mkdir(fallback) && setMode(fallback, 0777); }},
        {"a file",
         [&] {
             QFile file(fallback);
             return file.open(QIODevice::WriteOnly);
         }},
        {"another user's folder",
         [&] {
             // Root is asked for first, so for an ordinary user the chain stops before mkdir and
             // leaves nothing behind.
             return geteuid() == 0 && QDir().mkdir(fallback) && setMode(fallback, 0700) &&
                    chown(QFile::encodeName(fallback).constData(), kNobody, kNobody) == 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before planted. remove() takes a file or the link itself, not its
        // target, and rmdir() takes an empty folder; the call that does not fit simply fails.
        QFile::remove(fallback);
        QDir().rmdir(fallback);
        if (!c.plant()) {
            continue;  // another user's folder needs root to plant
        }
        EXPECT_EQ(privateFolder(), "");
        // Nothing goes there, and nobody is locked out for it.
        TemporaryFile file(".jpg");
        EXPECT_FALSE(file.isValid());
        SingleInstanceLock lock("/opt/lumbrel/lumbrel");
        EXPECT_TRUE(lock.tryLock());
        EXPECT_FALSE(lock.isLocked());
        // Still empty, so nothing was written through the planted link.
        EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList());
    }
    QFile::remove(fallback);
    QDir().rmdir(fallback);
}

// Two locks in one process play two users: the program path is the same and just the runtime
// folder differs. Each lock file must lie in its own user's folder, which keeps the two apart.
TEST_F(PrivateFilesTest, TheLockOfOneUserNeverRefusesAnother) {
    const QString program = QDir(temp.path()).filePath("bin/Lumbrel");
    SingleInstanceLock mine(program);
    ASSERT_TRUE(mine.tryLock());
    EXPECT_TRUE(mine.isLocked());
    EXPECT_EQ(QFileInfo(mine.path()).absolutePath(), runtime.path());

    // A second user, told apart by a runtime folder of their own.
    QTemporaryDir theirs;
    env.set("XDG_RUNTIME_DIR", QFile::encodeName(theirs.path()));
    SingleInstanceLock other(program);
    EXPECT_TRUE(other.tryLock());
    EXPECT_TRUE(other.isLocked());
    EXPECT_EQ(QFileInfo(other.path()).absolutePath(), theirs.path());
}

// Tries both orders with a real second user: first the helper holds its lock and ours is asked
// for, then the reverse. Without XDG_RUNTIME_DIR the helper has to use the fallback, so the shared
// folder must be open to it.
TEST_F(PrivateFilesTest, AnotherUsersRunningCopyNeitherRefusesNorIsRefused) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "playing another user needs root";
    }
    // A temporary folder both users share, as /tmp is.
    ASSERT_TRUE(setMode(temp.path(), 01777));
    const QString program = QDir(temp.path()).filePath("bin/Lumbrel");
    QProcessEnvironment theirs = environment();
    theirs.remove("XDG_RUNTIME_DIR");

    {
        // Helper and lock both end with this block, so the second order starts with neither lock
        // held.
        Holder nobody({"lock", program}, theirs, true);
        const QString said = nobody.said();
        ASSERT_TRUE(said.startsWith("locked ")) << said;
        SingleInstanceLock mine(program);
        EXPECT_TRUE(mine.tryLock()) << "refused by " << said;
        // Dropping the seven characters of "locked " leaves the path: "locked /a/b" gives "/a/b".
        EXPECT_NE(mine.path(), said.mid(7));
    }
    SingleInstanceLock mine(program);
    ASSERT_TRUE(mine.tryLock());
    Holder nobody({"lock", program}, theirs, true);
    EXPECT_TRUE(nobody.said().startsWith("locked "));
}

// Two helpers hold a photo each and one is killed. The count of removed files goes from 0 to 1,
// and the photos of the living runs, the strangers' files and the target of the link all stay.
TEST_F(PrivateFilesTest, AKilledRunLeavesItsPhotoForTheNextStartToRemove) {
    Holder killed({"picture"}, environment());
    const QString leftover = killed.said();
    Holder running({"picture"}, environment());
    const QString kept = running.said();
    for (const QString& file : {leftover, kept}) {
        ASSERT_EQ(QFileInfo(file).absolutePath(), runtime.path()) << file;
    }
    TemporaryFile own(".jpg");
    ASSERT_TRUE(own.isValid());
    // Files the program did not make, whatever their names say.
    QTemporaryDir outside;
    const QString target = QDir(outside.path()).filePath("precious.jpg");
    // Opening for writing is enough to create the empty file; the unnamed QFile closes it at the
    // end of the statement.
    QFile(target).open(QIODevice::WriteOnly);
    const QStringList strangers = {"notes.jpg", "lumbrel-1.lock", "lumbrel-x-abcdef.jpg",
                                   "lumbrel-999999999-abcdef.jpg.bak"};
    for (const QString& name : strangers) {
        QFile(QDir(runtime.path()).filePath(name)).open(QIODevice::WriteOnly);
    }
    // Here the name does look like a photo copy, but the entry is a link. The later count of 1
    // leaves no room for it, and the file it points to must survive.
    ASSERT_TRUE(QFile::link(target, QDir(runtime.path()).filePath("lumbrel-999999999-abcdef.jpg")));

    // While it runs, a run's photo stays.
    EXPECT_EQ(TemporaryFile::removeLeftovers(), 0);
    EXPECT_TRUE(QFile::exists(leftover));

    killed.kill();
    QFile file(leftover);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "a crash leaves the copy behind";
    // The helper prints the name after write() has succeeded, so the whole text has to be there in
    // spite of the kill.
    EXPECT_EQ(file.readAll(), "photo bytes");
    file.close();

    // The one removed is `leftover`: `kept` belongs to a helper that still runs, and `own` to this
    // process.
    EXPECT_EQ(TemporaryFile::removeLeftovers(), 1);
    EXPECT_FALSE(QFile::exists(leftover));
    EXPECT_TRUE(QFile::exists(kept));
    EXPECT_TRUE(QFile::exists(own.name()));
    EXPECT_TRUE(QFile::exists(target));
    for (const QString& name : strangers) {
        EXPECT_TRUE(QFile::exists(QDir(runtime.path()).filePath(name))) << name;
    }
}

}  // namespace
