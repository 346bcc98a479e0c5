#include "app/PopulateWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

#include <memory>

#include "app/Populate.h"
#include "browse/BrowseWindow.h"
#include "framework/Vora.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "support/Messages.h"
#include "platform/Remembered.h"
#include "platform/Windows.h"

namespace {

const QString kBar = QStringLiteral("Bar_Progress");

const QString kTitle = QStringLiteral("Populate The Database");
// The folder dialog opens on the folder read last.
const QString kPopulateFolder = QStringLiteral("Folders/Populate");

// What the window and the run share; the window may be released from
// outside (the program ending) while the run still holds it.
struct RunState {
    QString folder;
    PopulateSummary summary;
    bool cancelled = false;
    bool finished = false;
    QElapsedTimer shown;  // since the window was last brought up to date
    bool reading = false;  // the walk is over: the files are being read
};

// How often the window is brought up to date: often enough to look alive
// and to answer Cancel at once, rarely enough to cost nothing next to the
// files' reading.
constexpr qint64 kRepaintMs = 100;

void defineProgressWindow(const std::shared_ptr<RunState>& state) {
    const QString& w = kPopulateWindow;
    platform::createWindow(w, {.kind = platform::WindowKind::Modal,
                               .caption = kTitle,
                               .at = {.width = 600, .height = 176}});
    const platform::Font font{.name = QStringLiteral("Verdana"), .size = 9};
    platform::defineLabel(w, QStringLiteral("Lbl_Folder"),
                          {.at = {.col = 12, .row = 12, .width = 576, .height = 20},
                           .caption = state->folder,
                           .font = font});
    platform::defineLabel(w, QStringLiteral("Lbl_Done"),
                          {.at = {.col = 12, .row = 40, .width = 576, .height = 20},
                           .caption = QStringLiteral("Looking for music files..."),
                           .font = font});
    platform::defineLabel(w, QStringLiteral("Lbl_File"),
                          {.at = {.col = 12, .row = 64, .width = 576, .height = 20}, .font = font});
    platform::defineProgressBar(w, kBar, {.at = {.col = 12, .row = 92, .width = 576, .height = 22}});
    const auto cancel = [state] { state->cancelled = true; };
    platform::defineButton(w, QStringLiteral("Btn_Cancel"),
                           {.at = {.col = 488, .row = 130, .width = 100, .height = 32},
                            .caption = QStringLiteral("&Cancel"),
                            .onClick = cancel});
    platform::onHotKey(w, QKeySequence(Qt::Key_Escape), cancel);
    // Closing the window asks the run to stop; it closes when the run ends.
    platform::onCloseRequest(w, [cancel] {
        cancel();
        return false;
    });
    platform::centreWindow(w);
}

bool showProgress(const std::shared_ptr<RunState>& state, int done, int found,
                  const QString& file) {
    const QString& w = kPopulateWindow;
    // The first file and the last call (no file) are always shown.
    if (state->reading && state->shown.elapsed() < kRepaintMs && !file.isEmpty()) {
        return !state->cancelled;
    }
    state->reading = true;
    state->shown.start();
    platform::setProperty(w, QStringLiteral("Lbl_Done"), QStringLiteral("Value"),
                          QStringLiteral("%1 of %2").arg(done).arg(found));
    platform::setProperty(w, QStringLiteral("Lbl_File"), QStringLiteral("Value"),
                          file.isEmpty() ? QString() : QDir(state->folder).relativeFilePath(file));
    platform::setProperty(w, kBar, QStringLiteral("Maximum"), found);
    platform::setProperty(w, kBar, QStringLiteral("Value"), done);
    // Between two files: the one click that counts here is Cancel, the
    // window being modal.
    QCoreApplication::processEvents();
    return !state->cancelled && platform::isWindowDefined(w);
}

// While the folder is walked: how much was found so far, and where.
bool showWalk(const std::shared_ptr<RunState>& state, int folders, int files,
              const QString& folder) {
    const QString& w = kPopulateWindow;
    if (state->shown.isValid() && state->shown.elapsed() < kRepaintMs) {
        return !state->cancelled;
    }
    state->shown.start();
    platform::setProperty(w, QStringLiteral("Lbl_Done"), QStringLiteral("Value"),
                          QStringLiteral("Looking for music files... %1 found in %2")
                              .arg(files)
                              .arg(folders == 1 ? QStringLiteral("1 folder")
                                                : QStringLiteral("%1 folders").arg(folders)));
    platform::setProperty(w, QStringLiteral("Lbl_File"), QStringLiteral("Value"),
                          QDir(state->folder).relativeFilePath(folder));
    QCoreApplication::processEvents();
    return !state->cancelled && platform::isWindowDefined(w);
}

// The whole list of skipped and missing files, in the working folder (where the
// catalogue lives) for the user to keep; its path, or empty when it could
// not be written.
QString writePopulateReport(const QString& folder, const PopulateSummary& summary) {
    const QString path = QDir::current().absoluteFilePath(kPopulateReportFile);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        return QString();
    }
    file.write(populateReportText(folder, summary).toUtf8());
    return file.commit() ? path : QString();
}

