#include "app/PopulateKnown.h"

#include <algorithm>

namespace populate_run {

void KnownFiles::add(QByteArrayView name, qint64 code, const FileStamp& stamp) {
    entries_.push_back(Entry{.code = code,
                             .stamp = stamp,
                             .at = quint32(names_.size()),
                             .size = quint32(name.size())});
    names_.append(name);
}

void KnownFiles::seal() {
    const auto byName = [this](const Entry& a, const Entry& b) { return nameOf(a) < nameOf(b); };
    std::stable_sort(entries_.begin(), entries_.end(), byName);
    // Of a run of equal names the last one stays.
    std::vector<Entry> kept;
    kept.reserve(entries_.size());
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (i + 1 < entries_.size() && nameOf(entries_[i]) == nameOf(entries_[i + 1])) {
            continue;
        }
        kept.push_back(entries_[i]);
    }
    entries_ = std::move(kept);
    names_.squeeze();
}

KnownFiles::Entry* KnownFiles::find(QByteArrayView name) {
    const auto it = std::lower_bound(
        entries_.begin(), entries_.end(), name,
        [this](const Entry& entry, QByteArrayView wanted) { return nameOf(entry) < wanted; });
    return it != entries_.end() && nameOf(*it) == name ? &*it : nullptr;
}

}  // namespace populate_run
