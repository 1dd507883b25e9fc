#pragma once
// Where a grid scrolls to show a cell: the cell's frame and the grid's bounds
// in the grid's coordinates, its top content inset and the status bar's height.
#include "platform/draw/geometry/GFGeometry.h"

GFPoint VXAccessibilityGridCellScrollOffset(GFRect cell, GFRect visible, GFFloat topInset, GFFloat statusBarHeight);
