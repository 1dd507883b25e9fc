#pragma once
// The status bar's smaller and larger dimension, whatever the orientation.

#include "platform/draw/GFGeometry.h"

class UXApplication;

GFFloat statusBarMinDimension(UXApplication* application);
GFFloat statusBarMaxDimension(UXApplication* application);
