#pragma once
// The base of read-only records a store page's script reads by name. Script
// sees a key only when the class names it (the class method
// webScriptNameForKey:, answering its script name; the base names none), and
// lists the keys attributeKeys answers (dispatched; the base has none).
// Everything else of the object, methods included, stays out of script's reach.

#include "platform/core/OBObject.h"

#include <string>
#include <vector>

class OBRegistry;

class VUScriptObject : public OBObject {
public:
    static Ref<VUScriptObject> make() { return adopt(new VUScriptObject()); }

    std::vector<std::string> attributeKeys();

    static void obRegister(OBRegistry&);

protected:
    VUScriptObject() = default;

private:
    std::vector<std::string> impl_attributeKeys() { return {}; }
};
