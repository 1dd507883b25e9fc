/*
 * Finds rules by selector hash and confirms them with isEqual, so selectors whose hashes collide
 * keep entries of their own.
 */
#include "app/import/css/PFSRuleDictionary.h"

PFSDeclarationsRef* PFSRuleDictionary::find(const PFSStyleSelector& key) {
    auto [from, to] = _byHash.equal_range(key.hash());
    for (auto it = from; it != to; ++it)
        if (_entries[it->second].first->isEqual(&key)) return &_entries[it->second].second;
    return nullptr;
}

void PFSRuleDictionary::set(Ref<PFSStyleSelector> key, PFSDeclarationsRef declarations) {
    if (PFSDeclarationsRef* stored = find(*key)) {
        *stored = std::move(declarations);
        return;
    }
    // The size before the append is the new entry's position, which stays valid when the vector
    // grows.
    _byHash.emplace(key->hash(), _entries.size());
    _entries.emplace_back(std::move(key), std::move(declarations));
}
