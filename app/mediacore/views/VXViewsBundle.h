#pragma once
// The kit's own pictures ship in this library's bundle; the main bundle may
// replace any of them by name.

#include "platform/core/OBObject.h"

#include <string_view>

class OBBundle;
class UXImage;

OBBundle* vxViewsBundle();
Ref<UXImage> vxViewsImage(std::string_view name);
