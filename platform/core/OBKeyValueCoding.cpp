/*
 * Gets and sets values by textual key or dotted path. A read tries a method named like the key,
 * then an instance variable, then the class's own handler for unknown keys, and raises if none
 * exists; a write follows the same order, starting with a setter. Path functions peel off one
 * step, resolve it with the single-key lookup and recurse on the remainder.
 */
#include "platform/core/OBKeyValueCoding.h"

#include "platform/core/OBRuntime.h"

namespace {

// A string_view need not end in a zero byte, so the key is printed with an explicit length.
[[noreturn]] void undefinedKey(const OBObject* object, std::string_view key) {
    OBException::raise(OBUndefinedKeyException, "[<%s %p> valueForUndefinedKey:]: this class is not key value coding-compliant for the key %.*s.",
                       obClassNameOf(object).c_str(), static_cast<const void*>(object), int(key.size()), key.data());
}

// "a.b.c" returns "a" and leaves "b.c" in rest. Callers take an empty rest as the last step, so
// "a." acts like "a".
std::string_view firstStep(std::string_view path, std::string_view& rest) {
    size_t dot = path.find('.');
    if (dot == std::string_view::npos) {
        rest = {};
        return path;
    }
    rest = path.substr(dot + 1);
    return path.substr(0, dot);
}

}  // namespace

OBValue obValueForKey(const OBObject* object, std::string_view key) {
    if (!object) return OBValue();
    const OBClass* cls = object->obClass();
    if (!cls) undefinedKey(object, key);
    OBSel getter = obSel(key);
    // The count includes the receiver and the selector, so 2 means a method without parameters;
    // one that wants arguments is passed over.
    if (const OBMethod* m = cls->lookupMethod(getter); m && m->argumentCount() == 2)
        return obSendBoxed(object, getter);
    // Class objects answer only methods; instances fall back to their variables.
    if (!cls->isMetaclass())
        if (const OBIvar* ivar = cls->ivarNamed(key)) return ivar->read(object);
    // A class that answers any key (defaults, dictionaries of its own) says so by this method.
    static const OBSel undefined = obSel("valueForUndefinedKey:");
    if (cls->lookupMethod(undefined)) return obSend<OBValue>(object, undefined, std::string(key));
    undefinedKey(object, key);
}

void obSetValueForKey(OBObject* object, const OBValue& value, std::string_view key) {
    if (!object) return;
    const OBClass* cls = object->obClass();
    if (!cls) undefinedKey(object, key);
    OBSel setter = obSel(obSetterNameForKey(key));
    // Three means exactly one parameter, the new value.
    if (const OBMethod* m = cls->lookupMethod(setter); m && m->argumentCount() == 3) {
        obSendBoxed(object, setter, OBArray{value});
        return;
    }
    if (const OBIvar* ivar = cls->isMetaclass() ? nullptr : cls->ivarNamed(key)) {
        // Direct writes bypass any setter, so observers are told here, with the two calls
        // enclosing the write.
        obWillChangeValueForKey(object, key);
        ivar->write(object, value);
        obDidChangeValueForKey(object, key);
        return;
    }
    static const OBSel undefined = obSel("setValue:forUndefinedKey:");
    if (cls->lookupMethod(undefined)) return obSend<void>(object, undefined, value, std::string(key));
    undefinedKey(object, key);
}

OBValue obValueForKey(const OBValue& value, std::string_view key) {
    if (value.isDictionary()) return value[key];
    if (value.isObject()) return obValueForKey(value.object().get(), key);
    if (value.isArray()) {
        // An array answers the key's value of each element.
        OBArray out;
        // Elements that yield null still take a place, so results line up with the elements.
        for (const auto& e : value.array()) out.push_back(obValueForKey(e, key));
        return OBValue(std::move(out));
    }
    return OBValue();
}

OBValue obValueForKeyPath(const OBValue& value, std::string_view keyPath) {
    std::string_view rest;
    std::string_view key = firstStep(keyPath, rest);
    OBValue step = obValueForKey(value, key);
    return rest.empty() ? step : obValueForKeyPath(step, rest);
}

OBValue obValueForKeyPath(const OBObject* object, std::string_view keyPath) {
    std::string_view rest;
    std::string_view key = firstStep(keyPath, rest);
    OBValue step = obValueForKey(object, key);
    return rest.empty() ? step : obValueForKeyPath(step, rest);
}

void obSetValueForKeyPath(OBObject* object, const OBValue& value, std::string_view keyPath) {
    std::string_view rest;
    std::string_view key = firstStep(keyPath, rest);
    if (rest.empty()) return obSetValueForKey(object, value, key);
    // The Ref keeps the intermediate object alive during the nested set. If it is null, nothing is
    // written and nothing raised.
    Ref<OBObject> next = obValueForKey(object, key).object();
    if (next) obSetValueForKeyPath(next.get(), value, rest);
}
