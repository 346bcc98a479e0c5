#pragma once

// The warnings logged while the object lives, kept for the test to look at
// instead of failing it: for a case that makes a warning on purpose (a name
// said wrong, a device that cannot start).

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <utility>

class ExpectWarnings {
public:
    ExpectWarnings() : previous_(qInstallMessageHandler(&ExpectWarnings::record)) { seen().clear(); }
    ~ExpectWarnings() { qInstallMessageHandler(previous_); }
    ExpectWarnings(const ExpectWarnings&) = delete;
    ExpectWarnings& operator=(const ExpectWarnings&) = delete;

    // The warnings seen since the last take.
    QStringList take() { return std::exchange(seen(), {}); }

private:
    static QStringList& seen() {
        static QStringList messages;
        return messages;
    }
    static void record(QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtWarningMsg || type == QtCriticalMsg) {
            seen().append(text);
        }
    }
    QtMessageHandler previous_;
};
