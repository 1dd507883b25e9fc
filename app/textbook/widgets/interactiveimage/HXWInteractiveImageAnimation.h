#pragma once
// The explicit animations the interactive image's overlay reps add while the
// stage moves: a basic animation on a key path, its begin relative to now (the
// move's transaction; 0 is at once), easing in and out, filling both ways and
// gone when it ends.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>

class UXBasicAnimation;
class UXLayer;

Ref<UXBasicAnimation> HXWInteractiveImageAnimation(UXLayer* layer, const std::string& keyPath, double begin, double duration);
// The same, from one value to another (a none to-value runs to what the layer is given).
void HXWInteractiveImageAddAnimation(UXLayer* layer, const std::string& keyPath, double begin, double duration, OBValue from, OBValue to);
