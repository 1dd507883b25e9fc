/*
 * Converts slide-show animation kinds between numbers and names through one table whose index is
 * the number.
 */
#include "platform/frameworks/rvreading/gl/SWAnimationType.h"

#include <array>

namespace {

constexpr std::array<std::string_view, 5> kNames = {"none", "buildIn", "buildOut", "transition", "actionBuild"};

// The range is checked before any cast to size_t, so -1 or 5 becomes 0 instead of indexing outside
// the table.
int64_t known(int64_t type) { return type > 0 && type < int64_t(kNames.size()) ? type : SWAnimationTypeNone; }

}  // namespace

std::string SWAnimationTypeAsString(int64_t type) { return std::string(kNames[size_t(known(type))]); }

OBValue SWAnimationTypeAsNumber(int64_t type) { return OBValue(known(type)); }

OBValue SWAnimationTypeAsNumber(std::string_view name) {
    for (size_t i = 1; i < kNames.size(); ++i)
        if (kNames[i] == name) return OBValue(int64_t(i));
    return OBValue(int64_t(SWAnimationTypeNone));
}
