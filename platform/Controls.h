#pragma once

// Building windows and their controls by name.
//
// Each define function creates one control inside a named window from a
// plain description, so the layers above describe their windows without
// touching a widget class; Windows.h reads and changes the controls
// afterwards.  The descriptions are structs filled with designated
// initialisers; members left out keep the toolkit's look.  Positions are
// pixels inside the window's client area, column (x) first.  A control whose
// window is unknown is not created (false).
//
// Handlers are plain callables run on the GUI thread; an empty one is no
// handler.  On-change handlers run on every change of the value, also one
// made through setProperty, but not for the value a control is created with.

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

#include "platform/Windows.h"
#include "support/Value.h"

namespace platform {

using Action = std::function<void()>;

// Where a control goes: top-left corner and size.  A width or height of 0
// takes the control's natural size.
struct Place {
    int col = 0;
    int row = 0;
    int width = 0;
    int height = 0;
};

struct Font {
    QString name{};  // empty: the window's face
    int size = 0;    // points; 0: the window's size
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

enum class Align { Left, Centre, Right };

// ---- Windows -------------------------------------------------------------

enum class WindowKind { Main, Modal };

struct WindowDef {
    WindowKind kind = WindowKind::Modal;
    QString caption{};
    Place at{};  // the client area's size
    bool resizable = false;
    bool systemMenu = true;  // false: no system menu and no close box
    bool minMaxButtons = false;
    QColor backColor{};  // invalid: the style's
    QString icon{};      // a picture name
};

// Creates a window and registers it (defineWindow); show it with
// activateMain or activateModal.
void createWindow(const QString& name, const WindowDef& desc);

// ---- Static controls -----------------------------------------------------

struct LabelDef {
    Place at{};
    QString caption{};
    Font font{};
    QColor fontColor{};  // invalid: the style's
    QColor backColor{};  // invalid: transparent over the window
    Align align = Align::Left;
    QString toolTip{};
};
bool defineLabel(const QString& window, const QString& name, const LabelDef& desc);

// A label that opens an address when clicked (see hyperlinkUrl).
struct HyperlinkDef {
    Place at{};
    QString caption{};
    QString address{};
    Font font{};
    QColor fontColor{};
    QColor backColor{};
    Align align = Align::Left;
    QString toolTip{};
};
bool defineHyperlink(const QString& window, const QString& name, const HyperlinkDef& desc);

// What a hyperlink hands to the desktop: an address with an http or https
// scheme (any letter case) as it is, any other text as a mail address.
QUrl hyperlinkUrl(const QString& address);

// A caption over a group of controls; a frame too low for a box is drawn as a
// titled rule.
struct FrameDef {
    Place at{};
    QString caption{};
    Font font{};
    QColor fontColor{};
};
bool defineFrame(const QString& window, const QString& name, const FrameDef& desc);

enum class PictureFit {
    Stretch,     // fills the control
    KeepAspect,  // as large as fits, proportions kept, centred
};

struct ImageDef {
    Place at{};
    QString picture{};  // a picture name (Pictures.h)
    PictureFit fit = PictureFit::Stretch;
    // The colour of the picture's top-left pixel becomes see-through.
    bool transparent = false;
    QString toolTip{};
    Action onClick{};
};
bool defineImage(const QString& window, const QString& name, const ImageDef& desc);

// ---- Input controls ------------------------------------------------------

enum class LetterCase { AsTyped, Upper, Lower };

struct TextBoxDef {
    Place at{};
    Value value{};
    Font font{};
    QColor fontColor{};
    QColor backColor{};
    QString toolTip{};
    int maxLength = 0;     // 0: no limit
    bool numeric = false;  // digits, a sign and a decimal point; "Value" is a number
    bool readOnly = false;
    bool password = false;
    LetterCase letterCase = LetterCase::AsTyped;
    Align align = Align::Left;
    Action onEnter{};
    Action onChange{};
    Action onGotFocus{};
    Action onLostFocus{};
};
bool defineTextBox(const QString& window, const QString& name, const TextBoxDef& desc);

// A drop-down list to choose one of its items from.
struct ComboDef {
    Place at{};
    QStringList items{};
    int value = 0;  // the selected item, from 1; 0 none
    Font font{};
    QColor fontColor{};
    QColor backColor{};
    QString toolTip{};
    Action onChange{};
};
bool defineComboBox(const QString& window, const QString& name, const ComboDef& desc);

struct SpinnerDef {
    Place at{};
    int minimum = 0;
    int maximum = 100;
    int step = 1;
    int value = 0;
    Font font{};
    QColor fontColor{};
    QColor backColor{};
    QString toolTip{};
    Action onChange{};
};
bool defineSpinner(const QString& window, const QString& name, const SpinnerDef& desc);

// ---- Buttons -------------------------------------------------------------

// A push button: a caption, a picture, or a picture above its caption.
struct ButtonDef {
    Place at{};
    QString caption{};  // "&X" makes Alt+X press it
    QString picture{};
    bool multiLine = false;  // the caption wraps to the button's width
    bool flat = false;
    Font font{};
    QString toolTip{};
    Action onClick{};
};
bool defineButton(const QString& window, const QString& name, const ButtonDef& desc);

// ---- Bars along the window's edges ---------------------------------------

// A split box is the band container across the top of the window; the split
// children and tool bars defined after it become its bands, left to right,
// and it is as high as its highest band.
bool defineSplitBox(const QString& window);

// A pane in the split box that is a window of its own: its controls are
// defined with its name as the window name.
struct SplitChildDef {
    int width = 0;
    int height = 0;
};
bool defineSplitChild(const QString& window, const QString& name, const SplitChildDef& desc);

struct ToolButtonDef {
    QString name{};
    QString caption{};  // "&X" makes Alt+X run the action
    QString picture{};
    QString toolTip{};
    Action action{};
};

// A row of picture buttons with their captions under the pictures.  It goes
// into the window's split box when there is one, else to the window's top.
struct ToolBarDef {
    int buttonWidth = 0;
    int buttonHeight = 0;
    int pictureWidth = 0;  // 0: as large as the button leaves above the caption
    int pictureHeight = 0;
    bool flat = true;
    Font font{};
    QList<ToolButtonDef> buttons{};
};
bool defineToolBar(const QString& window, const QString& name, const ToolBarDef& desc);

// The status bar along the window's bottom, control name "StatusBar"; its
// "Item" property with an index is the text of that item (from 1).
struct StatusItemDef {
    QString text{};
    int width = 0;
    QString icon{};  // a picture name
    QString toolTip{};
    Action onClick{};
};
struct StatusBarDef {
    Font font{};
    QList<StatusItemDef> items{};
};
bool defineStatusBar(const QString& window, const StatusBarDef& desc);

struct MenuItemDef {
    QString caption{};
    QString picture{};
    Action action{};
};
// The menu shown when the control is right-clicked.
bool defineContextMenu(const QString& window, const QString& control,
                       const QList<MenuItemDef>& items);

// ---- Grid ----------------------------------------------------------------

// The text of one cell; row and column counted from 1.
using CellTextFn = std::function<QString(int row, int column)>;

// A grid in virtual mode: it keeps no cells and asks for the text of each
// visible cell when it draws it.  "Value" is the selected row (from 1; 0
// none), "ItemCount" the number of rows.
struct GridDef {
    Place at{};
    QStringList headers{};
    QList<int> widths{};  // pixels, per column
    Font font{};
    QColor backColor{};      // where there are no rows
    QColor evenRowColour{};  // rows 2, 4, 6, ...
    QColor oddRowColour{};   // rows 1, 3, 5, ...
    QString toolTip{};
    int itemCount = 0;
    CellTextFn cellText{};
    Action onActivate{};  // double-click on a row, or Enter
};
bool defineGrid(const QString& window, const QString& name, const GridDef& desc);

// ---- Lists and option groups (FormControls.cpp) --------------------------

// A list of captions to choose one or, with multiSelect, several from
// (Shift- and Ctrl-click extend the choice).  "Value" is the chosen
// position from 1 (0 none) or, with multiSelect, the list of chosen
// positions in ascending order; setting it chooses them.  "Items", "Item"
// and "ItemCount" work as on a combo box; addItem, deleteItem and
// deleteAllItems change the items.
struct ListBoxDef {
    Place at{};
    QStringList items{};
    bool multiSelect = false;
    int value = 0;  // single choice: the chosen position from 1; 0 none
    Font font{};
    QColor fontColor{};
    QColor backColor{};
    QString toolTip{};
    Action onChange{};
    Action onDoubleClick{};
};
bool defineListBox(const QString& window, const QString& name, const ListBoxDef& desc);

// Options one under the other, `spacing` pixels apart; "Value" is the
// chosen option's position from 1 (0 none, which only setting it makes).
struct RadioGroupDef {
    Place at{};  // the first option's place; width and height of each option
    QStringList options{};
    int value = 1;
    int spacing = 25;
    Font font{};
    QString toolTip{};
    Action onChange{};
};
bool defineRadioGroup(const QString& window, const QString& name, const RadioGroupDef& desc);

}  // namespace platform
