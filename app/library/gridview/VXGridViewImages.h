#pragma once
// The grid's pictures ("closebox.png", "TVBadge.png", "blue_circle_checkmark", the now-playing icons):
// the main bundle's by name when it has them, else drawn here once and kept.

#include "platform/core/OBObject.h"

#include <string_view>

class UXImage;

Ref<UXImage> vxGridViewImage(std::string_view name);
