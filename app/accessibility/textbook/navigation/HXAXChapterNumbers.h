#pragma once
// The chapter numbers the chapter dots speak, from the books' section identifiers.

#include <cstdint>
#include <functional>
#include <string_view>

// The identifier's leading whole number ("12", " 3a", "-1"), saturated at the 64-bit bounds; 0 without digits.
int64_t hxaxSectionNumber(std::string_view identifier);

// The last chapter of the first unbroken run numbered 1, 2, 3 …: chapters before the one numbered 1 are
// skipped, the walk stops at the first break after it. numberOf answers chapter i's number.
uint64_t hxaxRegularChapterCount(uint64_t chapterCount, const std::function<int64_t(uint64_t)>& numberOf);
