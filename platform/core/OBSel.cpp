#include "platform/core/OBSel.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

// Hashed by the name each entry holds (the key views it), made room for up front: a start-up interns
// tens of thousands of names.
struct SelectorTable {
    std::shared_mutex lock;
    std::unordered_map<std::string_view, std::unique_ptr<OBSelInfo>> names;
    SelectorTable() { names.reserve(1u << 16); }
};

SelectorTable& table() {
    static auto* t = new SelectorTable;
    return *t;
}

}  // namespace

OBSel OBSel::intern(std::string_view name) {
    SelectorTable& t = table();
    {
        std::shared_lock read(t.lock);
        auto it = t.names.find(name);
        if (it != t.names.end()) return OBSel(it->second.get());
    }
    std::unique_lock write(t.lock);
    if (auto it = t.names.find(name); it != t.names.end()) return OBSel(it->second.get());
    auto info = std::make_unique<OBSelInfo>();
    info->name = std::string(name);
    OBSelInfo* kept = info.get();
    t.names.emplace(std::string_view(kept->name), std::move(info));
    return OBSel(kept);
}

const std::string& OBSel::name() const noexcept {
    static const auto* empty = new std::string();
    return _info ? _info->name : *empty;
}

unsigned OBSel::parameterCount() const noexcept {
    return _info ? unsigned(std::count(_info->name.begin(), _info->name.end(), ':')) : 0;
}
