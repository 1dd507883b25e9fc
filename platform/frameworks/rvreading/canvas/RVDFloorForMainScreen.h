#pragma once
// A length floored to the main screen's pixel grid (its scale; 1 without a
// screen). Not a finite number stays as it is.

#include "platform/draw/GFGeometry.h"

GFFloat RVDFloorForMainScreen(GFFloat value);
