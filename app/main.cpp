// Lumbrel: a desktop catalogue of music files.

#include <QApplication>
#include <QMainWindow>
#include <QScreen>

#include "app/Catalogue.h"
#include "framework/Vora.h"
#include "platform/QtMessages.h"
#include "support/DateFormat.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    platform::installQtPlatform();
    support::setDateFormat(QStringLiteral("DD/MM/YYYY"));
    support::setDateEpoch(1950);

    VORA* server = MYDATABASE();
    if (!server) {
        return 0;
    }

    QMainWindow window;
    window.setObjectName(QStringLiteral("Main_Win"));
    window.setWindowTitle(server->_NameSystem_);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    window.setGeometry(0, 0, screen.width(), screen.height() - 50);
    window.show();
    return QApplication::exec();
}
