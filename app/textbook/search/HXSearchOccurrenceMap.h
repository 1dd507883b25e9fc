#pragma once
// The occurrences one query reaches, by reference (paragraph, caption, glossary entry or note), in the order they
// were reached. Made per query; it points into the index's records, which stay until the index is unloaded.

#include "app/textbook/search/HXModelSearchIndexInflection.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class HXSearchOccurrenceMap {
public:
    struct Hit {
        const HXModelSearchIndexInflection* inflection;
        const HXSearchOccurrence* occurrence;
    };
    struct Entry {
        uint32_t reference;
        std::vector<Hit> hits;
    };

    void add(const HXModelSearchIndexInflection& inflection, const HXSearchOccurrence& occurrence) {
        auto [slot, added] = _slots.try_emplace(occurrence.reference, _entries.size());
        if (added) _entries.push_back({occurrence.reference, {}});
        _entries[slot->second].hits.push_back({&inflection, &occurrence});
    }
    const std::vector<Entry>& entries() const noexcept { return _entries; }
    bool empty() const noexcept { return _entries.empty(); }
    size_t count() const noexcept { return _entries.size(); }

private:
    std::vector<Entry> _entries;
    std::unordered_map<uint32_t, size_t> _slots;
};
