// Another run of the program, for the tests of the private files: it holds a
// photo copied out for a form ("picture") or the single-copy lock of a
// program file ("lock <program>") until it is killed, and says on its first
// line what it holds.

#include <QCoreApplication>

#include <unistd.h>
#include <cstdio>
#include <memory>

#include "support/SingleInstanceLock.h"
#include "support/TemporaryFile.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QString said;
    std::unique_ptr<platform::TemporaryFile> picture;
    std::unique_ptr<platform::SingleInstanceLock> lock;
    if (args.value(1) == QLatin1String("picture")) {
        picture = std::make_unique<platform::TemporaryFile>(QStringLiteral(".jpg"));
        if (!picture->write("photo bytes")) {
            return 1;
        }
        said = picture->name();
    } else if (args.value(1) == QLatin1String("lock") && args.size() == 3) {
        lock = std::make_unique<platform::SingleInstanceLock>(args.at(2));
        said = (lock->tryLock() && lock->isLocked() ? QStringLiteral("locked ")
                                                    : QStringLiteral("refused ")) +
               lock->path();
    } else {
        return 2;
    }
    std::printf("%s\n", said.toLocal8Bit().constData());
    std::fflush(stdout);
    for (;;) {
        pause();
    }
}
