#pragma once
// The textbook's list additions: a piecewise transform, rotating a list by one,
// and an in-place shuffle.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <functional>
#include <vector>

using HXArray = std::vector<Ref<OBObject>>;

// The block's non-null answers in order; it may stop the walk.
HXArray arrayPiecewiseTransformedBy(const HXArray& array,
                                    const std::function<Ref<OBObject>(const Ref<OBObject>&, uint64_t, bool* stop)>& block);
void moveFirstObjectToLast(HXArray& array);
void moveLastObjectToFirst(HXArray& array);
// For each i, exchanges the element at i with the one at r mod (i + 1), r a fresh 32-bit random number.
void shuffle(HXArray& array, const std::function<uint32_t()>& random = {});
