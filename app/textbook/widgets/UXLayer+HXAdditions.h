#pragma once
// The textbook's layer additions: an opacity animation that stays at its end.

#include <string_view>

class UXLayer;

inline constexpr std::string_view kHXOpacityAnimationKey = "opacity";

// "addCABasicOpacityAnimationToValue:duration:removedOnCompletion:": under the key "opacity", a basic
// animation of the opacity to the value, filling forwards; a duration of 0 or less keeps the
// enclosing transaction's.
void addCABasicOpacityAnimationToValue(UXLayer* layer, float value, double duration, bool removedOnCompletion);
