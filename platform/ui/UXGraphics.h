#pragma once
// The toolkit's current drawing context and its image contexts. drawRect:
// draws into the current context; image contexts have the origin at the top
// left with y growing down, as views draw. Main thread only, like all drawing
// of the toolkit.

#include "platform/core/OBData.h"
#include "platform/draw/GFGeometry.h"

class GFContext;
class UXImage;
template <class T>
class Ref;

// Null when no context is current.
GFContext* UXGraphicsGetCurrentContext();
void UXGraphicsPushContext(GFContext* context);
void UXGraphicsPopContext();

void UXGraphicsBeginImageContext(GFSize size);
// A scale of 0 is the main screen's. An empty size makes no context (and is reported).
void UXGraphicsBeginImageContextWithOptions(GFSize size, bool opaque, GFFloat scale);
// What was drawn so far in the current image context; null outside one.
Ref<UXImage> UXGraphicsGetImageFromCurrentImageContext();
void UXGraphicsEndImageContext();
// Ends the current image context, answering what was drawn in it without copying its pixels; null (and
// reported, the context left current) outside one.
Ref<UXImage> UXGraphicsEndImageContextTakingImage();

// Empty when the image cannot be encoded.
OBData UXImagePNGRepresentation(const UXImage* image);
OBData UXImageJPEGRepresentation(const UXImage* image, GFFloat quality);

// With the current context's fill colour.
void UXRectFill(GFRect rect);
