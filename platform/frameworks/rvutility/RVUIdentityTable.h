#pragma once
// vyn: internal
// The table under the identity-keyed dictionaries and sets: keys compared by
// address, held weakly (or strongly when the owner retains them), so a key that
// died is never handed out again, even when a new object takes its address.

#include "platform/core/OBObject.h"

#include <unordered_map>
#include <vector>

template <class V>
class RVUIdentityTable {
public:
    explicit RVUIdentityTable(bool retainsKeys) : _retainsKeys(retainsKeys) {}

    V* find(const OBObject* key) {
        auto it = _entries.find(key);
        if (it == _entries.end()) return nullptr;
        if (!it->second.weakKey.lock()) {  // the key died; its address may be reused
            _entries.erase(it);
            return nullptr;
        }
        return &it->second.value;
    }
    void set(OBObject* key, V value) {
        if (!key) return;
        Entry& e = _entries[key];
        e.weakKey = Weak<OBObject>(key);
        e.heldKey = _retainsKeys ? Ref<OBObject>(key) : Ref<OBObject>();
        e.value = std::move(value);
    }
    bool remove(const OBObject* key) { return _entries.erase(key) > 0; }
    void clear() { _entries.clear(); }
    size_t count() {
        prune();
        return _entries.size();
    }
    // The living keys, in no set order.
    std::vector<Ref<OBObject>> keys() {
        prune();
        std::vector<Ref<OBObject>> out;
        for (auto& [k, e] : _entries) out.push_back(e.weakKey.lock());
        return out;
    }
    std::vector<V> values() {
        prune();
        std::vector<V> out;
        for (auto& [k, e] : _entries) out.push_back(e.value);
        return out;
    }

private:
    struct Entry {
        Weak<OBObject> weakKey;
        Ref<OBObject> heldKey;
        V value{};
    };
    void prune() {
        std::erase_if(_entries, [](auto& kv) { return !kv.second.weakKey.lock(); });
    }

    bool _retainsKeys;
    std::unordered_map<const OBObject*, Entry> _entries;
};
