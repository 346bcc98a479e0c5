// Lumbrel: a desktop catalogue of music files.

#include <QApplication>

#include <cstdio>
#include <cstring>

#include "app/MainWindow.h"
#include "framework/EngineChoice.h"
#include "platform/QtMessages.h"

int main(int argc, char** argv) {
    // Help needs no display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(engineChoiceHelp(QStringLiteral("lumbrel")).toLocal8Bit().constData(),
                       stdout);
            return 0;
        }
    }
    QApplication app(argc, argv);
    nameProgram();
    // Qt has taken its own options out by now.
    const EngineChoiceParse parsed =
        parseEngineChoice(app.arguments().mid(1), QProcessEnvironment::systemEnvironment());
    if (!parsed.error.isEmpty()) {
        std::fputs(
            (parsed.error + QStringLiteral("\nTry lumbrel --help.\n")).toLocal8Bit().constData(),
            stderr);
        return 2;
    }
    vora::setEngineChoice(parsed.choice);
    platform::installQtPlatform();
    MAIN();
    return 0;
}
