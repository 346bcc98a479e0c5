#pragma once

// Program-wide input conventions: Enter moves to the next control, and
// tooltips are shown as coloured balloons.

#include <QColor>

class QWidget;

namespace platform {

// Enter (Return or the keypad's Enter) moves the focus to the next control,
// as Tab does, except where Enter has its own meaning: grids, multi-line
// editors, buttons and controls marked with markHandlesEnter.
void setEnterMovesFocus(bool on);
bool enterMovesFocus();
// A control whose own Enter action must run (a search box, a page number box).
void markHandlesEnter(QWidget* control);

// Tooltips drawn in the given background colour.
void setBalloonTooltips(const QColor& background);

}  // namespace platform
