#pragma once
// The textbook's scroll-layer additions: the scroll position as a content
// offset (the origin of the bounds), set at once or with a short scroll.

#include "platform/draw/GFGeometry.h"

#include <string_view>

class UXScrollLayer;

inline constexpr std::string_view kHXScrollAnimationKey = "scrollAnimation";

GFPoint contentOffset(const UXScrollLayer* layer);                            // "contentOffset"
void setContentOffset(UXScrollLayer* layer, GFPoint offset);                  // "setContentOffset:"
// "setContentOffset:animated:": animated, the bounds move over 0.2 s, easing in and out.
void setContentOffset_animated(UXScrollLayer* layer, GFPoint offset, bool animated);
