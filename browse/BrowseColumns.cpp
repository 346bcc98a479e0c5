/*
 * Turns a table's field definitions into the columns of its browse and stores them on the table as
 * lists that run in step: captions, names, the SELECT list, the lookups and the searchable
 * columns. setUpBrowseColumns has to run before orderByColumn, whose position counts through the
 * search list built there. The width and sample functions read a single field and share one
 * character count, so the pixel width and the text to measure follow the same rule.
 */
#include "browse/BrowseColumns.h"

#include <algorithm>

#include "browse/BrowseQuery.h"
#include "framework/SqlValue.h"
#include "framework/VoraField.h"
#include "framework/VoraTable.h"
#include "support/Messages.h"

bool isCountColumn(const VORA_Field* field) {
    return field && isCountExpression(field->_cSelectOnGrid_Field_);
}

bool isJoinedColumn(const VORA_Field* field) {
    return field && !field->_cSelectOnGrid_Field_.isEmpty() && !isCountColumn(field);
}

bool setUpBrowseColumns(VORA_Table* table, const QStringList& fields) {
    // The lists are appended to below, so without clearing them a second opening would show its
    // columns twice.
    table->_Grid_aFieldHeader.clear();
    table->_Grid_aFieldName.clear();
    table->_Grid_aGridFields.clear();
    table->_Grid_aSelectOnGrid.clear();
    table->_Grid_aSearchHeader.clear();
    table->_Grid_aSearchField.clear();

    QStringList queryFields;
    bool keyInGrid = false;
    for (const QString& name : std::as_const(table->_aFields_)) {
        const VORA_Field* field = table->Field(name);
        if (!field) {
            continue;
        }
        const bool onGrid =
            fields.isEmpty() ? field->_lGrid_ : fields.contains(name, Qt::CaseInsensitive);
        if (!onGrid) {
            continue;
        }
        table->_Grid_aFieldHeader.append(field->_cHeader_);
        table->_Grid_aFieldName.append(field->_cName_);
        // Count columns stay out of the search lists, so a search position can be lower than the
        // grid position: with columns Code, a count and Name, Name is third in the grid but second
        // in the search.
        if (!isCountColumn(field)) {
            table->_Grid_aSearchHeader.append(field->_cHeader_);
            table->_Grid_aSearchField.append(field->_cName_);
        }
        table->_Grid_aGridFields.append({field->_cName_, field->_cInputMask_, field->_aItems_});
        if (field->_cSelectOnGrid_Field_.isEmpty()) {
            queryFields.append(table->_cAlias_ + QLatin1Char('.') + field->_cName_);
        } else {
            table->_Grid_aSelectOnGrid.append(
                {field->_cSelectOnGrid_Field_, sqlPortableCondition(field->_cSelectOnGrid_Where_),
                 field->_cSelectOnGrid_Table_, field->_cSelectOnGrid_GroupBy_});
            // An aggregate goes into the SELECT list as written, since a table prefix would break
            // the expression; a joined column becomes table.column, such as Artist.Artist_Name.
            queryFields.append(isCountColumn(field)
                                   ? field->_cSelectOnGrid_Field_
                                   : field->_cSelectOnGrid_Table_ + QLatin1Char('.') +
                                         field->_cSelectOnGrid_Field_);
        }
        // One key field among the columns is enough, even when the primary key has several.
        if (table->_aPrimaryKey_.contains(field->_cName_, Qt::CaseInsensitive)) {
            keyInGrid = true;
        }
    }
    table->_Grid_cQueryFields = queryFields.join(QStringLiteral(", "));

    if (table->_aFields_.isEmpty() || table->_Grid_aFieldName.isEmpty()) {
        platform::MsgExclamation(QStringLiteral("No Fields Defined In Grid"));
        return false;
    }
    if (table->_aPrimaryKey_.isEmpty()) {
        platform::MsgExclamation(QStringLiteral("Missing define a primary key for the table ") +
                                 table->_cTableName_);
        return false;
    }
    if (!keyInGrid) {
        platform::MsgExclamation(QStringLiteral("There is no key field in Grid for the table ") +
                                 table->_cTableName_);
        return false;
    }
    return true;
}

namespace {

QString longestItem(const VORA_Field* field) {
    QString longest;
    for (const QString& item : field->_aItems_) {
        if (item.size() > longest.size()) {
            longest = item;
        }
    }
    return longest;
}

// A declared grid size wins outright, even over a longer caption. Otherwise the largest of name,
// caption, data length and mask counts, and a missing or zero length is taken as 10: a field
// "Year" with no length and no mask gets 10 characters.
qsizetype columnChars(const VORA_Field* field) {
    const qsizetype nameChars = std::max(field->_cName_.trimmed().size(), field->_cHeader_.size());
    qsizetype dataChars = field->_nLen_.value_or(0) != 0 ? *field->_nLen_ : 10;
    if (!field->_cInputMask_.isEmpty()) {
        dataChars = std::max(dataChars, field->_cInputMask_.size());
    }
    return field->_nSizeOnGrid_.value_or(0) != 0 ? *field->_nSizeOnGrid_
                                                 : std::max(nameChars, dataChars);
}

}  // namespace

int gridColumnWidth(const VORA_Field* field) {
    return int(7 * std::max(longestItem(field).size(), columnChars(field)));
}

// With items of at most 6 characters and a column of 10, the sample is ten zeros; an item of 10 or
// more is returned itself.
QString gridColumnSample(const VORA_Field* field) {
    const QString item = longestItem(field);
    const qsizetype chars = columnChars(field);
    return item.size() >= chars ? item : QString(chars, QLatin1Char('0'));
}

void orderByColumn(VORA_Table* table, int position, bool descending) {
    // A position outside the search list leaves the present order as it is. Positions count from 1
    // and the list from 0, hence the subtraction below.
    if (position < 1 || position > table->_Grid_aSearchField.size()) {
        return;
    }
    const QString name = table->_Grid_aSearchField.at(position - 1).toUpper();
    const VORA_Field* field = table->Field(name);
    if (!field) {
        return;
    }
    if (isJoinedColumn(field)) {
        setBrowseOrder(table, {.written = field->_cSelectOnGrid_Table_ + QLatin1Char('.') +
                                          field->_cSelectOnGrid_Field_,
                               .table = field->_cSelectOnGrid_Table_,
                               .column = field->_cSelectOnGrid_Field_,
                               .descending = descending,
                               .keyTable = {},
                               .key = {}});
    } else {
        // An empty table marks the column as the browse's own. Only the written form carries the
        // upper-cased name; column keeps the field's own spelling.
        setBrowseOrder(table, {.written = table->_cTableName_ + QLatin1Char('.') + name,
                               .table = QString(),
                               .column = field->_cName_,
                               .descending = descending,
                               .keyTable = {},
                               .key = {}});
    }
}
