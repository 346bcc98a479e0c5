#pragma once

// What a browse shows, kept before a read: when the user cancels the read,
// the browse goes back to it (same page, same rows, same search and order).

#include <QString>

#include <optional>

#include "support/Value.h"

class VORA_Table;

class BrowseSnapshot {
public:
    explicit BrowseSnapshot(const VORA_Table* table);
    // Puts the kept page back into the table's fields.
    void restore(VORA_Table* table) const;

private:
    Value items_;
    std::optional<qint64> records_;
    std::optional<qint64> begin_;
    std::optional<int> rowsPerPage_;
    std::optional<qint64> totalPages_;
    std::optional<qint64> page_;
    QString where_;
    QString orderBy_;
};
