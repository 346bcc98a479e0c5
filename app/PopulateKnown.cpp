/*
 * Stores files in flat arrays and finds one by folder number and name bytes. add() appends, seal()
 * sorts, drops repeated names and builds starts_, and find() then searches only its folder's
 * slice. Before seal() find() gives null, and an add() after it calls for another seal().
 */
#include "app/PopulateKnown.h"

#include <algorithm>

namespace populate_run {

void KnownFiles::add(quint32 folder, QByteArrayView name, qint64 code, const FileStamp& stamp) {
    // The offset is taken before the name's bytes are appended, so it marks where they will begin.
    entries_.push_back(Entry{.code = code,
                             .stamp = stamp,
                             .folder = folder,
                             .at = quint32(names_.size()),
                             .size = quint32(name.size())});
    names_.insert(names_.end(), name.begin(), name.end());
}

void KnownFiles::seal() {
    const auto before = [this](const Entry& a, const Entry& b) {
        return a.folder != b.folder ? a.folder < b.folder : nameOf(a) < nameOf(b);
    };
    // The rows come mostly in the order they were catalogued, which is the
    // walk's: often sorted already.
    if (!std::is_sorted(entries_.begin(), entries_.end(), before)) {
        // Must be stable: rows of equal name keep the order they were added in, and the loop below
        // relies on that to keep the later one.
        std::stable_sort(entries_.begin(), entries_.end(), before);
    }
    // Of a run of equal names in one folder the last one stays.
    size_t kept = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const bool again = i + 1 < entries_.size() &&
                           entries_[i].folder == entries_[i + 1].folder &&
                           nameOf(entries_[i]) == nameOf(entries_[i + 1]);
        if (!again) {
            entries_[kept++] = entries_[i];
        }
    }
    entries_.resize(kept);
    const quint32 folders = entries_.empty() ? 0 : entries_.back().folder + 1;
    // Counts go one place up and are then summed into offsets. Entries in folders 0, 0 and 2 give
    // 0,2,0,1 and then 0,2,2,3: folder 1 is the empty range from 2 to 2.
    starts_.assign(size_t(folders) + 1, 0);
    for (const Entry& entry : entries_) {
        ++starts_[size_t(entry.folder) + 1];
    }
    for (size_t f = 1; f < starts_.size(); ++f) {
        starts_[f] += starts_[f - 1];
    }
}

KnownFiles::Entry* KnownFiles::find(quint32 folder, QByteArrayView name) {
    // Folders numbered after the last one that has entries have no slot in starts_.
    if (size_t(folder) + 1 >= starts_.size()) {
        return nullptr;
    }
    const auto end = entries_.begin() + starts_[size_t(folder) + 1];
    const auto it = std::lower_bound(
        entries_.begin() + starts_[folder], end, name,
        [this](const Entry& entry, QByteArrayView wanted) { return nameOf(entry) < wanted; });
    return it != end && nameOf(*it) == name ? &*it : nullptr;
}

}  // namespace populate_run
