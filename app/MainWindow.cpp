/*
 * Starts the program, builds its main window and ends it. MAIN calls startProgram, which applies
 * the settings, takes the single-copy lock, checks the screen, opens the catalogue, binds the form
 * callbacks and only then creates the window and its parts. MAIN then waits in the event loop
 * until ENDPROGRAM, reached from the exit button, the close box or Alt+F4, gets a Yes and quits.
 * The lock is the state kept between these calls; it has to stay held for as long as the program
 * runs.
 */
#include "app/MainWindow.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <memory>

#include "app/Catalogue.h"
#include "app/FormCallbacks.h"
#include "app/Player.h"
#include "app/PopulateWindow.h"
#include "browse/BrowseWindow.h"
#include "framework/Vora.h"
#include "framework/WriteAccess.h"
#include "platform/Controls.h"
#include "support/Messages.h"
#include "platform/Navigation.h"
#include "platform/Pictures.h"
#include "platform/Remembered.h"
#include "support/ProgramEnd.h"
#include "support/SingleInstanceLock.h"
#include "support/TemporaryFile.h"
#include "platform/Windows.h"
#include "support/DateFormat.h"
#include "platform/WindowGuard.h"

namespace {

const QString kMain = QStringLiteral("Main_Win");
const QString kWallPaper = QStringLiteral("VORA_Img_Main_WallPaper");

// At file scope so the lock outlives startProgram; it is let go by stopProgram or at the end of
// MAIN.
std::unique_ptr<platform::SingleInstanceLock> instanceLock;

// Settings for the whole program, applied before the first message box or window appears.
void applySettings() {
    support::setDateFormat(QStringLiteral("DD/MM/YYYY"));
    support::setDateEpoch(1950);
    platform::setEnterMovesFocus(true);
    platform::setBalloonTooltips(QColor(193, 224, 255));
}

// Opens a table for maintenance: selectMode is false here, whereas the lookups of the Music form
// open the same browse with true to get a row back.
void openBrowse(const QString& table, const QString& order, int scheme, const QString& picture,
                const QList<ExtraButton>& extra = {}) {
    EVAL_MYWINPROCESS([&] {
        VORA_GRID(table, {.orderField = order,
                          .colourScheme = scheme,
                          .picture = picture,
                          .selectMode = false,
                          .extraButtons = extra});
    });
}

// The hook gets the browse's table from the grid and hands it on to PLAY_MUSIC; the other
// arguments are not used.
QList<ExtraButton> musicExtraButtons() {
    return {{.name = QStringLiteral("Play"),
             .caption = QStringLiteral("Play"),
             .picture = QStringLiteral("Artist_ExtraButtom"),
             .hook = [](VORA_Table* music, const QString&, int, int, const QString&) {
                 PLAY_MUSIC(music);
             }}};
}

// Shared by the status bar item and the wallpaper, so both open the About window under the same
// guard.
void guardedAbout() {
    EVAL_MYWINPROCESS([] { VORA_ABOUT(); });
}

// The main toolbar: a browse per catalogue table, then Populate.
QList<platform::ToolButtonDef> mainButtons() {
    struct Browse {
        const char* button;
        const char* caption;
        const char* tip;
        const char* table;
        const char* order;
        int scheme;
        const char* picture;
    };
    // The scheme numbers 1 to 5 repeat the order of colourScheme in the form callbacks, so a table
    // has the same colours whether opened from here or from a lookup. The ampersands mark the
    // access keys and should differ between the buttons.
    static const Browse browses[] = {
        {"btn_Musics", "&Musics", "Maintenance of Music File Table", "Music", "Music_Title", 1,
         "Menu_Musics"},
        {"btn_Artist", "&Artists", "Maintaining Table Artists", "Artist", "Artist_Name", 2,
         "Menu_Artists"},
        {"btn_Album", "Al&bums", "Maintaining Table Albums", "Album", "Album_Name", 3,
         "Menu_Albums"},
        {"btn_Genre", "&Genres", "Maintaining Table Genres", "Genre", "Genre_Name", 4,
         "Menu_Genres"},
        {"btn_Path", "&Paths", "Maintaining Table Paths", "Path", "Path_Name", 5, "Menu_Paths"},
    };
    QList<platform::ToolButtonDef> buttons;
    for (const Browse& b : browses) {
        const QString table = QString::fromLatin1(b.table);
        // The action runs long after this loop, so it copies table and b; the pointers inside b
        // refer to string literals, which last as long as the program.
        buttons.append({.name = QString::fromLatin1(b.button),
                        .caption = QString::fromLatin1(b.caption),
                        .picture = QString::fromLatin1(b.picture),
                        .toolTip = QString::fromLatin1(b.tip),
                        .action = [table, b] {
                            // Only the Music browse gets the Play button; the other tables pass an
                            // empty list.
                            openBrowse(table, QString::fromLatin1(b.order), b.scheme,
                                       QString::fromLatin1(b.picture),
                                       table == QLatin1String("Music") ? musicExtraButtons()
                                                                       : QList<ExtraButton>());
                        }});
    }
    buttons.append({.name = QStringLiteral("btn_Populate"),
                    .caption = QStringLiteral("Pop&ulate"),
                    .picture = QStringLiteral("Menu_Populate"),
                    .toolTip = QStringLiteral("Populate The Database"),
                    .action = [] {
                        // Populate has its write check here, before the window opens; a refusal
                        // does nothing more.
                        if (VORA_CANWRITE(VORA_SERVER(), QStringLiteral("Populate"))) {
                            EVAL_MYWINPROCESS([] { POPULATE_DATABASE(); });
                        }
                    }});
    return buttons;
}

void defineToolbars() {
    platform::defineSplitBox(kMain);
    platform::defineToolBar(kMain, QStringLiteral("Main_ToolBar"),
                            {.buttonWidth = 128,
                             .buttonHeight = 128,
                             .pictureWidth = 96,
                             .pictureHeight = 96,
                             .flat = true,
                             .font = {.name = QStringLiteral("Verdana"), .size = 9, .bold = true},
                             .buttons = mainButtons()});
    // The exit button ignores ENDPROGRAM's result, as the question and the quitting both happen
    // inside it.
    platform::defineToolBar(
        kMain, QStringLiteral("Tool_System"),
        {.buttonWidth = 96,
         .buttonHeight = 96,
         .pictureWidth = 64,
         .pictureHeight = 64,
         .flat = true,
         .font = {.name = QStringLiteral("Verdana"), .size = 9, .bold = true},
         .buttons = {platform::ToolButtonDef{.name = QStringLiteral("btn_Exit"),
                                             .caption = QStringLiteral("&Finalize"),
                                             .picture = QStringLiteral("Exit_Program"),
                                             .toolTip = QStringLiteral("Terminates the program"),
                                             .action = [] { ENDPROGRAM(); }}}});
}

void defineStatusBar() {
    // Reads as user name, dash, computer name; both are trimmed so no stray blanks take up the
    // item's width.
    const QString who =
        platform::userName().trimmed() + QStringLiteral(" - ") + platform::computerName().trimmed();
    platform::defineStatusBar(
        kMain, {.font = {.name = QStringLiteral("Verdana"), .size = 10},
                .items = {{.text = who, .width = 250, .icon = QStringLiteral("ICON_user")},
                          {.text = QStringLiteral("About the program "),
                           .width = 200,
                           .icon = QStringLiteral("Green_Balloon"),
                           .toolTip = QStringLiteral("Information about the program"),
                           .onClick = guardedAbout}}});
}

// Must run after the toolbars and the status bar are defined, because it reads their heights from
// the window.
void defineWallPaper(const QSize& screen) {
    const QSize paper = platform::pictureSize(kWallPaper);
    const int toolBarHeight =
        int(platform::getProperty(kMain, QStringLiteral("Main_ToolBar"), QStringLiteral("Height"))
                .toInt());
    const int statusHeight =
        int(platform::getProperty(kMain, QStringLiteral("StatusBar"), QStringLiteral("Height"))
                .toInt());
    // Centred across the screen, and fitted between the bars. With a screen of 1920 x 1080, a
    // picture 800 wide, a toolbar of 150 and a status bar of 30, the column is 560, the row 155
    // and the height 1030 - 150 - 30 - 35 = 815. The 50 taken off the screen height is the same as
    // for the main window, so the two must change together.
    platform::defineImage(
        kMain, QStringLiteral("Img_Logo"),
        {.at = {.col = (screen.width() - paper.width()) / 2,
                .row = toolBarHeight + 5,
                .width = paper.width(),
                .height = (screen.height() - 50) - toolBarHeight - statusHeight - 35},
         .picture = kWallPaper,
         .fit = platform::PictureFit::KeepAspect,
         .transparent = true,
         .onClick = guardedAbout});
}

}  // namespace

