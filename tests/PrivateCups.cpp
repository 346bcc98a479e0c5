/*
 * Runs a CUPS scheduler of the test's own, with one PDF queue, and finds the PDF files it prints.
 * start() builds a temporary folder with settings, spool and logs, launches cupsd on a socket in
 * that folder, points this process at it and adds the queue; it returns an empty string or the
 * reason for failure. Between start() and stop(), jobs are followed with jobCount() and
 * waitForPdf(), which ask the default CUPS server, and that is by then the private one. stop()
 * undoes it all and also runs from the destructor.
 */
#include "tests/PrivateCups.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <cups/cups.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

const QString kQueue = QStringLiteral("LumbrelPDF");
const QString kPpd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
const QString kBackend = QStringLiteral("/usr/lib/cups/backend/cups-pdf");
// Handed to findExecutable, these folders replace the PATH in the search, since a PATH often lacks
// the sbin folders.
const QStringList kAdminPaths = {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"),
                                 QStringLiteral("/usr/bin")};

bool writeFile(const QString& path, const QString& text) {
    QFile file(path);
    // A short write counts as failure. The sizes compared are UTF-8 bytes, not characters: "é" is
    // one character but two bytes.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(text.toUtf8()) == text.toUtf8().size();
}

QString jobStateName(ipp_jstate_t state) {
    switch (state) {
        case IPP_JSTATE_PENDING:
            return QStringLiteral("pending");
        case IPP_JSTATE_HELD:
            return QStringLiteral("held");
        case IPP_JSTATE_PROCESSING:
            return QStringLiteral("processing");
        case IPP_JSTATE_STOPPED:
            return QStringLiteral("stopped");
        case IPP_JSTATE_CANCELED:
            return QStringLiteral("canceled");
        case IPP_JSTATE_ABORTED:
            return QStringLiteral("aborted");
        case IPP_JSTATE_COMPLETED:
            return QStringLiteral("completed");
    }
    // Reached only by a number outside the listed states, which is then shown as it is.
    return QString::number(int(state));
}

}  // namespace

PrivateCups::PrivateCups() = default;

PrivateCups::~PrivateCups() {
    stop();
}

QString PrivateCups::queue() const {
    return kQueue;
}

// This one path serves as the Listen address, the CUPS_SERVER setting and the server of every
// lpadmin call. It is empty while there is no folder.
QString PrivateCups::server() const {
    return dir_ ? dir_->filePath(QStringLiteral("cups.sock")) : QString();
}

QString PrivateCups::outputFolder() const {
    return dir_ ? dir_->filePath(QStringLiteral("pdf")) : QString();
}

