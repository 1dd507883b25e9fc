/*
 * Stores objects in an ordered map from 64-bit key to object, and writes that map to an archive
 * and reads it back. Storing goes through one setter that treats a null object as a removal, so
 * the map holds no null values and the comparison can call into a stored value without checking
 * it. The encoder and decoder share two archive names and rely on position: the key at index i
 * belongs to the value at index i.
 */
#include "platform/frameworks/rvutility/RVUIntegerKeyDictionary.h"

#include "platform/core/OBCoder.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBValue.h"

OB_REGISTERS(RVUIntegerKeyDictionary);

namespace {
// Both names are part of the archive format: encoding and decoding must use the same strings, and
// data archived under other names does not decode.
constexpr std::string_view kKeys = "RVUIntegerKeys";
constexpr std::string_view kValues = "RVUIntegerValues";
}  // namespace

Ref<OBObject> RVUIntegerKeyDictionary::objectForKey(uint64_t key) const {
    // Uses find rather than operator[], which would insert an empty entry for a missing key and so
    // change the count.
    auto it = _entries.find(key);
    return it == _entries.end() ? Ref<OBObject>() : it->second;
}

void RVUIntegerKeyDictionary::setObject_forKey(const Ref<OBObject>& object, uint64_t key) {
    if (object) {
        _entries[key] = object;
    } else {
        _entries.erase(key);
    }
}

std::vector<Ref<OBObject>> RVUIntegerKeyDictionary::valueEnumerator() const {
    std::vector<Ref<OBObject>> values;
    for (const auto& [k, v] : _entries) values.push_back(v);
    return values;
}

std::vector<uint64_t> RVUIntegerKeyDictionary::allKeys() const {
    std::vector<uint64_t> keys;
    for (const auto& [k, v] : _entries) keys.push_back(k);
    return keys;
}

void RVUIntegerKeyDictionary::encodeWithCoder(OBCoder* coder) {
    OBArray keys, values;
    // One loop fills both arrays, which keeps them in step: {7: a, 42: b} becomes keys [7, 42] and
    // values [a, b].
    for (const auto& [k, v] : _entries) {
        keys.emplace_back(k);
        values.emplace_back(v);
    }
    coder->encodeObject_forKey(OBValue(std::move(keys)), kKeys);
    coder->encodeObject_forKey(OBValue(std::move(values)), kValues);
}

bool RVUIntegerKeyDictionary::initWithCoder(OBCoder* coder) {
    const OBValue keys = coder->decodeObjectForKey(kKeys);
    const OBValue values = coder->decodeObjectForKey(kValues);
    // Checked before the loop because it indexes both arrays with the same i; a missing array or
    // unequal lengths rejects the archive.
    if (!keys.isArray() || !values.isArray() || keys.array().size() != values.array().size()) return false;
    for (size_t i = 0; i < keys.array().size(); ++i) {
        const OBValue& key = keys.array()[i];
        Ref<OBObject> value = values.array()[i].object();
        if (!key.isInteger() || !value) return false;
        // Adds to whatever the map already holds, so decoding expects a freshly made dictionary.
        // If a key is repeated in the array, the last value wins.
        _entries[key.unsignedLongLongValue()] = value;
    }
    return true;
}

bool RVUIntegerKeyDictionary::isEqual(const OBObject* other) const {
    auto* dict = dynamic_cast<const RVUIntegerKeyDictionary*>(other);
    // The result is false on both paths here: a failed cast leaves dict null, and a dictionary of
    // another size cannot be this one.
    if (!dict || dict->_entries.size() != _entries.size()) return dict == this;
    for (const auto& [k, v] : _entries) {
        // The sizes are equal by now, so finding each of our keys in the other map also proves
        // that it has no extra ones.
        Ref<OBObject> theirs = dict->objectForKey(k);
        if (!theirs || !v->isEqual(theirs.get())) return false;
    }
    return true;
}

void RVUIntegerKeyDictionary::obRegister(OBRegistry& r) {
    r.def<RVUIntegerKeyDictionary, OBObject>("RVUIntegerKeyDictionary")
        .adopts("OBSecureCoding")
        .exposed("objectForKey:", &RVUIntegerKeyDictionary::objectForKey)
        .exposed("setObject:forKey:", &RVUIntegerKeyDictionary::setObject_forKey)
        .exposed("valueEnumerator", &RVUIntegerKeyDictionary::valueEnumerator)
        .exposed("count", &RVUIntegerKeyDictionary::count)
        .exposed("encodeWithCoder:", &RVUIntegerKeyDictionary::encodeWithCoder)
        .exposed("initWithCoder:", &RVUIntegerKeyDictionary::initWithCoder)
        .classMethod("supportsSecureCoding", &RVUIntegerKeyDictionary::supportsSecureCoding);
}
