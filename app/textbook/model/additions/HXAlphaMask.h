#pragma once
// Which points of a drawn shape are covered: the shape is drawn once into a
// small coverage bitmap (one byte a pixel), and points are tested against it, so
// touches on the transparent parts of a picture miss. The bitmap is bounded by
// the resolution and by the drawing limits; a shape of no size, or one that is
// not finite, has no bitmap and covers nothing.

#include "platform/draw/GFAffineTransform.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFGeometry.h"

#include <functional>

class OBRegistry;

class HXAlphaMask : public OBObject {
public:
    enum Resolution : int64_t { Natural = 0, Medium = 1, Small = 2 };
    using RenderBlock = std::function<void(GFContext*)>;

    // "initWithSize:resolution:renderBlock:": the block draws the shape in natural coordinates.
    static Ref<HXAlphaMask> makeWithSize_resolution_renderBlock(GFSize naturalSize, int64_t resolution,
                                                               const RenderBlock& render);

    // "testPoint:": whether the point (natural coordinates) is drawn on.
    bool testPoint(GFPoint point) const;
    GFContext* bitmapContext() const noexcept { return _bitmap.get(); }
    GFAffineTransform naturalToBitmapTransform() const noexcept { return _naturalToBitmap; }
    // "p_maxSizeForResolution:naturalSize:": the largest bitmap of the resolution.
    static GFSize p_maxSizeForResolution_naturalSize(int64_t resolution, GFSize naturalSize);

    static void obRegister(OBRegistry&);

private:
    HXAlphaMask() = default;
    Ref<GFContext> _bitmap;
    GFAffineTransform _naturalToBitmap = GFAffineTransformIdentity;
};
