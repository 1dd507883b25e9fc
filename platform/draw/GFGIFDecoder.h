#pragma once
// GIF reading for GFImage: the first image of a GIF87a or GIF89a file, set on
// its logical screen (clear where it does not cover, and where its graphic
// control names a transparent index). Sides and pixels are held to the image
// limits before anything is allocated; data that ends early keeps what it drew.
#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"

class GFImage;
class OBError;

class GFGIFDecoder {
public:
    static bool isGIF(const OBData& data);
    // The logical screen's size; false when the header is short.
    static bool screenSize(const OBData& data, size_t* width, size_t* height);
    static Ref<GFImage> decode(const OBData& data, Ref<OBError>* error);

private:
    GFGIFDecoder() = delete;
};
