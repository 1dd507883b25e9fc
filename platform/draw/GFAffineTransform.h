#pragma once
// Kept so code written against the old path still builds; new code includes the geometry folder's header.
#include "platform/draw/geometry/GFAffineTransform.h"
