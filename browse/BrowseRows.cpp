/*
 * Turns rows of the loaded page into display text and into key conditions. Both start from
 * pageRow, which checks the 1-based row number, and columns are matched by position against the
 * grid's field lists.
 */
#include "browse/BrowseRows.h"

#include "framework/SqlValue.h"
#include "framework/VoraTable.h"

namespace {

// The row at a 1-based position, or null outside the page.
const ValueList* pageRow(const VORA_Table* table, int row) {
    const ValueList& rows = table->_Grid_Items.toList();
    if (row < 1 || row > rows.size()) {
        return nullptr;
    }
    // The pointer leads into the table's own rows, so it holds only until _Grid_Items is replaced.
    return &rows.at(row - 1).toList();
}

}  // namespace

QString gridCellText(const VORA_Table* table, int row, int column) {
    const ValueList* cells = pageRow(table, row);
    return cells ? gridCellText(table, *cells, column) : QString();
}

QString gridCellText(const VORA_Table* table, const ValueList& cells, int column) {
    // The cell list and both column lists are checked, since each is indexed with the same column
    // and they may differ in length.
    if (column < 1 || column > cells.size() || column > table->_Grid_aFieldName.size() ||
        column > table->_Grid_aGridFields.size()) {
        return QString();
    }
    const Value& cell = cells.at(column - 1);
    const VORA_Field* field = table->Field(table->_Grid_aFieldName.at(column - 1));
    QString text;
    if (field && field->_bShowOnGrid_) {
        text = field->_bShowOnGrid_(cell);
    } else {
        const GridField& display = table->_Grid_aGridFields.at(column - 1);
        text = SQL2STRING(cell, display.inputMask, display.items);
    }
    // Only blanks at the end go: two blanks, AB and three blanks become two blanks and AB.
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' ')) {
        --end;
    }
    text.truncate(end);
    return text;
}

QString rowKeyCondition(const VORA_Table* table, int row) {
    const ValueList* cells = pageRow(table, row);
    if (!cells) {
        return QString();
    }
    QStringList parts;
    // A key column that is not in the grid adds no part. With key columns A and B holding 1 and 2,
    // the result is A=1 and B=2.
    for (qsizetype c = 0; c < table->_Grid_aFieldName.size() && c < cells->size(); ++c) {
        const QString& name = table->_Grid_aFieldName.at(c);
        if (table->_aPrimaryKey_.contains(name, Qt::CaseInsensitive)) {
            parts.append(name + QLatin1Char('=') + C2SQL(cells->at(c)));
        }
    }
    return parts.join(QStringLiteral(" and "));
}