// The Music browse, when it is open, lists the new records.
void reloadMusicBrowse() {
    VORA* server = VORA_SERVER();
    VORA_Table* music = server ? server->Get_oTable(QStringLiteral("Music")) : nullptr;
    if (music && !music->_Grid_Window.isEmpty()) {
        OPER_TABLE(music, QStringLiteral("Refresh"));
    }
}

}  // namespace

void POPULATE_DATABASE() {
    const QString kept = platform::recallText(kPopulateFolder);
    QString start =
        kept.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::MusicLocation) : kept;
    // The dialog preselects the folder itself only with a separator at the end.
    if (!start.isEmpty() && !start.endsWith(QLatin1Char('/'))) {
        start += QLatin1Char('/');
    }
    const QString folder = platform::folderDialog(QStringLiteral("Directory of Musics"), start);
    if (folder.isEmpty()) {
        return;
    }
    platform::rememberText(kPopulateFolder, QDir::cleanPath(folder));
    auto state = std::make_shared<RunState>();
    state->folder = QDir::cleanPath(folder);
    defineProgressWindow(state);
    // The run starts once the window is on show, inside its modal wait.
    QTimer::singleShot(0, [state] {
        state->summary = POPULATE_FOLDER(
            state->folder,
            [state](int done, int found, const QString& file) {
                return showProgress(state, done, found, file);
            },
            [state](int folders, int files, const QString& at) {
                return showWalk(state, folders, files, at);
            });
        state->finished = true;
        platform::releaseWindow(kPopulateWindow);
    });
    platform::activateModal(kPopulateWindow);
    if (!state->finished) {
        return;  // the program is ending
    }
    QString text = populateSummaryText(state->summary);
    if (!state->summary.skips.isEmpty() || !state->summary.missing.isEmpty()) {
        const QString report = writePopulateReport(state->folder, state->summary);
        if (populateNeedsReport(state->summary) && !report.isEmpty()) {
            text += QStringLiteral("\nReport: ") + report;
        }
    }
    platform::MsgInfo(text, kTitle);
    // One question for all the files that are gone; their records go, and
    // nothing else (artists, albums, genres and folders stay).
    if (const qsizetype gone = state->summary.missing.size(); gone > 0) {
        const QString question =
            gone == 1 ? QStringLiteral(
                            "1 catalogued file under this folder no longer exists.\n"
                            "Remove its record from the catalogue?")
                      : QStringLiteral(
                            "%1 catalogued files under this folder no longer exist.\n"
                            "Remove their records from the catalogue?")
                            .arg(gone);
        if (platform::MsgYesNo(question, kTitle) && !POPULATE_REMOVE_MISSING(state->summary)) {
            platform::MsgStop(
                QStringLiteral("The records of the missing files could not be removed."), kTitle);
        }
    }
    reloadMusicBrowse();
}
