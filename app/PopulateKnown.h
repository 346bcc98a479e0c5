#pragma once

// The files the folders under a rescanned folder already have in the
// catalogue, as a rescan needs them: held compactly, since a large catalogue
// has a row for each of its files.  The names' UTF-8 bytes lie back to back
// in one array, each file a small fixed entry beside them, all in one store
// for every folder (a few allocations for the whole catalogue, not a few a
// folder), sorted by folder and name for a binary search.

#include <QByteArrayView>

#include <vector>

#include "app/FileStamps.h"

namespace populate_run {

class KnownFiles {
public:
    struct Entry {
        qint64 code = 0;     // its "Music" row
        FileStamp stamp{};   // as stored; unknown for rows catalogued before stamps
        quint32 folder = 0;  // the number the caller gave its folder
        quint32 at = 0;      // where its name begins in the names' bytes
        quint32 size = 0;    // and how long it is
        bool seen = false;   // the walk found it
    };

    // Room for that many files and name bytes, taken at once.
    void reserve(qsizetype files, qsizetype bytes) {
        entries_.reserve(size_t(files));
        names_.reserve(size_t(bytes));
    }
    // Folders are numbered from 0 by the caller.
    void add(quint32 folder, QByteArrayView name, qint64 code, const FileStamp& stamp);
    // After the last add: orders the entries for find(), and keeps one of
    // two rows of one name in one folder (the later, as a map would).
    void seal();

    // The file of that exact name (UTF-8) in the folder, or null.
    Entry* find(quint32 folder, QByteArrayView name);
    QByteArrayView nameOf(const Entry& entry) const {
        return QByteArrayView(names_.data() + entry.at, entry.size);
    }
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<char> names_;
    std::vector<Entry> entries_;
    std::vector<quint32> starts_;  // a folder's first entry; the next folder's, its end
};

}  // namespace populate_run
