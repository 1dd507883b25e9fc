#pragma once
// The folder's named images and texts: the app's own first (it may replace
// any), else this library's resources.

#include "platform/core/OBObject.h"

#include <string>
#include <string_view>

class UXImage;

Ref<UXImage> FLThumbnailImageNamed(std::string_view name);
std::string FLThumbnailLocalizedString(std::string_view key);
