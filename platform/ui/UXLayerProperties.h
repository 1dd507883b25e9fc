#pragma once
// Everything a layer shows, in one value: what a layer holds as its model,
// what its presentation copy shows at a moment, and what the renderer draws.
// Key paths ("position.x", "transform.rotation.z", "bounds.size") read and
// write it as boxed values, for animations and key-value coding.

#include "platform/core/OBValue.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFPath.h"
#include "platform/ui/UXTransform3D.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view UXGravityCenter = "center";
inline constexpr std::string_view UXGravityTop = "top";
inline constexpr std::string_view UXGravityBottom = "bottom";
inline constexpr std::string_view UXGravityLeft = "left";
inline constexpr std::string_view UXGravityRight = "right";
inline constexpr std::string_view UXGravityTopLeft = "topLeft";
inline constexpr std::string_view UXGravityTopRight = "topRight";
inline constexpr std::string_view UXGravityBottomLeft = "bottomLeft";
inline constexpr std::string_view UXGravityBottomRight = "bottomRight";
inline constexpr std::string_view UXGravityResize = "resize";
inline constexpr std::string_view UXGravityResizeAspect = "resizeAspect";
inline constexpr std::string_view UXGravityResizeAspectFill = "resizeAspectFill";

// Which drawing a layer's class adds to the common one. A transform layer draws nothing
// of its own: its sublayers are placed in its superlayer's plane through it, in 3-D.
enum class UXLayerKind : uint8_t { Plain, Shape, Gradient, Backdrop, Transform };

inline constexpr std::string_view UXFillRuleNonZero = "non-zero";
inline constexpr std::string_view UXFillRuleEvenOdd = "even-odd";
inline constexpr std::string_view UXLineCapButt = "butt";
inline constexpr std::string_view UXLineCapRound = "round";
inline constexpr std::string_view UXLineCapSquare = "square";
inline constexpr std::string_view UXLineJoinMiter = "miter";
inline constexpr std::string_view UXLineJoinRound = "round";
inline constexpr std::string_view UXLineJoinBevel = "bevel";
inline constexpr std::string_view UXGradientLayerAxial = "axial";
inline constexpr std::string_view UXGradientLayerRadial = "radial";
inline constexpr std::string_view UXGradientLayerConic = "conic";
inline constexpr std::string_view UXFilterLinear = "linear";
inline constexpr std::string_view UXFilterNearest = "nearest";
inline constexpr std::string_view UXFilterTrilinear = "trilinear";

struct UXLayerProperties {
    UXLayerKind kind = UXLayerKind::Plain;
    GFRect bounds{};
    GFPoint position{};
    GFFloat zPosition = 0;
    GFPoint anchorPoint{0.5, 0.5};
    GFFloat anchorPointZ = 0;
    UXTransform3D transform{};
    UXTransform3D sublayerTransform{};
    bool geometryFlipped = false;

    double opacity = 1;
    bool hidden = false;
    bool masksToBounds = false;
    bool opaque = false;
    bool doubleSided = true;
    Ref<GFColor> backgroundColor;
    GFFloat cornerRadius = 0;
    GFFloat borderWidth = 0;
    Ref<GFColor> borderColor = GFColor::black();

    // A GFImage or a UXImage.
    Ref<OBObject> contents;
    GFRect contentsRect{{0, 0}, {1, 1}};
    GFRect contentsCenter{{0, 0}, {1, 1}};
    std::string contentsGravity{UXGravityResize};
    GFFloat contentsScale = 1;

    Ref<GFColor> shadowColor = GFColor::black();
    double shadowOpacity = 0;
    GFSize shadowOffset{0, -3};
    GFFloat shadowRadius = 3;
    Ref<GFPath> shadowPath;

    // UXLayerFilter objects, applied in order to what the layer draws.
    OBValue filters;
    // A blend mode by name or number (see UXLayerBlendMode); null is normal.
    OBValue compositingFilter;
    // Kept for those who read them; drawing does not depend on them here.
    uint32_t edgeAntialiasingMask = 15;
    uint32_t maskedCorners = 15;  // the corners the corner radius rounds (UXLayerCornerMask bits)
    std::string minificationFilter{UXFilterLinear};
    std::string magnificationFilter{UXFilterLinear};
    float minificationFilterBias = 0;

    // Shape layers: the path in the layer's space, filled, then stroked between the
    // start and end fractions of its length.
    Ref<GFPath> path;
    Ref<GFColor> fillColor = GFColor::black();
    std::string fillRule{UXFillRuleNonZero};
    Ref<GFColor> strokeColor;
    GFFloat lineWidth = 1;
    std::string lineCap{UXLineCapButt};
    std::string lineJoin{UXLineJoinMiter};
    GFFloat miterLimit = 10;
    OBValue lineDashPattern;  // numbers, or null for a solid line
    GFFloat lineDashPhase = 0;
    GFFloat strokeStart = 0;
    GFFloat strokeEnd = 1;

    // Gradient layers: colours at locations (even when null) from the start point to the
    // end point, both in the unit square of the bounds.
    OBValue colors;
    OBValue locations;
    GFPoint startPoint{0.5, 0};
    GFPoint endPoint{0.5, 1};
    std::string gradientType{UXGradientLayerAxial};

    // Backdrop layers: what lies behind the bounds, blurred (a standard deviation in points)
    // and saturated, drawn in place of a background.
    GFFloat backdropRadius = 0;
    GFFloat backdropSaturation = 1;
    bool shouldRasterize = false;
    GFFloat rasterizationScale = 1;
    bool allowsGroupOpacity = true;

    // The anchor point in the layer's own bounds space.
    GFPoint anchorInBounds() const {
        return {bounds.origin.x + anchorPoint.x * bounds.size.width,
                bounds.origin.y + anchorPoint.y * bounds.size.height};
    }
    // The map from the layer's bounds space into its superlayer's space, before the
    // superlayer's own sublayer space applies.
    UXPlaneTransform toSuperlayer() const;
    // The map the layer applies to its sublayers' space (sublayer transform, flip).
    UXPlaneTransform sublayerSpace() const;
    // The map from the layer's bounds space into its superlayer's (null: none), the two 3-D
    // transforms composed before the plane is flattened, so a superlayer's perspective acts
    // on the depth its sublayers' turns give them.
    UXPlaneTransform toSuperlayerSpace(const UXLayerProperties* superlayer) const;
    // The same map in three dimensions, before any flattening (depth kept).
    UXTransform3D toSuperlayerSpace3D(const UXLayerProperties* superlayer) const;
    GFRect frame() const { return toSuperlayer().apply(bounds); }
    // A single-sided layer turned away from the viewer (under the superlayer's sublayer
    // transform) is neither drawn nor hit.
    bool isTurnedAway(const UXLayerProperties* superlayer) const;
};

// The blend mode a compositing filter names: a GFBlendMode number, or its name in camel
// case ("multiply", "plusLighter", "destinationIn" …); normal for anything else.
int32_t UXLayerBlendMode(const OBValue& compositingFilter);

// False for a key path it does not know.
bool UXLayerPropertiesGet(const UXLayerProperties& properties, std::string_view keyPath, OBValue* value);
bool UXLayerPropertiesSet(UXLayerProperties& properties, std::string_view keyPath, const OBValue& value);
// Every key the properties answer to, in a fixed order (archives write them all).
const std::vector<std::string>& UXLayerPropertyKeys();
// The properties that view animations and implicit actions animate by interpolation.
bool UXLayerPropertyIsAnimatable(std::string_view key);