// Begins with stop(), so calling it again gives a fresh scheduler. A failure returns midway and
// leaves what was made so far, the logs included, until stop() or the next start().
QString PrivateCups::start() {
    stop();
    if (geteuid() != 0) {
        return QStringLiteral("a private CUPS needs root: the cups-pdf backend runs as root");
    }
    const QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), kAdminPaths);
    if (cupsd.isEmpty() || !QFileInfo::exists(kBackend) || !QFileInfo::exists(kPpd)) {
        return QStringLiteral(
                   "cupsd, %1 or %2 is missing: install cups and "
                   "printer-driver-cups-pdf (scripts/setup.sh)")
            .arg(kBackend, kPpd);
    }
    // The six X become random characters. The resulting folder name is reused below as the
    // instance in the queue's device and in the name of the backend's settings file, which ties
    // the three together.
    dir_ = std::make_unique<QTemporaryDir>(
        QDir::temp().filePath(QStringLiteral("lumbrel-cups-XXXXXX")));
    if (!dir_->isValid()) {
        return QStringLiteral("no temporary folder: ") + dir_->errorString();
    }
    const QDir root(dir_->path());
    // The filters run as the scheduler's user "lp" and walk through here.
    QFile::setPermissions(root.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                           QFile::ExeOther);
    for (const char* sub : {"conf", "spool/tmp", "cache", "state", "log", "pdf", "pdf-spool"}) {
        // mkpath also makes the parents, so "spool/tmp" creates "spool" as well.
        root.mkpath(QLatin1String(sub));
    }
    const QString path = root.path();
    const QString files = root.filePath(QStringLiteral("conf/cups-files.conf"));
    const QString conf = root.filePath(QStringLiteral("conf/cupsd.conf"));
    const bool written = writeFile(files, QStringLiteral("ServerRoot %1/conf\n"
                                                         "RequestRoot %1/spool\n"
                                                         "TempDir %1/spool/tmp\n"
                                                         "CacheDir %1/cache\n"
                                                         "StateDir %1/state\n"
                                                         "AccessLog %1/log/access_log\n"
                                                         "ErrorLog %1/log/error_log\n"
                                                         "PageLog %1/log/page_log\n"
                                                         "User lp\n"
                                                         "Group lp\n"
                                                         "SystemGroup root\n")
                                              .arg(path)) &&
                         writeFile(conf, QStringLiteral("LogLevel info\n"
                                                        "Listen %1\n"
                                                        "Browsing Off\n"
                                                        "DefaultShared No\n"
                                                        "WebInterface No\n"
                                                        "DefaultAuthType None\n"
                                                        "<Location />\n"
                                                        "  Order allow,deny\n"
                                                        "  Allow all\n"
                                                        "</Location>\n")
                                             .arg(server()));
    // cups-pdf reads its settings only from /etc/cups; a file named after the
    // queue's device ("cups-pdf:/<instance>") sends its files here.  Files of
    // schedulers whose test crashed go first.
    const QString instance = QFileInfo(path).fileName();
    const QDir etc(QStringLiteral("/etc/cups"));
    for (const QString& stale : etc.entryList({QStringLiteral("cups-pdf-lumbrel-cups-*.conf")})) {
        // Cuts the folder name out of the file name: 9 characters for "cups-pdf-" in front and 5
        // for ".conf" behind. "cups-pdf-lumbrel-cups-AbC123.conf" has 33 characters, so 19 remain:
        // "lumbrel-cups-AbC123". If that folder still exists, the file may belong to a running
        // test and stays.
        const QString folder = stale.mid(9, stale.size() - 9 - 5);
        if (!QFileInfo::exists(QDir::temp().filePath(folder))) {
            QFile::remove(etc.filePath(stale));
        }
    }
    // Remembered before the file is written, so that stop() removes it even when the writing fails
    // halfway. It lies outside the temporary folder and would not go with it.
    backendConfig_ = QStringLiteral("/etc/cups/cups-pdf-%1.conf").arg(instance);
    if (!written || !writeFile(backendConfig_, QStringLiteral("Out %1/pdf\n"
                                                              "AnonDirName %1/pdf\n"
                                                              "Spool %1/pdf-spool\n"
                                                              "Log %1/log\n")
                                                   .arg(path))) {
        return QStringLiteral("cannot write the settings of the private CUPS (%1)")
            .arg(backendConfig_);
    }

    cupsd_ = std::make_unique<QProcess>();
    cupsd_->setProcessChannelMode(QProcess::MergedChannels);
    // The scheduler ends with the test, even when the test crashes.
    cupsd_->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // The -f keeps cupsd in the foreground. Without it the scheduler would detach, and neither
    // terminate() in stop() nor the parent-death signal would reach the process that does the
    // work.
    cupsd_->start(cupsd,
                  {QStringLiteral("-f"), QStringLiteral("-c"), conf, QStringLiteral("-s"), files});
    if (!cupsd_->waitForStarted(10000)) {
        return QStringLiteral("cupsd does not start: ") + cupsd_->errorString();
    }

    // Everything in this process and its children asks this scheduler only,
    // with none of the user's or the system's client settings (a default
    // printer of their own, another server).
    for (const char* sub : {"home", "client"}) {
        root.mkpath(QLatin1String(sub));
    }
    // Changed only after cupsd was launched, so the scheduler keeps the original environment,
    // while the tools started from here on inherit this one.
    environment_ = std::make_unique<ScopedEnvironment>();
    environment_->set("CUPS_SERVER", QFile::encodeName(server()));
    environment_->set("HOME", QFile::encodeName(root.filePath(QStringLiteral("home"))));
    environment_->set("CUPS_SERVERROOT",
                      QFile::encodeName(root.filePath(QStringLiteral("client"))));
    for (const char* name : {"PRINTER", "LPDEST", "CUPS_USER", "CUPS_ENCRYPTION", "IPP_PORT"}) {
        environment_->unset(name);
    }
    // Sets the server inside libcups as well, for the calls this process makes itself with
    // CUPS_HTTP_DEFAULT.
    cupsSetServer(QFile::encodeName(server()).constData());

    // A started process is not yet a listening one, so the socket is tried until a connection
    // succeeds. Each try may take a second, with a pause of 100 ms between tries and about 20
    // seconds in all.
    const QDateTime deadline = QDateTime::currentDateTime().addSecs(20);
    for (;;) {
        const QByteArray socket = QFile::encodeName(server());
        if (http_t* http = httpConnect2(socket.constData(), 0, nullptr, AF_UNSPEC,
                                        HTTP_ENCRYPTION_IF_REQUESTED, 1, 1000, nullptr)) {
            httpClose(http);
            break;
        }
        if (cupsd_->state() == QProcess::NotRunning) {
            return QStringLiteral("cupsd stopped at once: %1\n%2")
                .arg(QString::fromLocal8Bit(cupsd_->readAll()), tail(QStringLiteral("error_log")));
        }
        if (QDateTime::currentDateTime() > deadline) {
            return QStringLiteral("cupsd does not answer on %1\n%2")
                .arg(server(), tail(QStringLiteral("error_log")));
        }
        QThread::msleep(100);
    }
    const QString lpadmin = QStandardPaths::findExecutable(QStringLiteral("lpadmin"), kAdminPaths);
    // The place of -E matters: after -p it enables the queue and lets it accept jobs, while before
    // it the same letter asks for encryption. The device carries the instance that makes cups-pdf
    // pick the settings file written above.
    QString failure = run(lpadmin, {QStringLiteral("-h"), server(), QStringLiteral("-p"), kQueue,
                                    QStringLiteral("-v"), QStringLiteral("cups-pdf:/") + instance,
                                    QStringLiteral("-P"), kPpd, QStringLiteral("-E")});
    if (failure.isEmpty()) {
        // A separate call, made only once the queue exists, because a default can only be set to a
        // known queue.
        failure = run(lpadmin, {QStringLiteral("-h"), server(), QStringLiteral("-d"), kQueue});
    }
    if (!failure.isEmpty()) {
        return QStringLiteral("cannot add the queue %1: %2\n%3")
            .arg(kQueue, failure, tail(QStringLiteral("error_log")));
    }
    return QString();
}

