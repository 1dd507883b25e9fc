#pragma once
// A shadow lifted at the shape's corners, as paper curling off a page.

#include "platform/frameworks/rvreading/values/RVDShadow.h"

RVD_SHADOW_KIND(RVDCurvedShadow);
