#pragma once
// Versions compared part by part as numbers ("10" is above "5"; a missing part counts as 0).

#include <string_view>

// -1, 0 or 1 as `a` is before, the same as or after `b`.
int VXCompareVersions(std::string_view a, std::string_view b);
