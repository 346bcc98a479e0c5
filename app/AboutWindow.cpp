// The About window: who made the program and which database it speaks to.

#include "app/MainWindow.h"

#include <QtGlobal>

#include "framework/Vora.h"
#include "platform/Controls.h"
#include "platform/Windows.h"

namespace {

// Shared by every platform call here, from creating the window and its controls to setting its
// keys and releasing it; one differing name would address another window.
const QString kAbout = QStringLiteral("Frm_About");

// The title centred in a line of the given width, padded with "-" on both sides.
QString ruledTitle(const QString& title, int width) {
    // The lower limit of zero returns a title longer than the line unchanged. An odd remainder
    // puts the extra dash on the right: five dashes become two before the title and three after.
    const int padding = qMax(0, width - int(title.size()));
    const int left = padding / 2;
    return QString(left, QLatin1Char('-')) + title + QString(padding - left, QLatin1Char('-'));
}

// The order is row before column, then width before height, so a swapped pair compiles and merely
// misplaces the text. Every label here is bold verdana; size, alignment and colour are left to the
// caller.
void label(const QString& name, int row, int col, int width, int height, const QString& caption,
           int size, platform::Align align, const QColor& colour, bool underline = false) {
    platform::defineLabel(kAbout, name,
                          {.at = {.col = col, .row = row, .width = width, .height = height},
                           .caption = caption,
                           .font = {.name = QStringLiteral("verdana"),
                                    .size = size,
                                    .bold = true,
                                    .underline = underline},
                           .fontColor = colour,
                           .align = align});
}

// The address without its scheme prefix: "http://" is seven characters,
// "https://" eight, so a secure address does not show a stray "/".
QString linkCaption(const QString& address) {
    const int prefix = address.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive) ? 8 : 7;
    return address.mid(prefix);
}

}  // namespace

// Creates the window first, since the image, labels, link and keys all attach to it by name. The
// image ends at column 205 (5 + 200), where the database labels begin; labels at column 0 are 506
// wide, the whole window, so their centred text is centred in the window too.
void VORA_ABOUT() {
    // The texts come from the open server, so without one the function returns before any window
    // exists.
    const VORA* server = VORA_SERVER();
    if (!server) {
        return;
    }
    using platform::Align;
    platform::createWindow(kAbout, {.kind = platform::WindowKind::Modal,
                                    .caption = QStringLiteral("About the program"),
                                    .at = {.width = 506, .height = 450},
                                    .resizable = false,
                                    .systemMenu = true,
                                    .backColor = QColor(0, 0, 0),
                                    .icon = QStringLiteral("VORA_Img_Main_Icon")});
    platform::defineImage(kAbout, QStringLiteral("IMG_About"),
                          {.at = {.col = 5, .row = 5, .width = 200, .height = 200},
                           .picture = QStringLiteral("VORA_Img_Main_About"),
                           .fit = platform::PictureFit::KeepAspect});
    // SQLite has a file rather than a named database, so its file name is shown. The comparison is
    // case-sensitive and expects the upper-case spelling.
    const QString database =
        server->_cMotor_ == QLatin1String("SQLITE") ? server->_cFileName_ : server->_cDataBase_;
    label(QStringLiteral("lbl_Enterprise"), 10, 210, 300, 40, server->_Enterprise_, 12, Align::Left,
          QColor(0, 0, 255));
    label(QStringLiteral("lbl_Subsidiary_"), 30, 210, 300, 40, server->_Subsidiary_, 10,
          Align::Left, QColor(108, 108, 255));
    // The width counts characters, not screen units: the title has 26 including its blanks, so 36
    // gives five dashes on each side.
    label(QStringLiteral("lbl_DataServer_"), 100, 205, 300, 40,
          ruledTitle(QStringLiteral(" Database and Data Server "), 36), 10, Align::Centre,
          QColor(125, 255, 158));
    label(QStringLiteral("lbl_Database_"), 120, 205, 300, 40, database, 10, Align::Centre,
          QColor(213, 255, 223));
    label(QStringLiteral("lbl_Motor_"), 140, 205, 300, 40,
          QStringLiteral("Motor: ") + server->_cMotor_, 10, Align::Centre, QColor(213, 255, 223));
    label(QStringLiteral("lbl_NameSystem"), 220, 0, 506, 40, server->_NameSystem_, 14,
          Align::Centre, QColor(255, 0, 0));
    label(QStringLiteral("lbl_CreationTools_"), 250, 0, 506, 40,
          ruledTitle(QStringLiteral(" Creation Tools "), 70), 10, Align::Centre,
          QColor(255, 145, 255));
    // qVersion() reports the Qt library loaded at run time, which can differ from the one the
    // program was compiled with.
    label(QStringLiteral("lbl_HmgVersion_"), 270, 0, 506, 40,
          QStringLiteral("Qt ") + QString::fromLatin1(qVersion()) + QStringLiteral(" Widgets"), 10,
          Align::Centre, QColor(200, 255, 200));
    label(QStringLiteral("lbl_Voralux_"), 290, 0, 506, 40, QStringLiteral("VORA - Voralux"), 10,
          Align::Centre, QColor(170, 170, 255));
    label(QStringLiteral("lbl_AutorDeveloperLink"), 320, 0, 506, 20,
          ruledTitle(QStringLiteral(" Author and Developer "), 70), 10, Align::Centre,
          QColor(255, 255, 255));
    label(QStringLiteral("lbl_Autor"), 340, 0, 506, 20, server->_Author_, 10, Align::Centre,
          QColor(255, 163, 70));
    label(QStringLiteral("lbl_Developer"), 360, 0, 506, 20, server->_Developer_, 10, Align::Centre,
          QColor(215, 255, 255));
    // Column 143 centres the link: 143 + 220 leaves another 143 of the 506. The caption drops the
    // scheme, but the address keeps it so that the link can be opened.
    platform::defineHyperlink(
        kAbout, QStringLiteral("hl_About"),
        {.at = {.col = 143, .row = 390, .width = 220, .height = 20},
         .caption = linkCaption(server->_homepage_),
         .address = server->_homepage_,
         .font = {.name = QStringLiteral("verdana"), .size = 10, .bold = true, .underline = true},
         .fontColor = QColor(255, 255, 0),
         .align = platform::Align::Centre,
         .toolTip = QStringLiteral("Click here to visit our site on the Internet")});
    // Captures nothing, since kAbout has static lifetime, so both keys can hold a copy after this
    // function's locals are gone.
    const auto close = [] { platform::releaseWindow(kAbout); };
    platform::onHotKey(kAbout, QKeySequence(Qt::Key_Escape), close);
    platform::onHotKey(kAbout, QKeySequence(Qt::ALT | Qt::Key_F4), close);
    platform::centreWindow(kAbout);
    // Activated last, when the controls, both closing keys and the position are in place.
    platform::activateModal(kAbout);
}
