/*
 * Runs another program while the interface stays alive, and holds a few small window and size
 * helpers. RUN_MYPROCESS dims the current window through a DimmedWindow, then loops: look whether
 * the program has ended, serve events, call the tick hook, idle until the next tick. The dimming
 * ends with the scope, whichever way the loop is left.
 */
#include "support/WindowGuard.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include <algorithm>

namespace support {

DimmedWindow::DimmedWindow(QString window) : window_(std::move(window)) {
    platform::setWindowOpacity(window_, kDimmedOpacity);
}

// Sets the fixed opaque level; whatever opacity the window had before the dimming is not
// remembered.
DimmedWindow::~DimmedWindow() {
    platform::setWindowOpacity(window_, kOpaque);
}

}  // namespace support

namespace {

// Sleeps while still serving the interface.
void idleFor(double seconds) {
    QDeadlineTimer deadline(qint64(seconds * 1000));
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // The nap is cut to the time left so the wait does not overrun: with 4 ms remaining it
        // sleeps 4, not 10.
        QThread::msleep(std::min<qint64>(10, std::max<qint64>(0, deadline.remainingTime())));
    }
}

void stop(QProcess* process) {
    // A kill gives the program no chance to finish its work; the wait, 5 seconds at most, lets
    // QProcess notice the end.
    process->kill();
    process->waitForFinished(5000);
}

}  // namespace

// Answers Null when the command line is empty or the program does not start, the exit code when it
// ends normally, and -1 after a crash, a stop or when not waiting. Ticks count from 1, so a
// maxTicks of 0 or less sets no limit; 0.5 seconds per tick with maxTicks 10 stops the program
// after about 5 seconds.
Value RUN_MYPROCESS(const QString& commandLine, bool wait, const ProcessTickHook& tick,
                    double secondsPerTick, int maxTicks) {
    const QString window = platform::currentWindow();
    QStringList arguments = QProcess::splitCommand(commandLine);
    if (arguments.isEmpty()) {
        return Value();
    }
    const QString program = arguments.takeFirst();
    // Owned by the application: a program left running must outlive this call.
    auto* process = new QProcess(QCoreApplication::instance());
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->start(program, arguments);
    if (!process->waitForStarted()) {
        // A program that failed to start emits no finished signal, so the deleteLater connection
        // would not free the object.
        delete process;
        return Value();
    }

    support::DimmedWindow dimmed(window);
    int ticks = 0;
    Value result(-1);
    for (;;) {
        if (process->state() == QProcess::NotRunning || process->waitForFinished(0)) {
            result =
                Value(process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1);
            break;
        }
        QCoreApplication::processEvents();
        if (!wait) {
            break;  // it runs on; the answer is -1
        }
        ++ticks;
        if (tick && !tick(ticks)) {
            stop(process);
            break;
        }
        if (secondsPerTick > 0) {
            idleFor(secondsPerTick);
        }
        if (ticks == maxTicks) {
            stop(process);
            break;
        }
    }
    return result;
}

void SET_MYMAXTIPWIDTH(const QString& window, int width) {
    platform::setMaxTipWidth(window, width);
}

// The floor of 1024 wins over the screen: a wish of 1600 gives 1280 on a screen 1280 wide, but
// 1024 on one 800 wide.
int VORA_IDEALWIDTH(int width) {
    return std::max(1024, std::min(width, platform::screenSize().width()));
}

int VORA_IDEALHEIGHT(int height) {
    return std::max(768, std::min(height, platform::screenSize().height()));
}
