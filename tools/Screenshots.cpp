// Takes screenshots of the program as a user sees it: the main window, the
// browse of each catalogue table over a generated catalogue, the Insert, Edit
// and Delete forms of Artist and Music, the print dialog and its preview, and
// the About window.  Run it on a real X server
// (scripts/screenshots.sh uses Xvfb).
//
//   lumbrel_screenshots <output folder> <name prefix> [music rows]

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QHash>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "app/MainWindow.h"
#include "bench/CatalogueGenerator.h"
#include "browse/BrowseWindow.h"
#include "forms/FormWindow.h"
#include "framework/Vora.h"
#include "platform/PrintPreview.h"
#include "platform/QtMessages.h"
#include "platform/Windows.h"
#include "tests/doubles/MessageRecorder.h"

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

// Answers every question No, after taking the picture of what asks it (a
// Delete form asks as soon as it is on show); boxes go to the recorder.
class ShootingQuestions final : public platform::MessageSink {
public:
    explicit ShootingQuestions(platform::MessageSink* boxes) : boxes_(boxes) {}
    void showBox(platform::BoxIcon icon, const QString& title, const QString& text) override {
        boxes_->showBox(icon, title, text);
    }
    bool askYesNo(const QString&, const QString&) override {
        if (!nextQuestionShot.isEmpty()) {
            shoot(std::exchange(nextQuestionShot, QString()));
        }
        return false;
    }
    QString nextQuestionShot;

private:
    platform::MessageSink* boxes_;
};
ShootingQuestions* questions = nullptr;

// Opens the record form of the browse's selected row (or a new one) from the
// browse's toolbar, shoots it and closes it.
void form(VORA_Table* table, const QString& operation) {
    static const QHash<QString, QString> buttons = {
        {"Insert", "BTN_Insert"}, {"Edit", "BTN_Update"}, {"Delete", "BTN_Delete"}};
    const QString name = "form-" + table->_cTableName_ + "-" + operation;
    if (operation == QLatin1String("Delete")) {
        questions->nextQuestionShot = name;
    } else {
        QTimer::singleShot(0, [=] {
            shoot(name);
            FORM_DESTROY(table);
        });
    }
    platform::setProperty(table->_Grid_Window, "Table_Grid", "Value", 2);
    press(table->_Grid_Window, buttons.value(operation));
}

void forms(const QString& button, const QString& tableName) {
    VORA_Table* t = VORA_SERVER()->Get_oTable(tableName);
    QTimer::singleShot(0, [t] {
        settle();
        for (const char* operation : {"Insert", "Edit", "Delete"}) {
            form(t, QLatin1String(operation));
        }
        GRID_DESTROY(t);
    });
    press(QStringLiteral("Main_Win"), button);
}

void browse(const QString& button, const QString& table) {
    VORA_Table* t = VORA_SERVER()->Get_oTable(table);
    shootModal(button, "browse-" + table, nullptr, [t] { GRID_DESTROY(t); });
}

// The print dialog over the Artist browse, all columns, landscape; then its
// preview.
void printing() {
    VORA_Table* t = VORA_SERVER()->Get_oTable("Artist");
    QTimer::singleShot(0, [t] {
        settle();
        QTimer::singleShot(0, [] {
            const QString dialog = QStringLiteral("Win_Print");
            press(dialog, "Btn_Add_All");
            platform::setProperty(dialog, "Rad_Orientation", "Value", 2);
            shoot("print-dialog");
            QTimer::singleShot(0, [] {
                shoot("print-preview");
                platform::releaseWindow(platform::kPreviewWindow);
            });
            press(dialog, "Btn_Preview");
            platform::releaseWindow(dialog);
        });
        press(t->_Grid_Window, "BTN_Print");
        GRID_DESTROY(t);
    });
    press(QStringLiteral("Main_Win"), "btn_Artist");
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
    ShootingQuestions shooting(&boxes);
    questions = &shooting;
    const ScopedInstall answering(platform::setMessageSink, &shooting);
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
        // Ordered by artist, on a page in the middle typed into the page box.
        shootModal(
            "btn_Musics", "browse-Music-by-Artist-middle",
            [music] {
                const QString w = music->_Grid_Window;
                const int artist = int(music->_Grid_aSearchField.indexOf("Artist_Name")) + 1;
                platform::setProperty(w, "Combo_OrderByField", "Value", artist);
                GRID_ORDERBYFIELD(music);
                const qint64 middle =
                    std::max<qint64>(1, music->_Grid_nTotal_Pages.value_or(1) / 2);
                platform::setProperty(w, "Grid_tbox_Page", "Value", QString::number(middle));
                GRID_GOTONUMBERPAGE(music);
            },
            [music] { GRID_DESTROY(music); });
        forms("btn_Artist", "Artist");
        forms("btn_Musics", "Music");
        printing();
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
