#pragma once

// A CUPS scheduler of the test's own: cupsd run from a temporary folder
// (configuration, spool, cache, logs) listening on a socket there, with one
// cups-pdf queue that is the default and writes each job as a PDF file into
// the same folder.  While it runs, CUPS_SERVER names its socket, so libcups,
// Qt's printer list and the lp tools see this scheduler and no other; and
// what else CUPS clients read from the user's environment is the
// scheduler's own too: HOME (~/.cups/lpoptions, ~/.cups/client.conf) and
// CUPS_SERVERROOT (the system's lpoptions and client.conf) name empty
// folders, PRINTER and LPDEST are unset.  All of it is restored by stop().
//
//     PrivateCups cups;
//     const QString error = cups.start();
//     ASSERT_TRUE(error.isEmpty()) << error;
//     ... print on cups.queue() ...
//     const QString pdf = cups.waitForPdf(&error);
//
// Needs root (the cups-pdf backend runs as root, and reads its settings from
// /etc/cups, where a file named after this scheduler lives while it runs)
// and the Debian packages cups and printer-driver-cups-pdf.  Tests using it
// share the ctest LOCK "cups".

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

#include "tests/ScopedEnvironment.h"

class PrivateCups {
public:
    PrivateCups();
    // Stops the scheduler.
    ~PrivateCups();
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    // Starts the scheduler and sets its queue up; empty when it is ready,
    // else why not.
    QString start();
    // Stops the scheduler and removes its files; the environment is restored.
    void stop();

    // The queue's name ("LumbrelPDF").
    QString queue() const;
    // The scheduler's socket, as CUPS_SERVER names it.
    QString server() const;
    // Where the queue's PDF files appear.
    QString outputFolder() const;

    // The jobs the scheduler knows of, finished or not.
    int jobCount() const;
    // Waits (up to the timeout) until every job has finished and returns
    // the newest PDF file; empty with the reason in `error` when a job
    // failed or time ran out.
    QString waitForPdf(QString* error, int timeoutMs = 30000) const;

private:
    QString tail(const QString& logName) const;
    QString run(const QString& program, const QStringList& arguments) const;

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QProcess> cupsd_;
    QString backendConfig_;  // the cups-pdf settings file in /etc/cups
    std::unique_ptr<ScopedEnvironment> environment_;
};