bool startProgram() {
    const QSize screen = platform::screenSize();
    applySettings();

    // Taken before the lock of an earlier start is let go, so a start while
    // a copy runs (in this process or another) is refused.
    auto lock =
        std::make_unique<platform::SingleInstanceLock>(QCoreApplication::applicationFilePath());
    // On refusal the new lock object dies with this function and instanceLock keeps whatever it
    // held.
    if (!lock->tryLock()) {
        platform::MsgStop(QStringLiteral("Program Already Running"));
        platform::endProgram(0);
        // Returning false is needed besides endProgram, since MAIN enters the event loop on true.
        return false;
    }
    // From here on the lock stays held, also when one of the checks below ends the start.
    instanceLock = std::move(lock);
    // Photos copied out for the forms of a run that crashed are still on
    // disk; only files of runs that have ended go, so a copy of the program
    // that still runs keeps its own.
    platform::TemporaryFile::removeLeftovers();
    // Either side is enough to refuse: 1280 x 720 fails on its height alone.
    if (screen.width() < 1024 || screen.height() < 768) {
        platform::MsgExclamation(
            QStringLiteral("The minimum screen resolution should be 1024 x 768"),
            QStringLiteral("Attention"));
        platform::endProgram(0);
        return false;
    }
    VORA* server = MYDATABASE();
    if (!server) {
        platform::endProgram(0);
        return false;
    }
    // The declaration has no widgets; the callbacks that open dialogs and
    // lookup browses join it here.
    bindFormCallbacks(server);

    // Created only now because the caption comes from the opened catalogue.
    platform::createWindow(kMain, {.kind = platform::WindowKind::Main,
                                   .caption = server->_NameSystem_,
                                   .at = {.width = screen.width(), .height = screen.height() - 50},
                                   .resizable = false,
                                   .systemMenu = true,
                                   .minMaxButtons = true,
                                   .backColor = platform::pictureTopLeftColor(kWallPaper),
                                   .icon = QStringLiteral("VORA_Img_Main_Icon")});
    defineToolbars();
    defineStatusBar();
    defineWallPaper(screen);
    platform::keepWindowPlace(kMain, QStringLiteral("MainWindow/Place"));
    // ENDPROGRAM returns false even after a Yes, so the close request itself is always turned
    // down; the window goes because ENDPROGRAM releases it.
    platform::onCloseRequest(kMain, [] { return ENDPROGRAM(); });
    platform::onHotKey(kMain, QKeySequence(Qt::ALT | Qt::Key_F4), [] { ENDPROGRAM(); });
    platform::activateMain(kMain);
    // Said after the main window is active, so the user sees the notice over a finished window.
    // The program goes on without write access.
    if (!VORA_TAKESWRITES(server)) {
        VORA_SAYREADONLY(server);
    }
    return true;
}

// Windows go first and the lock last, so another start is not let in while this one still has
// windows.
void stopProgram() {
    platform::releaseAllWindows();
    instanceLock.reset();
}

// Qt derives the default place of QSettings from these two names, so changing them would make
// settings stored that way start empty.
void nameProgram() {
    QCoreApplication::setOrganizationName(QStringLiteral("Lumbrel"));
    QCoreApplication::setApplicationName(QStringLiteral("Lumbrel"));
    // The desktop finds the launcher and its icon by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("lumbrel"));
}

void MAIN() {
    if (!startProgram()) {
        return;
    }
    // Returns once quit() has been called; the lock is let go only then.
    QCoreApplication::exec();
    instanceLock.reset();
}

bool ENDPROGRAM(const QString& question) {
    // The guard passes the lambda's answer through, so the box runs guarded and its result is
    // still at hand here.
    const bool yes = EVAL_MYWINPROCESS([&] {
        return platform::MsgYesNo(question + QStringLiteral("?"), QStringLiteral("Attention"));
    });
    if (yes) {
        // The window is released before quit(), which makes exec() in MAIN return. On No neither
        // happens and the program carries on.
        platform::releaseWindow(kMain);
        QCoreApplication::quit();
    }
    return false;
}
