#include "browse/BrowseFilter.h"

#include <optional>

#include "browse/BrowseColumns.h"
#include "browse/BrowseQuery.h"
#include "framework/QueryLayer.h"
#include "framework/SqlValue.h"
#include "framework/VoraTable.h"
#include "platform/Messages.h"
#include "support/NumberMask.h"

namespace {

const QChar kEscape = QLatin1Char('\\');

// The user's own wildcards and escape characters, made to match themselves.
QString escapePattern(const QString& text) {
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        if (c == kEscape || c == QLatin1Char('%') || c == QLatin1Char('_')) {
            escaped.append(kEscape);
        }
        escaped.append(c);
    }
    return escaped;
}

// Escapes all but the decoration the condition put at the ends, when the
// value (perhaps rewritten by a hook) still carries it there.
QString escapeUndecorated(const QString& pattern, const SearchCondition& condition) {
    QString core = pattern;
    const bool leading = condition.leadingWildcard && core.startsWith(QLatin1Char('%'));
    if (leading) {
        core.remove(0, 1);
    }
    const bool trailing = condition.trailingWildcard && core.endsWith(QLatin1Char('%'));
    if (trailing) {
        core.chop(1);
    }
    return (leading ? QStringLiteral("%") : QString()) + escapePattern(core) +
           (trailing ? QStringLiteral("%") : QString());
}

// No literal can carry a NUL to every engine: a search for one is refused
// before its statement is built, naming the box and the column searched.
bool refusedNul(const VORA_Table* table, int searchFieldPos, const Value& searchValue) {
    if (!searchValue.isText() || !searchValue.toText().contains(QChar(0))) {
        return false;
    }
    platform::MsgExclamation(QStringLiteral("The expression Filter for '") +
                                 table->_Grid_aSearchHeader.value(searchFieldPos - 1) +
                                 QStringLiteral("' Is Invalid!\nNUL Character Not Allowed!"),
                             QStringLiteral("Search"));
    return true;
}

}  // namespace

bool SearchCondition::isPattern() const {
    return comparison.endsWith(QLatin1String("like"));
}

const QList<SearchCondition>& searchConditions() {
    static const QList<SearchCondition> conditions = {
        {QStringLiteral("Starts By"), QStringLiteral("like"), false, true},
        {QStringLiteral("Contains"), QStringLiteral("like"), true, true},
        {QStringLiteral("Equal to"), QStringLiteral("="), false, false},
        {QStringLiteral("Ends by"), QStringLiteral("like"), true, false},
        {QStringLiteral("Not Equal to"), QStringLiteral("<>"), false, false},
        {QStringLiteral("Not Contains"), QStringLiteral("not like"), true, true},
        {QStringLiteral("Greater Than"), QStringLiteral(">"), false, false},
        {QStringLiteral("Less Than"), QStringLiteral("<"), false, false},
        {QStringLiteral("Greater or Equal"), QStringLiteral(">="), false, false},
        {QStringLiteral("Less or Equal"), QStringLiteral("<="), false, false},
    };
    return conditions;
}

QStringList searchConditionCaptions() {
    QStringList captions;
    for (const SearchCondition& c : searchConditions()) {
        captions.append(c.caption);
    }
    return captions;
}

QString composeFilter(VORA_Table* table, int searchFieldPos, int conditionPos,
                      const Value& searchValue) {
    const QList<SearchCondition>& conditions = searchConditions();
    if (searchFieldPos < 1 || searchFieldPos > table->_Grid_aSearchField.size() ||
        conditionPos < 1 || conditionPos > conditions.size()) {
        return QString();
    }
    const VORA_Field* field = table->Field(table->_Grid_aSearchField.at(searchFieldPos - 1));
    if (!field) {
        return QString();
    }
    const SearchCondition& condition = conditions.at(conditionPos - 1);
    if (refusedNul(table, searchFieldPos, searchValue)) {
        return QString();
    }

    QString text;
    if (searchValue.isNumber()) {
        // An item position; a logical column stores 1 for its first item.
        qint64 position = searchValue.toInt();
        if (field->_cType_ == QLatin1String("BOOL")) {
            position = position == 1 ? 1 : 0;
        }
        text = ZNTRIM(Value(position));
    } else {
        text = searchValue.toText().trimmed();
    }
    if (text.isEmpty()) {
        return QString();
    }

    Value value((condition.leadingWildcard ? QStringLiteral("%") : QString()) + text +
                (condition.trailingWildcard ? QStringLiteral("%") : QString()));
    if (field->_bBeforeSeek_) {
        value = field->_bBeforeSeek_(field->_cName_, condition.comparison, value);
    }
    if (condition.isPattern() && value.isText()) {
        value = Value(escapeUndecorated(value.toText(), condition));
    }

    // Own columns are qualified too: a joined table may have a column of the
    // same name (Music.Artist_Code beside Artist.Artist_Code).
    const bool joined = isJoinedColumn(field);
    const QString column =
        joined ? field->_cSelectOnGrid_Table_ + QLatin1Char('.') + field->_cSelectOnGrid_Field_
               : table->_cAlias_ + QLatin1Char('.') + field->_cName_;
    QString filter =
        column + QLatin1Char(' ') + condition.comparison + QLatin1Char(' ') + C2SQL(value);
    if (condition.isPattern()) {
        filter += QStringLiteral(" ESCAPE ") + sqlStringLiteral(QString(kEscape));
    }
    if (joined) {
        for (const SelectOnGrid& lookup : table->_Grid_aSelectOnGrid) {
            if (column.compare(lookup.table + QLatin1Char('.') + lookup.field,
                               Qt::CaseInsensitive) == 0) {
                filter += QStringLiteral(" and ") + lookup.where;
                break;
            }
        }
    }
    return filter;
}

SearchOutcome applySearch(VORA_Table* table, int searchFieldPos, int conditionPos,
                          const Value& searchValue) {
    SearchOutcome outcome;
    outcome.filter = composeFilter(table, searchFieldPos, conditionPos, searchValue);
    // A refused search text goes from the box with its message.
    outcome.clearSearchText =
        outcome.filter.isEmpty() && searchValue.toText().contains(QChar(0));
    // The count that decides whether anything matched is the one the page
    // shows: counting again would double the cost of every search.
    std::optional<qint64> matched;
    const vora::CancelScope cancel;
    if (!outcome.filter.isEmpty()) {
        matched = DOSELECT(table, outcome.filter, true).toInt();
        if (*matched == 0 && !cancel.cancelled()) {
            platform::MsgExclamation(QStringLiteral("Not Found Filtering"),
                                     QStringLiteral("Search"));
            outcome.filter.clear();
            outcome.clearSearchText = true;
            matched.reset();
        }
    }
    table->_Grid_nPage_Current = 1;
    outcome.page = loadPage(table, outcome.filter, matched);
    return outcome;
}
