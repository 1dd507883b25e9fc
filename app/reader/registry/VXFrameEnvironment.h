#pragma once
// The frame environment layout code asks of a view or a view controller without
// knowing which it has: the rectangles the display environment is laid out in.
// Views and view controllers adopt it through their categories
// (UXView+VXFrameEnvironment.h, UXViewController+VXFrameEnvironment.h); the
// configuration predicates find it by name.

#include "platform/draw/GFGeometry.h"

#include <string_view>

inline constexpr std::string_view VXFrameEnvironmentProtocol = "VXFrameEnvironment";

class VXFrameEnvironment {
public:
    virtual ~VXFrameEnvironment() = default;
    virtual GFRect vx_frameEnvironmentBounds() const = 0;
    virtual GFRect vx_frameEnvironmentFrame() const = 0;
};
