#pragma once
// Values by key from a property-list resource of the app, each chosen for the
// present environment. The resource (<name>.plist in the main bundle) holds one
// dictionary:
//
//   defaults = { headerToolbarHeight = 44; contentInsets = (20, 30, 40, 30); };
//   variants = (
//     { conditions = { idiom = pad; landscape = 1; }; values = { headerToolbarHeight = 50; }; },
//     { conditions = { fontsize = (small, medium); }; values = { … }; },
//   );
//
// A variant applies when every condition holds: the environment's valueForKey
// for the condition's key equals its value (numbers and booleans compare by
// value), or one of its values when it is an array. A key takes its value from
// the last applying variant that has it, else from the defaults. Choices are
// kept until invalidate (or a new environment).

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class OBRegistry;
class VXPlistConfigurationEnvironment;

class VXPlistConfiguration : public OBObject {
public:
    static Ref<VXPlistConfiguration> make() { return adopt(new VXPlistConfiguration()); }

    // "loadConfiguration:": false (reported) when the resource is missing or not such a dictionary.
    bool loadConfiguration(const std::string& name);
    // Any property list of that form, for configurations that come from elsewhere.
    bool loadConfigurationFromPropertyList(const OBValue& plist);

    // The spelling is the callers' ("enviroment").
    VXPlistConfigurationEnvironment* enviroment() const;
    void setEnviroment(VXPlistConfigurationEnvironment* environment);

    // The chosen value, null when no default or applying variant has the key.
    OBValue objectForKey(const std::string& key);
    // A number's value, else 0.
    double floatForKey(const std::string& key);
    // (top, left, bottom, right) from an array of four numbers, else zero insets.
    GFEdgeInsets edgeInsetsForKey(const std::string& key);
    // A non-zero number.
    bool boolForKey(const std::string& key);
    void invalidate();

    static void obRegister(OBRegistry&);

protected:
    VXPlistConfiguration() = default;

private:
    struct Variant {
        OBDictionary conditions;
        OBDictionary values;
    };
    struct Source {
        Ref<VXPlistConfigurationEnvironment> environment;
        OBDictionary defaults;
        std::vector<Variant> variants;
        uint64_t generation = 0;
    };
    static OBValue choose(const std::string& key, const Source& source);
    void forgetChoices();  // with _lock held

    mutable std::mutex _lock;
    Ref<VXPlistConfigurationEnvironment> _environment;
    OBDictionary _defaults;
    std::vector<Variant> _variants;
    std::map<std::string, OBValue> _chosen;
    uint64_t _generation = 0;
};
