#pragma once
// The kinds of slide-show animation, as numbers effects list among the types
// they play and as the names show files give them.

#include "platform/core/OBValue.h"

#include <cstdint>
#include <string>
#include <string_view>

enum SWAnimationType : int64_t {
    SWAnimationTypeNone = 0,
    SWAnimationTypeBuildIn = 1,
    SWAnimationTypeBuildOut = 2,
    SWAnimationTypeTransition = 3,
    SWAnimationTypeActionBuild = 4,
};

// "buildIn", "buildOut", "transition", "actionBuild"; "none" for any other number.
std::string SWAnimationTypeAsString(int64_t type);
// The type as a number object, the form effect classes list; a number outside the kinds reads as none (0).
OBValue SWAnimationTypeAsNumber(int64_t type);
// The number object of a type's name; any other name is none (0).
OBValue SWAnimationTypeAsNumber(std::string_view name);
