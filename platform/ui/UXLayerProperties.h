#pragma once
// Everything a layer shows, in one value: what a layer holds as its model,
// what its presentation copy shows at a moment, and what the renderer draws.
// Key paths ("position.x", "transform.rotation.z", "bounds.size") read and
// write it as boxed values, for animations and key-value coding.

#include "platform/core/OBValue.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFPath.h"
#include "platform/ui/UXTransform3D.h"

#include <string>
#include <string_view>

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

struct UXLayerProperties {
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

    // Filter objects, kept for those who set and read them; the renderer does not apply them.
    OBValue filters;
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
    GFRect frame() const { return toSuperlayer().apply(bounds); }
};

// False for a key path it does not know.
bool UXLayerPropertiesGet(const UXLayerProperties& properties, std::string_view keyPath, OBValue* value);
bool UXLayerPropertiesSet(UXLayerProperties& properties, std::string_view keyPath, const OBValue& value);
// The properties that view animations and implicit actions animate by interpolation.
bool UXLayerPropertyIsAnimatable(std::string_view key);
