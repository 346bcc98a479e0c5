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
    // Characters the user may type (an emoji is one); 0: no limit.  A longer
    // text the program puts in is shown whole, and typing may keep its length.
    int maxLength = 0;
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

// A horizontal slider.  "Value" is its position, "Maximum" its upper end
// (the lower end stays at minimum), "Pressed" whether the user holds it.
struct SliderDef {
    Place at{};
    int minimum = 0;
    int maximum = 100;
    int value = 0;
    QString toolTip{};
    std::function<void(int)> onMoved{};   // the user drags it
    std::function<void(int)> onChange{};  // any change of the value
};
bool defineSlider(const QString& window, const QString& name, const SliderDef& desc);

// A progress bar.  "Value" is the steps done, "Maximum" the steps in all (0:
// a bar that only shows work going on).
struct ProgressBarDef {
    Place at{};
    int maximum = 0;
    int value = 0;
};
bool defineProgressBar(const QString& window, const QString& name, const ProgressBarDef& desc);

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
    // Per column, the text it must show whole in the grid's font; a column
    // is also never narrower than its caption.
    QStringList samples{};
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

// ---- Entry controls of the record forms ------------------------------------
// (EntryControls.cpp, PickerControls.cpp, TabControl.cpp)
//
// Each takes the got-focus, change and lost-focus handlers a form field
// hooks to its control.  "ReadOnly" (logical) reads and sets the read-only
// state of text boxes, masked boxes and edit boxes; "Enabled" and setFocus
// work on every entry control.

// A text box for numbers shaped by a mask of NumberMask.h: "9" a digit, ","
// a thousands position (shown only with a digit to its left), "." the
// decimal point, e.g. "9,999.99".  The format "E" shows and types the number
// the European way, a decimal comma and a thousands point ("1.234,50").
// Typing takes digits, a sign and the decimal separator, no more integer
// digits or decimals than the mask has; leaving the box (or Enter) shows
// the number formatted by the mask.  "Value" is a number: whole without
// decimals in the mask, else rounded to them; empty text is 0.
struct NumberMaskDef {
    Place at{};
    Value value{};
    QString mask{};
    QString format{};  // "E": decimal comma and thousands point
    Font font{};
    QColor fontColor{};
    QColor backColor{};
    QString toolTip{};
    bool readOnly = false;
    Align align = Align::Right;
    Action onChange{};
    Action onGotFocus{};
    Action onLostFocus{};
};
bool defineNumberMaskBox(const QString& window, const QString& name, const NumberMaskDef& desc);

// A text box whose characters follow a mask, one mask character per
// position: "9" a digit, "#" a digit or sign, "A" a letter, "N" a letter or
// digit, "X" (and "L", "Y") any character, "!" any character turned upper
// case; every other character is shown as it is and skipped when typing.
// Positions may be left blank.  "Value" is the text with the mask's own
// characters, blanks at the end removed.
struct TextMaskDef {
    Place at{};
    Value value{};
    QString mask{};
    Font font{};
    QColor fontColor{};
    QColor backColor{};
    QString toolTip{};
    bool readOnly = false;
    Action onChange{};
    Action onGotFocus{};
    Action onLostFocus{};
};
bool defineTextMaskBox(const QString& window, const QString& name, const TextMaskDef& desc);

// A multi-line edit box with scroll bars; "Value" is its text.
struct EditBoxDef {
    Place at{};
    Value value{};
    Font font{};
    QColor fontColor{};
    QColor backColor{};
    QString toolTip{};
    bool readOnly = false;
    Action onChange{};
    Action onGotFocus{};
    Action onLostFocus{};
};
bool defineEditBox(const QString& window, const QString& name, const EditBoxDef& desc);

// A date picker showing dates in the program's date format (DateFormat.h),
// with a calendar to drop down.  "Value" is a date.  With showNone a check
// box in front of the date lets the date be left blank: unchecked, "Value"
// is the empty date, and setting the empty date unchecks it.  Without
// showNone the empty date shows today.
struct DatePickerDef {
    Place at{};
    Value value{};
    Font font{};
    QString toolTip{};
    bool showNone = false;
    Action onChange{};
    Action onGotFocus{};
    Action onLostFocus{};
};
bool defineDatePicker(const QString& window, const QString& name, const DatePickerDef& desc);

// A time picker; "Value" is the time as text in the display format ("HH:mm"
// gives "14:05"), set from "HH:mm" or "HH:mm:ss".  With showNone, as the
// date picker: unchecked, "Value" is the empty text.
struct TimePickerDef {
    Place at{};
    Value value{};
    QString displayFormat = QStringLiteral("HH:mm");
    Font font{};
    QString toolTip{};
    bool showNone = false;
    Action onChange{};
    Action onGotFocus{};
    Action onLostFocus{};
};
bool defineTimePicker(const QString& window, const QString& name, const TimePickerDef& desc);

// A check box with its caption; "Value" is logical (set from a logical or
// a number, 1 checking it).
struct CheckBoxDef {
    Place at{};
    QString caption{};
    bool value = false;
    Font font{};
    QColor fontColor{};
    QString toolTip{};
    Action onChange{};
    Action onGotFocus{};
    Action onLostFocus{};
};
bool defineCheckBox(const QString& window, const QString& name, const CheckBoxDef& desc);

// A push button that stays down when pressed and comes up when pressed
// again; "Value" is logical, true while it is down.
struct CheckButtonDef {
    Place at{};
    QString caption{};
    QString picture{};
    bool value = false;
    Font font{};
    QString toolTip{};
    Action onChange{};
    Action onGotFocus{};
    Action onLostFocus{};
};
bool defineCheckButton(const QString& window, const QString& name, const CheckButtonDef& desc);

// A tab control with one page per caption.  Each page holds controls of its
// own: define them with tabPage(window, name, page) as the window name, at
// places relative to the tab control's top-left corner (the tabs cover the
// top of that area).  "Value" is the page on show, from 1; "ItemCount" the
// number of pages; "Item" with an index the caption of that page.
struct TabDef {
    Place at{};
    QStringList pages{};
    int value = 1;
    Font font{};
    QString toolTip{};
    Action onChange{};
};
bool defineTab(const QString& window, const QString& name, const TabDef& desc);

// The window name under which the controls of a tab page are defined (page
// from 1).
QString tabPage(const QString& window, const QString& tab, int page);

}  // namespace platform
