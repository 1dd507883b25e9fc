#pragma once
// A layer that shows part of its sublayers: it clips to its bounds, and
// scrolling moves the bounds' origin, so the content moves the other way. The
// scroll mode limits the axes a scroll may move ("none", "horizontally",
// "vertically", "both", the default). Points and rectangles that are not
// finite, and unknown modes, are refused and change nothing.

#include "platform/ui/UXLayer.h"

#include <string_view>

inline constexpr std::string_view UXScrollNone = "none";
inline constexpr std::string_view UXScrollHorizontally = "horizontally";
inline constexpr std::string_view UXScrollVertically = "vertically";
inline constexpr std::string_view UXScrollBoth = "both";

class UXScrollLayer : public UXLayer {
public:
    static Ref<UXScrollLayer> make();

    const std::string& scrollMode() const noexcept { return _scrollMode; }
    void setScrollMode(std::string mode);
    // Moves the bounds' origin to the point, on the axes the mode allows.
    void scrollToPoint(GFPoint point);
    // Moves the least that shows the rectangle (its top left when it is larger than the
    // bounds), on the axes the mode allows.
    void scrollToRect(GFRect rect);

    static void obRegister(OBRegistry&);

protected:
    UXScrollLayer();

private:
    std::string _scrollMode{UXScrollBoth};
};
