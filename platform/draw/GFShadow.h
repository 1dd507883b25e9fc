#pragma once
// A blurred shadow of a drawing, in the context's own orientation (flipped, as a
// layer draws, or not): what the drawing paints inside an area, in one colour through its coverage, blurred by
// a standard deviation of half the blur radius (in points, at the context's
// device scale) and moved by the offset. The shadow goes under whatever is
// drawn next; the drawing itself is not drawn.

#include "platform/draw/GFContext.h"

#include <functional>

class GFShadow {
public:
    // No shadow of an area wider or taller than this in pixels.
    static constexpr GFFloat kMaximumSide = 4096;

    // False, drawing nothing, for an empty or unbounded area, one past the limit, or a clear colour.
    static bool drawShadow(GFContext& context, GFRect area, GFSize offset, GFFloat blur, const GFColor& color,
                           const std::function<void(GFContext&)>& draw);
};
