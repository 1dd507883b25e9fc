#pragma once
// The reading mode as a trait: a reader's trait collection (the EPUB reader's,
// the textbook document view's) carries the mode of its layout (1 paged,
// 2 vertical scroll, 3 horizontal scroll), so configurations below it choose
// values per reading mode. One registration serves both readers.

#include "platform/ui/UXTraitCollection.h"

#include <cstdint>
#include <string_view>

inline constexpr std::string_view FLClientTraitReadingModeKey = "FLClientTraitReadingModeKey";

// "fl_traitCollectionWithReadingMode:": one client-defined trait, the mode as an unsigned number.
Ref<UXTraitCollection> fl_traitCollectionWithReadingMode(uint64_t mode);
