#pragma once
// One change of a text storage as the canvas's change notifier hands it on:
// the changed range (in the text after the change), the change in length and
// the storage broadcaster's kind.

#include "platform/core/OBObject.h"
#include "platform/core/OBRange.h"

#include <cstdint>

class OBRegistry;

class RVWPStorageChange : public OBObject {
public:
    static Ref<RVWPStorageChange> makeWithRange_delta_kind(OBRange range, int64_t delta, int32_t kind) {
        return adopt(new RVWPStorageChange(range, delta, kind));
    }
    OBRange range() const noexcept { return _range; }   // "range"
    int64_t delta() const noexcept { return _delta; }   // "delta"
    int32_t kind() const noexcept { return _kind; }     // "kind": an RVWPStorageBroadcastKind

    static void obRegister(OBRegistry&);

private:
    RVWPStorageChange(OBRange range, int64_t delta, int32_t kind) : _range(range), _delta(delta), _kind(kind) {}
    OBRange _range;
    int64_t _delta;
    int32_t _kind;
};
