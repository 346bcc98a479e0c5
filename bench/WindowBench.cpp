// The Music browse through its real window on a real X server (run it under
// Xvfb): each action is a click or keys typed into the window, timed from
// the input event to the end of the grid's last repaint, as the user waits
// for it.  lumbrel_browse_bench times the same actions' browse functions
// without the window; the two side by side say what the window adds.
//
//   xvfb-run -a lumbrel_window_bench [data-folder] [--rows N]
//       [--engine sqlite|mariadb] [--mariadb-dir D] [--reps N]

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "browse/BrowseWindow.h"
#include "browse/BrowseWindowParts.h"
#include "framework/Vora.h"
#include "framework/VoraTable.h"
#include "platform/Windows.h"

namespace {

// The window is taken as settled once nothing was painted for this long.
constexpr int kQuietMs = 400;

// Marks that a widget painted; processEvents() returning after it is the
// end of that repaint.
class PaintSeen final : public QObject {
public:
    bool seen = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            seen = true;
        }
        return false;
    }
};

// Runs the events until nothing has painted for kQuietMs; the time of the
// end of the last repaint, from clock's start (-1: nothing painted).
qint64 settledAt(const QElapsedTimer& clock, PaintSeen& paint) {
    qint64 lastPaint = -1;
    qint64 lastActivity = clock.elapsed();
    while (clock.elapsed() - lastActivity < kQuietMs) {
        paint.seen = false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (paint.seen) {
            lastPaint = clock.elapsed();
            lastActivity = lastPaint;
        }
    }
    return lastPaint;
}

struct Action {
    const char* name;
    std::function<void()> input;  // what the user does
};

QWidget* control(const VORA_Table* table, const QString& name) {
    QWidget* widget = platform::findControl(table->_Grid_Window, name);
    if (!widget) {
        std::fprintf(stderr, "no control %s in the browse\n", qPrintable(name));
        std::exit(3);
    }
    return widget;
}

void click(const VORA_Table* table, const char* button) {
    QTest::mouseClick(control(table, QLatin1String(button)), Qt::LeftButton);
}

void chooseOrder(const VORA_Table* table, const QString& header) {
    auto* combo = qobject_cast<QComboBox*>(control(table, browsewindow::kOrderCombo));
    const int at = combo ? combo->findText(header) : -1;
    if (at < 0) {
        std::fprintf(stderr, "no order %s in the browse\n", qPrintable(header));
        std::exit(3);
    }
    combo->setCurrentIndex(at);
}

void typePage(const VORA_Table* table, qint64 page) {
    auto* box = qobject_cast<QLineEdit*>(control(table, browsewindow::kPageBox));
    box->selectAll();
    QTest::keyClicks(box, QString::number(page));
    QTest::keyClick(box, Qt::Key_Return);
}

void find(const VORA_Table* table, const QString& words) {
    auto* box = qobject_cast<QLineEdit*>(control(table, browsewindow::kFindBox));
    box->clear();
    QTest::keyClicks(box, words);
    QTest::keyClick(box, Qt::Key_Return);
}

// What the window shows after an action, to tell that it happened.
QString shownState(const VORA_Table* table) {
    const auto shownIn = [table](const QString& name) {
        return platform::getProperty(table->_Grid_Window, name, QStringLiteral("Value"))
            .toText()
            .trimmed();
    };
    return QStringLiteral("%1 records, page %2")
        .arg(shownIn(QStringLiteral("Grid_LABEL_TotalRecords")), shownIn(browsewindow::kPageBox));
}

