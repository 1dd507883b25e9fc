#pragma once
// The round navigation buttons of the image and review widgets: a chevron in a
// ring, drawn at a contents scale in a colour (half strength when highlighted).
// Direction 4 points back (the chevron mirrored); any other points forward.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

class GFColor;
class OBRegistry;
class RVUImage;

class HXWButtonUtilities : public OBObject {
public:
    static constexpr int64_t kDirectionBack = 4;

    // "navigationArrowImageWithSize:direction:color:highlighted:contentsScale:": none for a size or scale the
    // bitmap cannot be made of (zero, not finite, too large).
    static Ref<RVUImage> navigationArrowImageWithSize_direction_color_highlighted_contentsScale(GFSize size, int64_t direction,
                                                                                               GFColor* color, bool highlighted,
                                                                                               double contentsScale);
    static void obRegister(OBRegistry&);
};
