#pragma once
// A shadow cast behind the shape, away from the light.

#include "platform/frameworks/rvreading/values/RVDShadow.h"

RVD_SHADOW_KIND(RVDDropShadow);
