#pragma once

// What every define function does to the control it makes: the font and
// colours of its description, its tooltip, its name and place; and the
// choice of list boxes and option groups.  Shared by the files that define
// and read controls; not for the layers above.

#include <QButtonGroup>
#include <QColor>
#include <QList>
#include <QListWidget>
#include <QString>
#include <QWidget>

#include "platform/Controls.h"

namespace platform::helpers {

// The description's face, size and style over the control's own font.
void applyFont(QWidget* w, const Font& desc);
// Text colour and background through the palette, which every style honours;
// invalid colours keep the style's.
void applyColours(QWidget* w, const QColor& fore, const QColor& back, bool fillsBackground);
// A tooltip as written, with Windows line ends made plain.
QString tipText(const QString& text);
// Names the control and puts it in place, at its natural size where none is
// given; shown with its window.
void place(QWidget* w, const QString& name, const Place& at);

// The choice in list boxes and option groups (FormControls.cpp), which
// the property functions read and set.
//
// The chosen positions from 1, ascending.
QList<int> chosenPositions(const QListWidget* list);
// Makes the positions (from 1; others are ignored) the whole choice in one
// step, so an on-change handler runs once for it and not at all when the
// choice stays; a single-choice list takes the first.
void choosePositions(QListWidget* list, const QList<int>& positions);
// The buttons of an option group made by defineRadioGroup (ids are the
// positions from 1); null for any other widget.
QButtonGroup* radioGroupOf(QWidget* w);
// Checks the option at the position; any other position unchecks them all.
void chooseOption(QButtonGroup* group, int position);

// A box made read-only, or editable again.  A read-only box takes the focus
// from a click (its text can still be selected and copied) but Tab passes it
// by, to the next box the user can type in.
template <class Box>
void setReadOnly(Box* box, bool readOnly, Qt::FocusPolicy editable = Qt::StrongFocus) {
    box->setReadOnly(readOnly);
    box->setFocusPolicy(readOnly ? Qt::ClickFocus : editable);
}

// Runs the handlers when the control gains and loses the keyboard focus.
void watchFocus(QWidget* w, const Action& gotFocus, const Action& lostFocus);

}  // namespace platform::helpers
