#pragma once
// Engine images from the engine's image data: the bitmap provider decodes, the image wraps the bitmap.

#include "platform/frameworks/rvutility/RVUImage.h"

class OBRegistry;
class RVPData;

// "imageWithImageData:" (and the initialiser "initWithImageData:"): none when the data gives no picture.
Ref<RVUImage> hxImageWithImageData(const RVPData* data);
void obRegisterRVUImageHXAdditions(OBRegistry& r);
