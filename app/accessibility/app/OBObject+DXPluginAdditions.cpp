#include "app/accessibility/app/OBObject+DXPluginAdditions.h"

#include "platform/core/OBAssociation.h"
#include "platform/core/OBRuntime.h"

#include <algorithm>

// The values of an object live in one list of [key, value] pairs, compared by
// equality: keying by a hash made two colliding keys read each other's value.
namespace {

const char kStoreKey = 0;

}  // namespace

OBValue _axAssociatedObjectForKey(const OBObject* object, const OBValue& key) {
    if (!object || key.isNull()) return {};
    const OBValue store = obGetAssociatedObject(object, &kStoreKey);
    if (!store.isArray()) return {};
    for (const OBValue& pair : store.array())
        if (pair[size_t(0)] == key) return pair[size_t(1)];
    return {};
}

void _axSetAssociatedObject(const OBObject* object, const OBValue& value, const OBValue& key) {
    if (!object || key.isNull()) return;
    OBValue store = obGetAssociatedObject(object, &kStoreKey);
    OBArray pairs = store.isArray() ? store.array() : OBArray();
    auto at = std::find_if(pairs.begin(), pairs.end(), [&key](const OBValue& pair) { return pair[size_t(0)] == key; });
    if (at != pairs.end()) pairs.erase(at);
    // A string key is kept as a copy, so a later change of the caller's string moves nothing.
    if (!value.isNull()) pairs.push_back(OBValue::array({key.isString() ? OBValue(key.string()) : key, value}));
    obSetAssociatedObject(object, &kStoreKey, pairs.empty() ? OBValue() : OBValue(std::move(pairs)),
                          OBAssociationPolicy::Retain);
}

OB_REGISTERS_FN(obRegisterOBObjectDXPluginAdditions);

void obRegisterOBObjectDXPluginAdditions(OBRegistry&) {
    OBClass* root = obClassOf<OBObject>();
    root->addMethod(obSel("_axAssociatedObjectForKey:"), obImpFromFunction(+[](OBObject* self, OBSel, OBValue key) {
                        return _axAssociatedObjectForKey(self, key);
                    }));
    root->addMethod(obSel("_axSetAssociatedObject:forKey:"),
                    obImpFromFunction(+[](OBObject* self, OBSel, OBValue value, OBValue key) {
                        _axSetAssociatedObject(self, value, key);
                    }));
}
