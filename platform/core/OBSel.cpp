#include "platform/core/OBSel.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>

namespace {

struct SelectorTable {
    std::shared_mutex lock;
    std::map<std::string, std::unique_ptr<OBSelInfo>, std::less<>> names;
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
    auto& slot = t.names[std::string(name)];
    if (!slot) {
        slot = std::make_unique<OBSelInfo>();
        slot->name = std::string(name);
    }
    return OBSel(slot.get());
}

const std::string& OBSel::name() const noexcept {
    static const auto* empty = new std::string();
    return _info ? _info->name : *empty;
}

unsigned OBSel::parameterCount() const noexcept {
    return _info ? unsigned(std::count(_info->name.begin(), _info->name.end(), ':')) : 0;
}
