#include "platform/frameworks/rekeep/RKDebugContext.h"

#include "platform/core/OBDate.h"
#include "platform/core/OBRuntime.h"

#include <cmath>

OB_REGISTERS(RKDebugContext);

namespace {
template <class Map>
typename Map::mapped_type lookup(const Map& map, const std::string& name) {
    auto it = map.find(name);
    return it == map.end() ? typename Map::mapped_type() : it->second;
}
}  // namespace

Ref<RKDebugContext> RKDebugContext::make() { return adopt(new RKDebugContext); }

RKDebugContext* RKDebugContext::defaultDebugContext() {
    static RKDebugContext* shared = make().leak();
    return shared;
}

int64_t RKDebugContext::integerForName(const std::string& name) const {
    std::lock_guard guard(_lock);
    return lookup(_integers, name);
}
void RKDebugContext::setInteger_forName(int64_t value, const std::string& name) {
    std::lock_guard guard(_lock);
    _integers[name] = value;
}
bool RKDebugContext::boolForName(const std::string& name) const {
    std::lock_guard guard(_lock);
    return lookup(_booleans, name);
}
bool RKDebugContext::hasBoolForName(const std::string& name) const {
    std::lock_guard guard(_lock);
    return _booleans.count(name) > 0;
}
void RKDebugContext::setBool_forName(bool value, const std::string& name) {
    std::lock_guard guard(_lock);
    _booleans[name] = value;
}
OBValue RKDebugContext::valueForName(const std::string& name) const {
    std::lock_guard guard(_lock);
    return lookup(_values, name);
}
void RKDebugContext::setValue_forName(OBValue value, const std::string& name) {
    std::lock_guard guard(_lock);
    _values[name] = std::move(value);
}
bool RKDebugContext::isFlagSet(const std::string& name) const {
    std::lock_guard guard(_lock);
    return _flags.count(name) > 0;
}
void RKDebugContext::setFlag(const std::string& name) {
    std::lock_guard guard(_lock);
    _flags.insert(name);
}
void RKDebugContext::clearFlag(const std::string& name) {
    std::lock_guard guard(_lock);
    _flags.erase(name);
}

void RKDebugContext::setHook_forName(Hook hook, const std::string& name) {
    std::lock_guard guard(_lock);
    _hooks[name] = std::move(hook);
}

void RKDebugContext::performSelectorForName_withObject(const std::string& name, const OBValue& object) {
    Hook hook;
    {
        std::lock_guard guard(_lock);
        hook = lookup(_hooks, name);
    }
    // Run outside the lock: a hook may note values of its own.
    if (hook) hook(object);
}

int64_t RKDebugContext::time() const { return int64_t(std::floor(OBDate::now().timeIntervalSince1970())); }

void RKDebugContext::obRegister(OBRegistry& r) {
    r.def<RKDebugContext, OBObject>("RKDebugContext")
        .factory({})
        .exposed("setFlag:", &RKDebugContext::setFlag)
        .exposed("isFlagSet:", &RKDebugContext::isFlagSet)
        .property("time", &RKDebugContext::time);
}
