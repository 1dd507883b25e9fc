#pragma once
// What a run notes for diagnosis and what tests reach into it by: named
// integers (0 when unset), booleans, values and flags, and hooks run by name at
// chosen points of a run. Its time is the wall-clock time in whole seconds.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>

class OBRegistry;

class RKDebugContext : public OBObject {
public:
    using Hook = std::function<void(const OBValue& object)>;

    static Ref<RKDebugContext> make();
    // The context of runs that were given none.
    static RKDebugContext* defaultDebugContext();

    int64_t integerForName(const std::string& name) const;
    void setInteger_forName(int64_t value, const std::string& name);
    bool boolForName(const std::string& name) const;
    // Whether a boolean of the name was set (boolForName answers false for both unset and false).
    bool hasBoolForName(const std::string& name) const;
    void setBool_forName(bool value, const std::string& name);
    OBValue valueForName(const std::string& name) const;
    void setValue_forName(OBValue value, const std::string& name);
    bool isFlagSet(const std::string& name) const;
    void setFlag(const std::string& name);
    void clearFlag(const std::string& name);

    // Hooks: a test registers one; a run calls performSelectorForName_withObject, which runs it when present.
    void setHook_forName(Hook hook, const std::string& name);
    void performSelectorForName_withObject(const std::string& name, const OBValue& object);

    // Seconds since 1970, whole.
    int64_t time() const;

    static void obRegister(OBRegistry&);

private:
    RKDebugContext() = default;

    mutable std::mutex _lock;
    std::map<std::string, int64_t> _integers;
    std::map<std::string, bool> _booleans;
    std::map<std::string, OBValue> _values;
    std::set<std::string> _flags;
    std::map<std::string, Hook> _hooks;
};
