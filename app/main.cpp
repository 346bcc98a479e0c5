// Lumbrel: a desktop catalogue of music files.

#include <QApplication>

#include "app/MainWindow.h"
#include "platform/QtMessages.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    platform::installQtPlatform();
    MAIN();
    return 0;
}
