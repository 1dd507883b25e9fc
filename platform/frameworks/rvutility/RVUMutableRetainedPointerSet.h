/*
 * Differs from its base only in the flag passed to the base constructor.
 */
#pragma once
// An identity set that retains its members.

#include "platform/frameworks/rvutility/RVUMutablePointerSet.h"

class RVUMutableRetainedPointerSet : public RVUMutablePointerSet {
public:
    // Hides the base's make(), which passes false and would build a weak set.
    static Ref<RVUMutableRetainedPointerSet> make() { return adopt(new RVUMutableRetainedPointerSet()); }
    static void obRegister(OBRegistry&);

private:
    RVUMutableRetainedPointerSet() : RVUMutablePointerSet(true) {}
};
