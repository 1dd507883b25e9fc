#include "platform/core/OBMethod.h"

#include <cctype>
#include <mutex>
#include <vector>

namespace {

std::mutex gKeptLock;

std::vector<const void*>& kept() {
    static auto* list = new std::vector<const void*>;
    return *list;
}

// "setTitle:" observes "title"; "setURL:" observes "URL".
std::string keyOfSetter(const std::string& name) {
    if (name.size() < 5 || name.compare(0, 3, "set") != 0 || name.back() != ':') return {};
    if (name.find(':') != name.size() - 1 || !std::isupper(static_cast<unsigned char>(name[3]))) return {};
    std::string key = name.substr(3, name.size() - 4);
    bool acronym = key.size() > 1 && std::isupper(static_cast<unsigned char>(key[1]));
    if (!acronym) key[0] = char(std::tolower(static_cast<unsigned char>(key[0])));
    return key;
}

}  // namespace

OBMethod::OBMethod(OBClass* owner, OBSel selector, const OBImp* imp, OBMethodKind kind)
    : _owner(owner), _selector(selector), _imp(imp), _signature(imp->signature), _kind(kind),
      _observedKey(imp->signature->argumentCount() == 3 ? keyOfSetter(selector.name()) : std::string()) {
    _notifies = !_observedKey.empty();
}

std::string OBMethod::argumentEncoding(unsigned index) const {
    return index < _signature->argumentEncodings.size() ? _signature->argumentEncodings[index] : std::string();
}

void obKeepForProcess(const void* object) {
    std::lock_guard lock(gKeptLock);
    kept().push_back(object);
}

