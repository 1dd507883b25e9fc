#pragma once
// Objects by whole-number key, kept in key order; archivable (the keys and the
// values as two arrays of the same length).

#include "platform/core/OBCoding.h"
#include "platform/core/OBObject.h"

#include <cstdint>
#include <map>
#include <vector>

class OBRegistry;

class RVUIntegerKeyDictionary : public OBObject, public OBSecureCoding {
public:
    static Ref<RVUIntegerKeyDictionary> make() { return adopt(new RVUIntegerKeyDictionary()); }

    Ref<OBObject> objectForKey(uint64_t key) const;                    // "objectForKey:"
    void setObject_forKey(const Ref<OBObject>& object, uint64_t key);  // a null object removes the key
    void removeObjectForKey(uint64_t key) { _entries.erase(key); }
    size_t count() const { return _entries.size(); }
    // "valueEnumerator": the values in key order.
    std::vector<Ref<OBObject>> valueEnumerator() const;
    std::vector<uint64_t> allKeys() const;

    void encodeWithCoder(OBCoder* coder) override;
    bool initWithCoder(OBCoder* coder) override;
    bool isEqual(const OBObject* other) const override;

    static void obRegister(OBRegistry&);

private:
    RVUIntegerKeyDictionary() = default;
    std::map<uint64_t, Ref<OBObject>> _entries;
};
