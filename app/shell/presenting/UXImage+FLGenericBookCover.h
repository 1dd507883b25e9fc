#pragma once
// The cover drawn for a book that has no art of its own, or for no book at all: what an open animation
// flies when the book gives it no cover.

#include "platform/core/OBObject.h"
#include "platform/draw/geometry/GFGeometry.h"

class FLLibraryAsset;
class UXImage;

// A generic cover of the given size in points at the main screen's scale; null when it cannot be drawn.
Ref<UXImage> fl_genericCoverImageForLibraryAsset_size(FLLibraryAsset* book, GFSize size);
