#pragma once
// The order of two values, as comparisons of strings and sort descriptors answer it.

#include <cstdint>

enum OBComparisonResult : int64_t {
    OBOrderedAscending = -1,
    OBOrderedSame = 0,
    OBOrderedDescending = 1,
};
