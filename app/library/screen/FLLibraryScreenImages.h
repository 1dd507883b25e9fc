#pragma once
// The screen's named images: the app's own first (it may replace any), else the toolbar glyphs this
// library's resources carry, so a program without the app's pictures still draws the controls it names.

#include "platform/core/OBObject.h"

#include <string_view>

class UXImage;

Ref<UXImage> FLLibraryScreenImageNamed(std::string_view name);
