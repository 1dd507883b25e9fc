#pragma once
// The view class's "FLAdditions": more layer properties of a chosen view that
// animate inside view-animation blocks (the book open animators add the anchor
// point and the shadow's path, radius and offset; the status bar's filters fade),
// and view animations with any timing curve.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class OBRegistry;
class UXMediaTimingFunction;
class UXView;

// "addAnimatablePropertyWithKey:": the key animates on this view from now on. The first key of
// the process puts "fl_shouldAnimatePropertyWithKey:" in place of the view class's check, once.
void addAnimatablePropertyWithKey(UXView* view, const std::string* key);
inline void addAnimatablePropertyWithKey(UXView* view, const std::string& key) { addAnimatablePropertyWithKey(view, &key); }
// "fl_shouldAnimatePropertyWithKey:": the platform's answer, else whether the key was added.
bool fl_shouldAnimatePropertyWithKey(UXView* view, const std::string& key);
// The keys added to the view, in the order they came.
std::vector<std::string> fl_animatablePropertyKeys(const UXView* view);

// The curve bits a custom factory's animation runs with.
inline constexpr uint64_t FLCustomCurveAnimationOptions = 0x60000;
// "animateWithDuration:delay:timingFunction:options:animations:completion:": with a timing function
// every key animates on it (and the options take the custom curve bits); without one, as a
// plain view animation.
void animateWithDuration_delay_timingFunction_options_animations_completion(double duration, double delay,
                                                                          UXMediaTimingFunction* timingFunction,
                                                                          uint64_t options, std::function<void()> animations,
                                                                          std::function<void(bool)> completion);

void flRegisterViewAdditions(OBRegistry& r);