// Each step checks its own member, so this works after a start that failed halfway and when called
// twice. The scheduler goes first, as it still uses the folder, which is deleted last. It gets 10
// seconds to end politely before it is killed.
void PrivateCups::stop() {
    if (cupsd_) {
        cupsd_->terminate();
        if (!cupsd_->waitForFinished(10000)) {
            cupsd_->kill();
            cupsd_->waitForFinished(5000);
        }
        cupsd_.reset();
    }
    if (environment_) {
        environment_.reset();
        // A null name takes libcups back to its own default; otherwise later calls would still ask
        // for the socket that is about to vanish.
        cupsSetServer(nullptr);
    }
    if (!backendConfig_.isEmpty()) {
        QFile::remove(backendConfig_);
        backendConfig_.clear();
    }
    dir_.reset();
}

int PrivateCups::jobCount() const {
    cups_job_t* jobs = nullptr;
    // Counts finished jobs too, not just waiting ones. A failed query gives a negative count,
    // which is reported as 0.
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(count, jobs);
    return qMax(0, count);
}

// Polls every 200 ms until every job the scheduler knows is completed and a PDF is there. With one
// job completed and one processing it waits on; with one completed and one aborted it gives up at
// once. On failure it returns an empty string and, if asked, explains with the job states and the
// end of the error log.
QString PrivateCups::waitForPdf(QString* error, int timeoutMs) const {
    const QDateTime deadline = QDateTime::currentDateTime().addMSecs(timeoutMs);
    QString states;
    for (;;) {
        cups_job_t* jobs = nullptr;
        const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
        // No jobs, or a failed query, must not pass for finished, as the loop below would then
        // have nothing to object to.
        bool finished = count > 0;
        bool failed = false;
        states.clear();
        for (int i = 0; i < count; ++i) {
            states +=
                QStringLiteral(" job %1 %2;").arg(jobs[i].id).arg(jobStateName(jobs[i].state));
            finished = finished && jobs[i].state == IPP_JSTATE_COMPLETED;
            // Relies on the order of the IPP states: stopped, canceled, aborted and completed come
            // last, so everything from stopped on except completed is a failure. Pending, held and
            // processing jobs just keep the wait going.
            failed = failed ||
                     (jobs[i].state >= IPP_JSTATE_STOPPED && jobs[i].state != IPP_JSTATE_COMPLETED);
        }
        cupsFreeJobs(count, jobs);
        if (finished) {
            const QFileInfoList pdfs =
                QDir(outputFolder())
                    .entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
            // Completed jobs without a file in the folder do not end the wait; the folder is
            // looked at again until time runs out. With several files the newest wins, as
            // QDir::Time sorts newest first.
            if (!pdfs.isEmpty()) {
                return pdfs.first().filePath();
            }
        }
        if (failed || QDateTime::currentDateTime() > deadline) {
            if (error) {
                *error = QStringLiteral("%1:%2 no PDF in %3\n%4")
                             .arg(failed ? QStringLiteral("a job failed")
                                         : QStringLiteral("time ran out"),
                                  count > 0 ? states : QStringLiteral(" no job"), outputFolder(),
                                  tail(QStringLiteral("error_log")));
            }
            return QString();
        }
        QThread::msleep(200);
    }
}

// Needs the temporary folder, so it may be called only between start() and stop(). A log that
// cannot be opened gives a short note instead of an error.
QString PrivateCups::tail(const QString& logName) const {
    QFile log(QDir(dir_->path()).filePath(QStringLiteral("log/") + logName));
    if (!log.open(QIODevice::ReadOnly)) {
        return QStringLiteral("(no %1)").arg(logName);
    }
    const QList<QByteArray> lines = log.readAll().split('\n');
    return QString::fromLocal8Bit(lines.mid(qMax(0, int(lines.size()) - 20)).join('\n'));
}

// Runs a CUPS tool; empty when it succeeded, else what it said.
QString PrivateCups::run(const QString& program, const QStringList& arguments) const {
    // An empty name is what findExecutable answers when it finds nothing.
    if (program.isEmpty()) {
        return QStringLiteral("a CUPS tool is missing (install cups-client)");
    }
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit) {
        return program + QStringLiteral(" did not finish: ") + tool.errorString();
    }
    const QString said = QString::fromLocal8Bit(tool.readAll()).trimmed();
    // What a successful tool printed is dropped, because callers read any text as failure.
    return tool.exitCode() == 0 ? QString() : program + QStringLiteral(": ") + said;
}
