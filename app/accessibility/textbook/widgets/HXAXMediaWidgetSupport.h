#pragma once
// What the widget categories share: whether an assistive technology runs, answers of objects that may not
// answer, the scene's insets asked of an expanded rep, and the slider's spoken position and steps.
#include "platform/core/OBObject.h"

#include <cstdint>
#include <string>

// The screen reader or switch control.
bool hxaxAssistiveTechnologyRunning();
// The string, boolean or object the selector answers; empty when the object does not answer it.
std::string hxaxAnswerString(OBObject* object, const char* selector);
// An expanded rep that is a 3-D scene rep updates its scene's insets; any other rep does nothing.
void hxaxSetInsetsNeedUpdateOfExpandedRep(OBObject* expandedRep);
// The label and traits of a button the bar owns (a play button).
void hxaxConfigureButton(OBObject* button, const std::string& label, uint64_t traits);

// A media position in words: the elapsed time (the fraction of the duration raised to a whole second, in single
// precision) and the total, in the words of "av.duration.format".
std::string hxaxSpokenMediaPosition(float fraction, float duration);
// A slider's value after a step: the maximum when past it, then the minimum when below it.
float hxaxClampedSliderValue(float value, float minimum, float maximum);
// The step: 5 % of the value range.
float hxaxSliderStep(float minimum, float maximum);
