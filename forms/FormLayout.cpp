/*
 * Places the fields of a record form by walking them in declaration order with a running page,
 * line and column. VORA_FORMCREATE sizes each visible field, wraps to a new line or page when it
 * does not fit, and stores the result in the field itself. The query functions after it read those
 * stored attributes back, so they describe the last layout and need it to have run first. A set
 * _Ctrl_Page_ is the mark of a placed field.
 */
#include "forms/FormLayout.h"

#include <algorithm>

#include "framework/VoraTable.h"
#include "support/Messages.h"
#include "support/ProgramEnd.h"

using namespace formlayout;

namespace {

bool isOperation(const QString& operation, const char* name) {
    return operation.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// Returns the field to the unplaced state. Without this, a field hidden for this operation would
// keep the page of an earlier layout and still be listed as placed.
void resetPlacement(VORA_Field* field) {
    field->_Ctrl_Page_.reset();
    field->_Ctrl_Line_.reset();
    field->_Ctrl_Column_.reset();
    field->_Ctrl_Width_.reset();
    field->_Ctrl_Header_Name_.clear();
    field->_Ctrl_Header_Line_.reset();
    field->_Ctrl_Header_Column_.reset();
    field->_Ctrl_Header_Width_.reset();
    field->_Ctrl_lReadOnly_ = false;
    field->_Ctrl_nSizeField_.reset();
}

// Each hiding flag governs its own form only.
bool isPlaced(const VORA_Field* field, const QString& operation) {
    if (field->_lNoShow_) {
        return false;
    }
    if (isOperation(operation, "Insert")) {
        return !field->_lNoInsertForm_;
    }
    if (isOperation(operation, "Edit")) {
        return !field->_lNoUpdateForm_;
    }
    // Any operation other than Insert and Edit is judged by the delete flag.
    return !field->_lNoDeleteForm_;
}

// Width in characters and maximum input length of text boxes.
int fieldSize(const VORA_Field* field) {
    // A grid size wins over the mask, the mask over the length, and the length over the default.
    // With mask "999.99" and length 8 the size is 6; a grid size of 4 makes it 4.
    int size = kDefaultChars;
    if (!field->_cInputMask_.isEmpty()) {
        size = int(field->_cInputMask_.size());
    } else if (field->_nLen_.value_or(0) != 0) {
        size = *field->_nLen_;
    }
    return field->_nSizeOnGrid_.value_or(size);
}

int longestItem(const VORA_Field* field) {
    int longest = 0;
    for (const QString& item : field->_aItems_) {
        longest = std::max(longest, int(item.size()));
    }
    return longest;
}

// Turns characters into pixels. With a unit of 7 and maxColumn 800, a text of 10 characters under
// a 6-character header is 70 wide, while one of 200 characters is cut from 1400 to 750. Full-line
// and picture kinds return at once and skip the header minimum at the end.
int fieldWidth(const VORA_Field* field, int size, int headerChars, int unit, int maxColumn) {
    int width = 0;
    switch (field->kind().width) {
        case LayoutWidth::FullLine:
            return maxColumn - 35;
        case LayoutWidth::Picture:
            return field->_nPictureWidth_.value_or(headerChars * unit);
        case LayoutWidth::Text:
            width = std::min(std::max(size, headerChars) * unit, maxColumn - 50);
            break;
        case LayoutWidth::Picker:
            width = std::max(kPickerChars, headerChars) * unit;
            break;
        case LayoutWidth::ComboItems:
            // The longest item shows in full beside the drop-down arrow.
            width = std::max(longestItem(field) + kDropDownChars, headerChars) * unit;
            break;
        case LayoutWidth::Items:
            width = std::max(longestItem(field), headerChars) * unit;
            break;
        case LayoutWidth::HeaderOnly:
            break;
    }
    // Every header fits above its control.
    return std::max(width, headerChars * unit);
}

// Where the control goes relative to the running line.
int controlLine(const VORA_Field* field, int line) {
    switch (field->kind().row) {
        case ControlRow::OnLine:
            return line;
        // A picture 30 high starts (60 - 30) / 2 = 15 below the line. With a header the button is
        // placed like other controls, 20 below.
        case ControlRow::Centred:
            if (field->_cHeader_.isEmpty()) {
                // Centred in the band a header and its control would take.
                return line + (kButtonBand - field->_nPictureHeight_.value_or(kButtonHeight)) / 2;
            }
            break;
        case ControlRow::BelowHeader:
            break;
    }
    return line + kBelowHeader;
}

void stopAndEnd(const QString& text) {
    platform::MsgStop(text);
    platform::endProgram(0);
}

}  // namespace

bool VORA_FORMCREATE(VORA_Table* table, const QString& operation, int /*formWidth*/,
                     int /*formHeight*/, int /*pageHeight*/, int maxLine, int maxColumn,
                     int charUnit, int firstLine, int firstColumn) {
    if (!table) {
        return false;
    }
    const bool deleting = isOperation(operation, "Delete");
    int line = firstLine;
    int column = firstColumn;
    int page = 1;
    bool anyPlaced = false;
    for (const QString& name : table->_aFields_) {
        VORA_Field* field = table->Field(name);
        if (!field) {
            continue;
        }
        // Must come before the visibility test, so that hidden fields are cleared too.
        resetPlacement(field);
        if (!isPlaced(field, operation)) {
            continue;
        }
        if (field->_eEntry_Ctrl_ == ControlKind::None) {
            stopAndEnd(QStringLiteral("Unable to define the control to the field ") +
                       field->_cName_ + QStringLiteral(", which is of type ") + field->_cType_);
            return false;
        }
        const int size = fieldSize(field);
        // At least one character, so that a field without a header still gets a width from the
        // unit.
        const int headerChars = std::max(1, int(field->_cHeader_.size()));
        const int width = fieldWidth(field, size, headerChars, charUnit, maxColumn);

        // The gap counts as part of the field: at column 600 with maxColumn 800, a width of 195
        // wraps and 194 stays. A full-line field (maxColumn - 35) fits when it starts at column
        // 20, since 20 + 765 + 5 is 790.
        if (field->_lNewLine_ || column + width + kGap >= maxColumn) {
            line += 2 * kHalfLine;
            column = firstColumn;
        }
        if (field->_lNewPage_ || line + 2 * kHalfLine >= maxLine) {
            ++page;
            line = firstLine;
            column = firstColumn;
        }

        field->_Ctrl_Page_ = page;
        field->_Ctrl_Line_ = controlLine(field, line);
        field->_Ctrl_Column_ = column;
        field->_Ctrl_Width_ = width;
        field->_Ctrl_lReadOnly_ = deleting || field->_lReadOnly_;
        field->_Ctrl_nSizeField_ = size;
        if (!field->_cHeader_.isEmpty()) {
            field->_Ctrl_Header_Name_ = field->_cName_ + QStringLiteral("_LBL");
            field->_Ctrl_Header_Line_ = line;
            field->_Ctrl_Header_Column_ = column;
            field->_Ctrl_Header_Width_ = width;
        }
        anyPlaced = true;

        // A frame is a thin rule: what follows starts half a line below it.
        if (field->kind().halfLineAfter) {
            line -= kHalfLine;
        }
        column += kGap + width;
    }
    if (!anyPlaced) {
        stopAndEnd(QStringLiteral("Table without fields for the FORM"));
        return false;
    }
    return true;
}

QStringList VORA_FORM_GETFIELDCONTROLS(const VORA_Table* table) {
    QStringList names;
    if (!table) {
        return names;
    }
    for (const QString& name : table->_aFields_) {
        const VORA_Field* field = table->Field(name);
        if (field && field->_Ctrl_Page_) {
            names.append(name);
        }
    }
    return names;
}

bool takesFirstFocus(const VORA_Field* field) {
    // A form that opens on a box that takes no typing would send the user's
    // first keys nowhere.
    return !field->_Ctrl_lReadOnly_ && field->kind().focusable;
}

// Empty after a Delete layout, because that makes each placed field read-only.
QString initialFocusField(const VORA_Table* table) {
    for (const QString& name : VORA_FORM_GETFIELDCONTROLS(table)) {
        const VORA_Field* field = table->Field(name);
        if (takesFirstFocus(field)) {
            return field->_cName_;
        }
    }
    return QString();
}

// The layout's page number never goes down, so the last placed field has the highest page.
int formPageCount(const VORA_Table* table) {
    const QStringList placed = VORA_FORM_GETFIELDCONTROLS(table);
    return placed.isEmpty() ? 0 : table->Field(placed.last())->_Ctrl_Page_.value_or(0);
}
