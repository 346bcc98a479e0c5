#pragma once

// The mount pass of the generated record forms: after the layout pass
// (FormLayout.h) has placed the fields, it creates on the form window a tab
// control with one page per layout page and, on each page, every placed
// field's header label and control, named after the field, with the settings
// its kind asks for.  Everything goes through the named windows and controls
// of platform/, so the save and validation read the controls back by field
// name.

#include <QString>

#include "platform/Controls.h"

class VORA_Table;
class VORA_Field;

namespace formmount {
constexpr int kTabRow = 100;      // row of the tab control on the form
constexpr int kTabColumn = 5;     // column of the tab control on the form
constexpr int kTabMargin = 15;    // the tab control is this much narrower than the form
constexpr int kTabBottom = 85;    // and this much lower than the page
constexpr int kMemoBottom = 110;  // an edit box ends this far above the page's bottom
}  // namespace formmount

// Mounts the laid-out form of the table on the named window, which must
// exist.  Tabbed, the pages go on a tab control named "Win_Tab" and control
// positions are relative to it; not tabbed, every control goes straight on
// the window.  Returns the name of the control that takes the initial focus
// (which also gets the focus), or the empty text when none qualifies.  A
// table with no placed field ends the program after a stop box, as the
// layout pass does.
QString VORA_FORMMOUNT(VORA_Table* table, const QString& window, int formWidth, int pageHeight,
                       const QString& operation = QStringLiteral("Insert"), bool tabbed = true,
                       int tabRow = formmount::kTabRow);

// Creates one field's header label and control on `window` (a tab page or
// the form window).  Returns firstFocus when it is not empty, else the
// field's name when its control can take the focus, else the empty text.
QString ELEMENTMOUNT(VORA_Field* field, const QString& window, int pageHeight,
                     const QString& firstFocus, const QString& operation);

// The common state of an entry control about to be created: its read-only
// state and the handlers that call the field's got-focus, change and
// lost-focus hooks.  The hooks are looked up when the event fires, so a hook
// replaced after the form opened is the one called.
struct FormOn {
    bool readOnly = false;
    platform::Action onGotFocus{};
    platform::Action onChange{};
    platform::Action onLostFocus{};
};
FormOn FORM_ON(VORA_Field* field);
