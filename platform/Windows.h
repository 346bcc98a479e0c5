#pragma once

// Named windows and controls: our stand-in for the desktop GUI pack.
//
// A window is a top-level widget registered under its name; a control is a
// child widget whose objectName is its control name, found by the pair
// (window name, control name).  Properties are read and written through one
// pair of functions that adapt to each widget kind, so the layers above never
// touch a widget class to move a value.

#include <QFont>
#include <QKeySequence>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include "support/Value.h"

namespace platform {

// A font as declarations give it.
struct Font {
    QString name{};  // empty: the window's face
    int size = 0;    // points; 0: the window's size
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeout = false;
};

// ---- Windows -------------------------------------------------------------

// Registers a top-level widget under a name (it becomes its objectName).  The
// registry owns it from now on; a name already in use is released first.
void defineWindow(const QString& name, QWidget* window);
QWidget* findWindow(const QString& name);
bool isWindowDefined(const QString& name);
// An object that lives exactly as long as the named window (null for an
// unknown one): the context of connections that must end with the window.
QObject* windowLifetime(const QString& name);

// Shows the main window and makes it the bottom of the window stack.
void activateMain(const QString& name);
// Shows the window application-modal over the current one and waits in a
// nested event loop until the window is released.  Modal windows nest.
void activateModal(const QString& name);
// Closes and destroys the window; a modal wait on it returns.  Unknown names
// are ignored.
void releaseWindow(const QString& name);
// Releases every registered window (the program's ending).
void releaseAllWindows();

// The window whose event is being handled: the most recently activated window
// that is still defined (the top modal window, else the main window); empty
// when none.
QString currentWindow();

// Window opacity, 0..255 (255 opaque; also for an unknown window).
void setWindowOpacity(const QString& name, int alpha);
int windowOpacity(const QString& name);

// Centres the window on the screen.
void centreWindow(const QString& name);

// Called when the user asks the window to close (close box, system menu;
// QWidget::close asks the same way); returning false keeps it open.  Without
// a handler the window's Alt+F4 hot key runs when it has one (the window
// manager may take Alt+F4 for itself), else the window closes and is
// released.
void onCloseRequest(const QString& name, std::function<bool()> handler);

// A key (Escape, Alt+F4, ...) that runs an action while the window is active.
void onHotKey(const QString& window, const QKeySequence& keys, std::function<void()> action);

// The width a window needs for a window manager to show its title whole:
// the title in a bold face of the program's font, and room for the title
// bar's icon and buttons.
int titleBarWidth(const QString& title);

// Runs the action once, as soon as the user sees the window: shown, exposed
// and active (where the activation never comes, once exposed for a moment).
// A question asked from there sits over the window, not over the one it was
// opened from.  Nothing runs when the window goes first.
void onShown(const QString& window, std::function<void()> action);

// Long tooltips on the window wrap at width - 50 pixels.
void setMaxTipWidth(const QString& window, int width);

// The text broken into lines no wider than `width` pixels in the font; words
// stay whole where they fit, line breaks already in the text are kept.
QString wrapText(const QString& text, const QFont& font, int width);

// ---- Controls ------------------------------------------------------------

// Window and control names are matched ignoring letter case; an empty
// control name is the window itself.
QWidget* findControl(const QString& window, const QString& control);

// Properties by name, adapted to each widget kind:
//  "Value"     text box: its text (a number for numeric boxes); combo box:
//              selected item, 1-based (0 none); list box: the same, or with
//              several choices the list of chosen positions, ascending;
//              option group: the chosen option, 1-based; spinner: its
//              number; check box: logical; grid: selected row, 1-based (0
//              none); label: its text; date picker: date; the record forms'
//              entry controls as Controls.h says (tab control: page on show)
//  "Item"      combo box, list box: the caption of item <index>; grid: row
//              <index> as a list of cell texts; tab control: page caption
//  "Items"     combo box, list box: all item captions (setting replaces them)
//  "ItemCount" combo box, list box: number of items; grid: number of rows;
//              tab control: number of pages
//  "ReadOnly"  text boxes (plain and masked), edit box, pickers: logical
//  "Caption"   label, button, frame: its text; window: its title
//  "Enabled", "Visible"  logical
//  "Height", "Width", "Row", "Col"  pixels
//  "ToolTip"   text
//  "Picture"   image or picture button: the picture's name (a resource name
//              or a file path)
// Unknown controls or properties read as null and ignore writes (false).
Value getProperty(const QString& window, const QString& control, const QString& property,
                  const Value& index = Value());
bool setProperty(const QString& window, const QString& control, const QString& property,
                 const Value& value);
// With an index: "Item" of a combo box or list box (its caption) or of the status bar
// (the text of item <index>, from 1).
bool setProperty(const QString& window, const QString& control, const QString& property,
                 const Value& index, const Value& value);

void setFocus(const QString& window, const QString& control);
// A grid asks again for the texts on show; other controls repaint.
void refreshControl(const QString& window, const QString& control);
// Items of combo boxes and list boxes: addItem appends, deleteItem takes a
// position from 1; deleteAllItems also empties a grid.  None of them counts
// as a change of the user's choice.
void addItem(const QString& window, const QString& control, const QString& caption);
void deleteItem(const QString& window, const QString& control, int position);
void deleteAllItems(const QString& window, const QString& control);

// ---- Screen and session --------------------------------------------------

// The primary screen's size in pixels.
QSize screenSize();
// The size a window opened now takes by default: that of the window it is
// opened from (the current window), else the screen's.
QSize callingWindowSize();
// The width of the text in a font of the given point size, measured on the
// named window's screen the way the desktop makes fonts (a point size
// becomes whole pixels, truncated); nullopt for an unknown window.
std::optional<int> textAdvance(const QString& window, const QString& text, const Font& font);
// The login name of the user ("" when unknown) and the computer's name.
QString userName();
QString computerName();

}  // namespace platform
