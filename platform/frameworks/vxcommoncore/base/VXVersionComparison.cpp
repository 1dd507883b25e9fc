/*
 * Splits both versions at their dots into numbers, then compares the lists from the left.
 */
#include "platform/frameworks/vxcommoncore/base/VXVersionComparison.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <vector>

namespace {

// "15.2.1" as {15, 2, 1}; a part that is no number counts as 0.
std::vector<uint64_t> versionParts(std::string_view version) {
    std::vector<uint64_t> parts;
    while (true) {
        size_t dot = version.find('.');
        std::string_view part = version.substr(0, dot);
        uint64_t value = 0;
        // Parsing stops at the first non-digit, so "3b1" gives 3.
        std::from_chars(part.data(), part.data() + part.size(), value);
        parts.push_back(value);
        if (dot == std::string_view::npos) return parts;
        version.remove_prefix(dot + 1);
    }
}

}  // namespace

int VXCompareVersions(std::string_view a, std::string_view b) {
    std::vector<uint64_t> left = versionParts(a);
    std::vector<uint64_t> right = versionParts(b);
    size_t n = std::max(left.size(), right.size());
    // Without the padding a shorter list would sort first; with it, "15.2" becomes {15, 2, 0} and
    // equals "15.2.0".
    left.resize(n, 0);
    right.resize(n, 0);
    return left < right ? -1 : left > right ? 1 : 0;
}