void runActions(VORA_Table* music, int reps, const std::vector<double>& opens, PaintSeen& paint) {
    control(music, browsewindow::kGrid);  // the browse is the one on show
    std::printf("%-36s %9s %9s %9s  %s\n", "action (through the window)", "median", "min", "max",
                "then shown");
    // The first window of the process also pays for what Qt sets up once
    // (fonts, the style, the display's resources): in the program the main
    // window has paid it before any browse opens.
    std::printf("%-36s %9.0f\n", "open the Music browse, first window", opens.front());
    if (opens.size() > 1) {
        std::vector<double> again(opens.begin() + 1, opens.end());
        std::sort(again.begin(), again.end());
        std::printf("%-36s %9.0f %9.0f %9.0f\n", "open the Music browse again",
                    bench::median(again), again.front(), again.back());
    }
    const std::vector<Action> actions = {
        {"next page", [music] { click(music, "Grid_Next"); }},
        {"previous page", [music] { click(music, "Grid_Prev"); }},
        {"last page", [music] { click(music, "Grid_Last"); }},
        {"first page", [music] { click(music, "Grid_First"); }},
        {"order by Artist", [music] { chooseOrder(music, QStringLiteral("Artist")); }},
        {"middle page typed, by Artist",
         [music] {
             typePage(music, std::max<qint64>(1, music->_Grid_nTotal_Pages.value_or(1) / 2));
         }},
        {"order by Music Title", [music] { chooseOrder(music, QStringLiteral("Music Title")); }},
        {"one box 'love bo'", [music] { find(music, QStringLiteral("love bo")); }},
        {"one box cleared", [music] { find(music, QString()); }},
    };
    // Each round does every action once, in order, so that each starts from
    // the state the one before left (an order change is undone by the next).
    std::vector<std::vector<double>> times(actions.size());
    std::vector<QString> shown(actions.size());
    for (int round = 0; round < reps; ++round) {
        for (std::size_t i = 0; i < actions.size(); ++i) {
            QElapsedTimer clock;
            clock.start();
            actions[i].input();
            const qint64 end = settledAt(clock, paint);
            times[i].push_back(end < 0 ? -1.0 : double(end));
            if (round == 0) {
                shown[i] = shownState(music);
            }
        }
    }
    for (std::size_t i = 0; i < actions.size(); ++i) {
        std::vector<double> t = times[i];
        std::sort(t.begin(), t.end());
        std::printf("%-36s %9.0f %9.0f %9.0f  %s\n", actions[i].name, bench::median(t), t.front(),
                    t.back(), qPrintable(shown[i]));
    }
    std::printf(
        "\nms from the input event to the end of the window's last repaint (%d rounds; -1:\n"
        "nothing repainted).  An order change and the cleared box repaint the first page\n"
        "of the whole catalogue again.\n",
        reps);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::vector<char*> args;
    int reps = 5;
    for (int i = 0; i < argc; ++i) {
        if (std::string(argv[i]) == "--reps" && i + 1 < argc) {
            reps = std::max(1, std::atoi(argv[++i]));
        } else {
            args.push_back(argv[i]);
        }
    }
    bench::Setup setup;
    if (const int failed = bench::setUp(int(args.size()), args.data(), &setup)) {
        return failed;
    }
    VORA_Table* music = setup.server->Get_oTable(QStringLiteral("Music"));
    if (!music) {
        std::fprintf(stderr, "the catalogue has no Music table\n");
        return 3;
    }
    // The browse is modal: it is timed from the call to its last repaint,
    // closed and opened again; the last time its actions run from inside it.
    PaintSeen paint;
    app.installEventFilter(&paint);
    std::vector<double> opens;
    for (int open = 0; open <= reps; ++open) {
        QElapsedTimer opening;
        opening.start();
        QTimer::singleShot(0, [&] {
            const qint64 openedMs = settledAt(opening, paint);
            opens.push_back(openedMs < 0 ? -1.0 : double(openedMs));
            if (open == reps) {
                runActions(music, reps, opens, paint);
            }
            GRID_DESTROY(music);
        });
        VORA_GRID(music, {.orderField = QStringLiteral("Music_Title"),
                          .width = 1000,
                          .height = 700,
                          .colourScheme = 1,
                          .selectMode = false});
    }
    return 0;
}
