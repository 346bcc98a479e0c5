#include "browse/BrowseFilter.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <optional>

#include "browse/BrowseColumns.h"
#include "browse/BrowseKeyPaging.h"
#include "browse/BrowseQuery.h"
#include "framework/SearchKeys.h"
#include "framework/QueryLayer.h"
#include "framework/SqlValue.h"
#include "framework/Vora.h"
#include "framework/VoraTable.h"
#include "support/Messages.h"
#include "support/NumberMask.h"

namespace {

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
    return (leading ? QStringLiteral("%") : QString()) + likeEscaped(core) +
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

// A column searched as a reader means it (SearchKeys.h) takes the value
// folded, without the condition's decoration, or a folding collation.
void foldedComparison(FilterTerm& term, const SearchCondition& condition, const QString& value,
                      const VORA_Table* own) {
    VORA* server = VORA_SERVER();
    const VORA_Table* owner = own ? own : (server ? server->Get_oTable(term.table) : nullptr);
    if (!server || !owner || !searchKeyColumns(owner).contains(term.column, Qt::CaseInsensitive)) {
        return;
    }
    if (server->_cMotor_ == QLatin1String("MYSQL")) {
        term.collate = foldingCollation();
        return;
    }
    if (server->_cMotor_ != QLatin1String("SQLITE") || owner->_aPrimaryKey_.size() != 1) {
        return;
    }
    QString core = value;
    term.leading = condition.leadingWildcard && core.startsWith(QLatin1Char('%'));
    if (term.leading) {
        core.remove(0, 1);
    }
    term.trailing = condition.trailingWildcard && core.endsWith(QLatin1Char('%'));
    if (term.trailing) {
        core.chop(1);
    }
    term.keyTable = searchKeyTable(owner->_cTableName_);
    term.key = owner->_aPrimaryKey_.first();
    term.folded = searchKey(core);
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
    const Value hooked = value;
    if (condition.isPattern() && value.isText()) {
        value = Value(escapeUndecorated(value.toText(), condition));
    }

    // Own columns are qualified too: a joined table may have a column of the
    // same name (Music.Artist_Code beside Artist.Artist_Code).
    FilterTerm term;
    const bool joined = isJoinedColumn(field);
    term.table = joined ? field->_cSelectOnGrid_Table_ : table->_cAlias_;
    term.column = joined ? field->_cSelectOnGrid_Field_ : field->_cName_;
    term.comparison = condition.comparison;
    term.literal = value;
    term.escaped = condition.isPattern();
    if (joined) {
        for (const SelectOnGrid& lookup : table->_Grid_aSelectOnGrid) {
            if (lookup.table.compare(term.table, Qt::CaseInsensitive) == 0 &&
                lookup.field.compare(term.column, Qt::CaseInsensitive) == 0) {
                term.joinCondition = lookup.where;
                break;
            }
        }
    }
    if (hooked.isText()) {
        foldedComparison(term, condition, hooked.toText(), joined ? nullptr : table);
    }
    const QString filter = term.text();
    rememberFilterTerm(table, filter, term);
    return filter;
}

namespace {

QSet<const VORA_Table*>& orderChanging() {
    static QSet<const VORA_Table*> tables;
    return tables;
}

}  // namespace

OrderChangeScope::OrderChangeScope(const VORA_Table* table) : table_(table) {
    orderChanging().insert(table_);
}

OrderChangeScope::~OrderChangeScope() {
    orderChanging().remove(table_);
}

namespace {

// Loads page 1 under the filter; one that matches nothing says so and loads
// page 1 of the whole table.
SearchOutcome searchWith(VORA_Table* table, const QString& filter, bool refused) {
    SearchOutcome outcome;
    outcome.filter = filter;
    outcome.clearSearchText = refused;
    // The count that decides whether anything matched is the one the page
    // shows: counting again would double the cost of every search.
    std::optional<qint64> matched;
    const vora::CancelScope cancel;
    if (orderChanging().contains(table) && outcome.filter == table->_Grid_cWhere) {
        matched = keptBrowseCount(table);
    }
    if (!outcome.filter.isEmpty()) {
        if (!matched) {
            matched = DOSELECT(table, outcome.filter, true).toInt();
        }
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

// Where the one box looks: the table's own found columns, and those of each
// lookup joined on its key.
QList<FilterTerm::FindPart> findParts(const VORA_Table* table, bool sqlite) {
    QList<FilterTerm::FindPart> parts;
    const auto add = [&parts, sqlite](const VORA_Table* model, const QString& referring) {
        const QStringList columns = foundColumns(model);
        if (columns.isEmpty() || model->_aPrimaryKey_.size() != 1 || referring.isEmpty()) {
            return;
        }
        parts.append({referring, model->_cAlias_, model->_aPrimaryKey_.first(),
                      sqlite ? searchWordsTable(model) : QString(), columns});
    };
    if (table->_aPrimaryKey_.size() == 1) {
        add(table, table->_cAlias_ + QLatin1Char('.') + table->_aPrimaryKey_.first());
    }
    // On SQLite the table's own words may hold its partners' names too:
    // those lookups are found in its words.
    const QStringList inOwnWords = sqlite && !parts.isEmpty() && !parts.first().words.isEmpty()
                                       ? searchWordsLookups(table)
                                       : QStringList();
    VORA* server = VORA_SERVER();
    for (const LookupJoin& join : lookupJoins(table)) {
        const VORA_Table* model = server ? server->Get_oTable(join.table) : nullptr;
        if (model && !join.counted &&
            !inOwnWords.contains(model->_cTableName_, Qt::CaseInsensitive)) {
            add(model, partnerReferring(table, join));
        }
    }
    return parts;
}

}  // namespace

SearchOutcome applySearch(VORA_Table* table, int searchFieldPos, int conditionPos,
                          const Value& searchValue) {
    const QString filter = composeFilter(table, searchFieldPos, conditionPos, searchValue);
    // A refused search text goes from the box with its message.
    return searchWith(table, filter, filter.isEmpty() && searchValue.toText().contains(QChar(0)));
}

QString composeFind(VORA_Table* table, const QString& text) {
    VORA* server = VORA_SERVER();
    const bool sqlite = server && server->_cMotor_ == QLatin1String("SQLITE");
    FilterTerm term;
    term.table = table->_cAlias_;
    term.find = findParts(table, sqlite);
    for (const QString& typed :
         text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        QString word = typed;
        word.remove(QChar(0));
        if (sqlite) {
            word = searchKey(word);
        }
        // A word without a letter or a digit finds nothing to start.
        if (std::any_of(word.begin(), word.end(), [](QChar c) { return c.isLetterOrNumber(); })) {
            term.findWords.append(word);
        }
    }
    if (term.find.isEmpty() || term.findWords.isEmpty()) {
        return QString();
    }
    const QString filter = term.text();
    rememberFilterTerm(table, filter, term);
    return filter;
}

SearchOutcome applyFind(VORA_Table* table, const QString& text) {
    return searchWith(table, composeFind(table, text), false);
}
