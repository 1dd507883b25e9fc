#pragma once
// The 2-D transform a style gives its box (transform, about transform-origin),
// for geometry answers that ask with transforms. 3-D functions and anything
// unknown leave the box untransformed.
#include <cstdint>
#include "platform/draw/GFAffineTransform.h"
#include <optional>

class ComputedStyle;

class LayoutTransform {
public:
    // None when the style has no transform (or one that does not parse); `box` is the border box
    // percentages and the origin are taken from.
    static std::optional<GFAffineTransform> transformOf(const ComputedStyle* style, GFRect box);


private:
    LayoutTransform() = delete;
};
