#pragma once

// Number display masks.  ZNTRIM is the one routine that turns a number into
// the text the user reads outside a masked control; the others stand behind
// it.  A mask text is "[@flags ]template": flag E swaps the template's "," and
// "." on output (European grouping), flag Z prints a zero as blanks; the
// template holds "9" digit positions, "," thousands positions and one "."
// decimal point.

#include <QString>

#include "support/Value.h"

// ZNTRANSFORM without its leading blanks.
QString ZNTRIM(const Value& value, const Value& mask = Value());

// The value formatted by a text mask; any other mask argument selects a mask
// fitted to the value: European grouping when the mask is null, plain digits
// otherwise.
QString ZNTRANSFORM(const Value& value, const Value& mask = Value());

// A mask fitted to the value: its integer digits (one more for a sign when
// negative) and its decimals, grouped and European unless plain is given, Z
// when blankZero is given, widened with "9" on the left to width.  A width that
// is given but not a number means 14 when plain is null.
QString ZMASK_NUMBER(const Value& value, const Value& width = Value(), const Value& plain = Value(),
                     const Value& blankZero = Value());

// Digits of the integer part of the absolute value, at least 1.
int ZNINTEGERSIZE(const Value& value);

// Decimal places of the shortest text that reads back to the value; 0 for
// whole numbers.
int ZNDECIMALSIZE(const Value& value);

namespace support {

// Formats a number with a mask text "[@flags ]template".  The value is
// right-aligned in the template's width and rounded half away from zero to its
// decimals; a negative sign takes the position just left of the first digit.
// A value that does not fit prints as asterisks across the width.  An empty
// template stands for the plain template fitted to the value.  Non-numbers
// format as 0.
QString formatNumber(const Value& value, const QString& mask);

}  // namespace support
