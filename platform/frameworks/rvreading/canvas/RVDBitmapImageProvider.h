#pragma once
// Decodes the engine's image data (PNG, JPEG) into bitmaps, never larger than
// the drawing layer can hold: a picture is decoded no larger than 4096 pixels on
// its longer side unless a smaller size is asked, and data that does not decode
// gives none (the error says why).

#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/draw/GFImage.h"

class GFImageSource;
class OBRegistry;
class RVPData;
class RVUImage;

class RVDBitmapImageProvider : public OBObject {
public:
    static constexpr size_t kMaximumPixelSize = 4096;

    // "GFImageForImageData:"
    static Ref<GFImage> GFImageForImageData(const RVPData* data);
    // Decoded no larger than maxPixelSize on the longer side (0: the largest allowed).
    static Ref<GFImage> GFImageForData_maxPixelSize(const OBData& data, size_t maxPixelSize, Ref<OBError>* error = nullptr);
    // "temporaryGFImageForImageData:": the same picture, for a caller that keeps it only while it draws.
    static Ref<GFImage> temporaryGFImageForImageData(const RVPData* data) { return GFImageForImageData(data); }
    // "temporaryGFImageSourceForImageData:": the data opened for decoding at a size of the caller's
    // choosing (none without data).
    static Ref<GFImageSource> temporaryGFImageSourceForImageData(const RVPData* data);
    // "RVUImageForImageData:"
    static Ref<RVUImage> RVUImageForImageData(const RVPData* data);

    static void obRegister(OBRegistry&);
};
