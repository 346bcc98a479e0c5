#pragma once

// The one-box search as SQL: per word typed, an OR over the parts looked in;
// or, where the table's own words hold every part (SearchKeys.h), one
// full-text query that finds the rows holding all the words at once.

#include <QString>

#include "browse/BrowseQuery.h"

// The condition of a term with find parts.
QString findText(const FilterTerm& term);

// The full-text query of a term found in its table's own words
// (foundInOwnWords): "<words table> MATCH '<query>'".
QString ownWordsMatch(const FilterTerm& term);
