#pragma once
// The screen and idiom facts the engine asks of the device model, and an RGBA
// bitmap context at a size and scale.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

class GFContext;

double RVUScreenScale();
double RVUScreenWidth();   // points, in the interface orientation
double RVUScreenHeight();
GFRect RVUScreenBounds();
double RVUStatusBarHeight();
bool RVUPadUI();    // a tablet-sized interface
bool RVUPhoneUI();  // a phone-sized interface
// The first tablet generation, whose memory is too small to keep some indexes loaded.
bool RVUIsFirstGenerationPad();
// Pixels of the size times the scale, transparent, origin at the top left.
Ref<GFContext> RVUCreateRGBABitmapContext(GFSize size, double scale);
