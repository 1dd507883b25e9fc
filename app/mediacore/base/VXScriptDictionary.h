#pragma once
// A read-only dictionary that page scripts read as an object: the store page's
// script interface hands its results to pages through it. Writing any key
// raises a script exception; the dictionary never changes.
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include <string>
#include <vector>

class VXScriptDictionary : public OBObject {
public:
    // "init": no dictionary.
    static Ref<VXScriptDictionary> make();
    static Ref<VXScriptDictionary> makeWithDictionary(OBDictionary dictionary);

    // Scripts see every key.
    static bool isKeyExcludedFromWebScript(const std::string& key);
    // The dictionary's object for the key; null when absent.
    OBValue valueForKey(const std::string& key) const;
    // Raises "<key> is readonly" in the running script call.
    void setValue_forKey(const OBValue& value, const std::string& key);
    OBArray attributeKeys() const;
    const OBDictionary& dictionary() const noexcept { return _dictionary; }
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    explicit VXScriptDictionary(OBDictionary dictionary) : _dictionary(std::move(dictionary)) {}
    const OBDictionary _dictionary;
};
