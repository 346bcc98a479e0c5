#pragma once

// The files a folder already has in the catalogue, as a rescan needs them:
// held compactly, since a large catalogue has a row for each of its files.
// The names' UTF-8 bytes lie back to back in one array per folder, each
// file a small fixed entry beside them, sorted by name for a binary search.

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

#include "app/FileStamps.h"

namespace populate_run {

class KnownFiles {
public:
    struct Entry {
        qint64 code = 0;     // its "Music" row
        FileStamp stamp{};   // as stored; unknown for rows catalogued before stamps
        quint32 at = 0;      // where its name begins in the folder's bytes
        quint32 size = 0;    // and how long it is
        bool seen = false;   // the walk found it
    };

    void add(QByteArrayView name, qint64 code, const FileStamp& stamp);
    // After the last add: orders the entries for find(), and keeps one of
    // two rows of one name (the later, as a map would).
    void seal();

    // The file of that exact name (UTF-8), or null.
    Entry* find(QByteArrayView name);
    QByteArrayView nameOf(const Entry& entry) const {
        return QByteArrayView(names_).sliced(entry.at, entry.size);
    }
    const std::vector<Entry>& entries() const { return entries_; }
    bool isEmpty() const { return entries_.empty(); }

private:
    QByteArray names_;
    std::vector<Entry> entries_;
};

}  // namespace populate_run
