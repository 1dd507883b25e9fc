#include "platform/core/OBSel.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Open addressing over the names' hashes, which each slot keeps beside its selector: a start-up interns tens of
// thousands of names, and a look-up then reads one slot and compares a name only where the hash agrees. The
// hash is computed once a call; the selectors live in one deque and are never freed.
struct SelectorTable {
    struct Slot {
        size_t hash = 0;
        OBSelInfo* info = nullptr;
    };
    std::shared_mutex lock;
    std::vector<Slot> slots = std::vector<Slot>(size_t(1) << 15);
    size_t count = 0;
    std::deque<OBSelInfo> infos;

    OBSelInfo* find(std::string_view name, size_t hash) const {
        const size_t mask = slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& s = slots[i];
            if (!s.info) return nullptr;
            if (s.hash == hash && s.info->name == name) return s.info;
        }
    }
    void place(size_t hash, OBSelInfo* info) {
        const size_t mask = slots.size() - 1;
        size_t i = hash & mask;
        while (slots[i].info) i = (i + 1) & mask;
        slots[i] = {hash, info};
    }
    // Kept at most half full, so a probe ends soon.
    void growIfNeeded() {
        if ((count + 1) * 2 <= slots.size()) return;
        std::vector<Slot> old(slots.size() * 2);
        old.swap(slots);
        for (const Slot& s : old)
            if (s.info) place(s.hash, s.info);
    }
};

// Eight bytes a step, then mixed: a start-up hashes tens of thousands of names, each once.
size_t nameHash(std::string_view name) {
    uint64_t h = 0x9E3779B97F4A7C15ull ^ name.size();
    size_t i = 0;
    for (; i + 8 <= name.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, name.data() + i, 8);
        h = (h ^ word) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    uint64_t tail = 0;
    if (i < name.size()) std::memcpy(&tail, name.data() + i, name.size() - i);
    h = (h ^ tail) * 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 29;
    h *= 0xFF51AFD7ED558CCDull;
    return size_t(h ^ (h >> 32));
}

SelectorTable& table() {
    static auto* t = new SelectorTable;
    return *t;
}

}  // namespace

OBSel OBSel::intern(std::string_view name) {
    SelectorTable& t = table();
    const size_t hash = nameHash(name);
    {
        std::shared_lock read(t.lock);
        if (OBSelInfo* found = t.find(name, hash)) return OBSel(found);
    }
    std::unique_lock write(t.lock);
    if (OBSelInfo* found = t.find(name, hash)) return OBSel(found);
    t.growIfNeeded();
    OBSelInfo& info = t.infos.emplace_back();
    info.name = std::string(name);
    t.place(hash, &info);
    ++t.count;
    return OBSel(&info);
}

const std::string& OBSel::name() const noexcept {
    static const auto* empty = new std::string();
    return _info ? _info->name : *empty;
}

unsigned OBSel::parameterCount() const noexcept {
    return _info ? unsigned(std::count(_info->name.begin(), _info->name.end(), ':')) : 0;
}
