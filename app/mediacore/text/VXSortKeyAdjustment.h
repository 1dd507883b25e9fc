#pragma once
// Keeps the order of a list of objects in a descending integer sort key that
// each object stores under a key (by key-value coding): renumbers a list from
// scratch, or repairs a reordered list writing new keys to few objects.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <string>
#include <vector>

class OBRegistry;

class VXSortKeyAdjustment : public OBObject {
public:
    // initWithSortKey:stride:
    static Ref<VXSortKeyAdjustment> makeWithSortKey_stride(std::string sortKey, uint64_t stride);

    uint64_t stride() const noexcept { return _stride; }
    const std::string& sortKey() const noexcept { return _sortKey; }

    // n objects get n × stride, (n − 1) × stride, … stride.
    void resetKeyValueCodingObjects(const std::vector<Ref<OBObject>>& objects);
    // Repairs the keys of a list in its new order; true when any key was written.
    bool resortKeyValueCodingObjects(const std::vector<Ref<OBObject>>& objects);

    static void obRegister(OBRegistry&);

private:
    VXSortKeyAdjustment() = default;
    int64_t key(OBObject* object) const;
    void setKey(OBObject* object, int64_t value) const;

    uint64_t _stride = 0;
    std::string _sortKey;
};
