#pragma once
// A set that counts how often each value was added (values compare as OBValue
// does: numbers by value, objects by isEqual). A value leaves when its count
// reaches zero. allObjects() keeps the order in which values first came.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class OBRegistry;

class OBCountedSet : public OBObject {
public:
    static Ref<OBCountedSet> make() { return adopt(new OBCountedSet()); }

    // A null value is not a member and changes nothing.
    void addObject(const OBValue& value);
    void removeObject(const OBValue& value);
    void removeAllObjects();
    uint64_t countForObject(const OBValue& value) const;
    bool containsObject(const OBValue& value) const { return countForObject(value) > 0; }
    // The number of distinct values.
    uint64_t count() const noexcept { return _counts.size(); }
    std::vector<OBValue> allObjects() const;

    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    OBCountedSet() = default;
    struct Entry {
        uint64_t count;
        uint64_t order;
    };
    std::unordered_map<OBValue, Entry> _counts;
    uint64_t _next = 0;
};
