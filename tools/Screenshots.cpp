// Takes screenshots of the program as a user sees it: the main window, the
// browse of each catalogue table over a generated catalogue, and the About
// window.  Run it on a real X server (scripts/screenshots.sh uses Xvfb).
//
//   lumbrel_screenshots <output folder> <name prefix> [music rows]

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <cstdio>

#include "app/MainWindow.h"
#include "bench/CatalogueGenerator.h"
#include "browse/BrowseWindow.h"
#include "framework/Vora.h"
#include "platform/MessageRecorder.h"
#include "platform/QtMessages.h"
#include "platform/Windows.h"

namespace {

QString outFolder;
QString prefix;

// Lets the windows map and paint before a picture is taken.
void settle(int ms = 600) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

void shoot(const QString& name) {
    settle();
    const QString file = QDir(outFolder).filePath(prefix + QLatin1Char('-') + name + ".png");
    QGuiApplication::primaryScreen()->grabWindow(0).save(file);
    std::printf("%s\n", qPrintable(file));
}

void press(const QString& window, const QString& button) {
    if (auto* b = qobject_cast<QAbstractButton*>(platform::findControl(window, button))) {
        b->click();
    }
}

// Clicks a main-window button that opens a modal window, shoots it, closes it.
void shootModal(const QString& button, const QString& name, const std::function<void()>& inside,
                const std::function<void()>& close) {
    QTimer::singleShot(0, [=] {
        if (inside) {
            settle();
            inside();
        }
        shoot(name);
        close();
    });
    press(QStringLiteral("Main_Win"), button);
}

void browse(const QString& button, const QString& table) {
    VORA_Table* t = VORA_SERVER()->Get_oTable(table);
    shootModal(button, "browse-" + table, nullptr, [t] { GRID_DESTROY(t); });
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <output folder> <name prefix> [music rows]\n", argv[0]);
        return 2;
    }
    outFolder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    prefix = QString::fromLocal8Bit(argv[2]);
    const qint64 rows = argc > 3 ? QString::fromLocal8Bit(argv[3]).toLongLong() : 20000;
    QDir().mkpath(outFolder);

    const QString data = QDir(outFolder).filePath("catalogue-" + QString::number(rows));
    QString error;
    if (!generateCatalogue(data, GeneratorSize::forMusicRows(rows), &error)) {
        std::fprintf(stderr, "cannot generate the catalogue: %s\n", qPrintable(error));
        return 1;
    }
    QDir::setCurrent(data);
    platform::installQtPlatform();
    platform::MessageRecorder boxes;  // no box may stop the run; they are printed at the end
    platform::ProgramEndRecorder ends;
    if (!startProgram()) {
        std::fprintf(stderr, "the program did not start\n");
        return 1;
    }

    QTimer::singleShot(0, [&] {
        shoot("main");
        browse("btn_Musics", "Music");
        browse("btn_Artist", "Artist");
        browse("btn_Album", "Album");
        browse("btn_Genre", "Genre");
        browse("btn_Path", "Path");
        // A searched Music browse on a later page.
        VORA_Table* music = VORA_SERVER()->Get_oTable("Music");
        shootModal(
            "btn_Musics", "browse-Music-search",
            [music] {
                const QString w = music->_Grid_Window;
                platform::setProperty(w, "TextBox_Grid_Search_For", "Value", QString("love"));
                platform::setProperty(w, "Combo_Search_Condition", "Value", 2);
                OPER_TABLE(music, "Search");
                GRID_GOTONEXTPAGE(music);
            },
            [music] { GRID_DESTROY(music); });
        QTimer::singleShot(0, [] {
            shoot("about");
            platform::releaseWindow("Frm_About");
        });
        VORA_ABOUT();
        stopProgram();
        QCoreApplication::quit();
    });
    QApplication::exec();
    for (const auto& box : boxes.entries()) {
        std::printf("box: %s | %s\n", qPrintable(box.title), qPrintable(box.text));
    }
    return 0;
}
