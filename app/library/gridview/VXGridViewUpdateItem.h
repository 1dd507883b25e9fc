#pragma once
// One pending update of a grid view's batch: an insert, delete or reload at an index.

#include "platform/core/OBObject.h"

#include <cstdint>

class OBRegistry;

class VXGridViewUpdateItem : public OBObject {
public:
    enum Action : int32_t { Insert = 0, Delete = 1, Reload = 2 };

    static Ref<VXGridViewUpdateItem> initWithAction_forIndex(int32_t action, uint64_t index);
    VXGridViewUpdateItem() = default;

    int32_t action() const noexcept { return _action; }
    void setAction(int32_t action) { _action = action; }
    uint64_t index() const noexcept { return _index; }
    void setIndex(uint64_t index) { _index = index; }

    // -1, 0 or +1 as this index is below, equal to or above the other's: sorts lowest first.
    int64_t compareIndexes(const VXGridViewUpdateItem* other) const;
    // Sorts highest first.
    int64_t inverseCompareIndexes(const VXGridViewUpdateItem* other) const { return other->compareIndexes(this); }

    static void obRegister(OBRegistry&);

private:
    int32_t _action = 0;
    uint64_t _index = 0;
};
