#pragma once

// The search of a browse: the ten conditions offered, the filter that the
// search controls describe, and the search itself, which shows page 1 of the
// filtered result (or of the whole table when nothing matches).

#include <QList>
#include <QString>
#include <QStringList>

#include "browse/BrowsePaging.h"
#include "support/Value.h"

class VORA_Table;

struct SearchCondition {
    QString caption;         // as offered in the condition combo
    QString comparison;      // SQL comparison operator
    bool leadingWildcard;    // "%" put before the value
    bool trailingWildcard;   // "%" put after the value
    bool isPattern() const;  // a LIKE comparison
};

// The conditions in the order of the combo; position 1 is the initial one.
const QList<SearchCondition>& searchConditions();
QStringList searchConditionCaptions();

// The filter for the searchable column and condition at the given positions
// (both counted from 1) and the search value: the text of the search box
// (trimmed here), or, when the column offers items, the chosen item position
// as a number.  Empty text when the value is empty (no filter).  In pattern
// comparisons the value's own "%", "_" and "\" match themselves; only the
// condition's decoration is a wildcard.  The column's before-seek hook sees
// the value as typed, decorated; what it returns is escaped the same way.
// A search text holding a NUL character is refused with a message ("Search")
// and gives no filter.
QString composeFilter(VORA_Table* table, int searchFieldPos, int conditionPos,
                      const Value& searchValue);

struct SearchOutcome {
    QString filter;                // the filter in force ("" : none)
    bool clearSearchText = false;  // nothing matched, or the text was refused: empty the box
    BrowsePage page;               // page 1 as loaded
};

// "Search" and "Refresh": composes the filter and loads page 1 under it.
// When the filter matches nothing it says "Not Found Filtering" (title
// "Search") and loads page 1 without a filter.
SearchOutcome applySearch(VORA_Table* table, int searchFieldPos, int conditionPos,
                          const Value& searchValue);

// While one lives, a search that finds its filter already in force shows
// the count the last load kept, when it still holds (keptBrowseCount): a new
// order re-reads the page, not how many rows the filter gives.
class OrderChangeScope {
public:
    explicit OrderChangeScope(const VORA_Table* table);
    ~OrderChangeScope();
    OrderChangeScope(const OrderChangeScope&) = delete;
    OrderChangeScope& operator=(const OrderChangeScope&) = delete;

private:
    const VORA_Table* table_;
};

// The one box that finds across the columns a catalogue names for it (title,
// composer, artist and album for music): every word typed, in any order,
// starts a word of one of them, case and accents aside.  Empty text when
// nothing is typed or the table has nothing to look in.
QString composeFind(VORA_Table* table, const QString& text);
// Loads page 1 of what the box finds, as a search does.
SearchOutcome applyFind(VORA_Table* table, const QString& text);
