#pragma once
// One of the table looks a user picks from, by its place in the list.

#include "platform/core/OBObject.h"

class OBRegistry;

class RVTTableStylePreset : public OBObject {
public:
    static Ref<RVTTableStylePreset> makeWithIndex(uint64_t index);
    uint64_t index() const noexcept { return _index; }  // "index"

    static void obRegister(OBRegistry&);

private:
    RVTTableStylePreset() = default;
    uint64_t _index = 0;
};
