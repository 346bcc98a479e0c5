#include "platform/WindowGuard.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <memory>

namespace platform {

DimmedWindow::DimmedWindow(QString window) : window_(std::move(window)) {
    platform::setWindowOpacity(window_, kDimmedOpacity);
}

DimmedWindow::~DimmedWindow() {
    platform::setWindowOpacity(window_, kOpaque);
}

}  // namespace platform

namespace {

// Sleeps while still serving the interface.
void idleFor(double seconds) {
    QDeadlineTimer deadline(qint64(seconds * 1000));
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(std::min<qint64>(10, std::max<qint64>(0, deadline.remainingTime())));
    }
}

void stop(QProcess& process) {
    process.kill();
    process.waitForFinished(5000);
}

// A program left running belongs to the application, which deletes the
// process object once the program ends (or, at the latest, on quitting).
void leaveRunning(std::unique_ptr<QProcess> process) {
    if (process->state() == QProcess::NotRunning) {
        return;  // it ended meanwhile: nothing to wait for
    }
    QProcess* running = process.release();
    running->setParent(QCoreApplication::instance());
    QObject::connect(running, &QProcess::finished, running, &QObject::deleteLater);
}

}  // namespace

Value RUN_MYPROCESS(const QString& commandLine, bool wait, const ProcessTickHook& tick,
                    double secondsPerTick, int maxTicks) {
    const QString window = platform::currentWindow();
    QStringList arguments = QProcess::splitCommand(commandLine);
    if (arguments.isEmpty()) {
        return Value();
    }
    const QString program = arguments.takeFirst();
    // Ours while we poll it: nothing may delete it under the loop.
    auto process = std::make_unique<QProcess>();
    process->start(program, arguments);
    if (!process->waitForStarted()) {
        return Value();
    }

    platform::DimmedWindow dimmed(window);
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
            leaveRunning(std::move(process));  // it runs on; the answer is -1
            break;
        }
        ++ticks;
        if (tick && !tick(ticks)) {
            stop(*process);
            break;
        }
        if (secondsPerTick > 0) {
            idleFor(secondsPerTick);
        }
        if (ticks == maxTicks) {
            stop(*process);
            break;
        }
    }
    return result;
}

void SET_MYMAXTIPWIDTH(const QString& window, int width) {
    platform::setMaxTipWidth(window, width);
}

int VORA_IDEALWIDTH(int width) {
    return std::max(1024, std::min(width, platform::screenSize().width()));
}

int VORA_IDEALHEIGHT(int height) {
    return std::max(768, std::min(height, platform::screenSize().height()));
}
