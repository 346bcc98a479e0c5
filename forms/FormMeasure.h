#pragma once

// Text widths on a form window, so that form widths can be given in
// characters.  The window half of the form layout: it needs the window's
// screen and fonts.

#include <QString>

// Width in pixels of the text drawn in the font on the window's screen; an
// empty window name means the window whose event is being handled.  The font
// is asked for at the pixel height a point size has on that screen, truncated
// as the desktop does.  An unknown window gives an information box and 0.
int VORA_FORM_GETWIDTHCHAR(const QString& window, const QString& text, const QString& fontName,
                           int fontSize, bool bold = false, bool italic = false,
                           bool underline = false, bool strikeout = false);

// The character unit of the form layout: the width of "Uu" in "Arial" 10,
// halved and truncated (0 when it cannot be measured).
int formCharUnit(const QString& window);
