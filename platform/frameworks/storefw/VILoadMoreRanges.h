#pragma once
// The further pages a store reply announces under "more": each element a
// dictionary {"startId", "endId"} of item identifiers (numbers or digits).
// Answers the bounds flattened, (start, end) pairs in reply order; elements
// without both bounds are skipped.

#include "platform/core/OBValue.h"

#include <cstdint>
#include <string_view>
#include <vector>

inline constexpr std::string_view kVILoadMoreStartIDParameter = "startId";
inline constexpr std::string_view kVILoadMoreEndIDParameter = "endId";

std::vector<uint64_t> VICopyLoadMoreRangesFromArray(const OBArray& more);
