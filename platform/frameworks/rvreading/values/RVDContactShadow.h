#pragma once
// A shadow laid on the ground under the shape, as if it stood there.

#include "platform/frameworks/rvreading/values/RVDShadow.h"

RVD_SHADOW_KIND(RVDContactShadow);
