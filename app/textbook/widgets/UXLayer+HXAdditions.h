#pragma once
// The textbook's layer additions: the press, recoil and relax of a touched
// control (it dips under the finger and springs back), a pressed button's look,
// fade masks, moving a layer to another superlayer in place, copying
// animations, an opacity animation that stays at its end, and the traced
// outline of what a layer draws.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <string_view>

class RVDBezierPath;
class UXLayer;

inline constexpr std::string_view kHXOpacityAnimationKey = "opacity";
inline constexpr std::string_view kHXPressAnimationKey = "kHXPressAnimationKey";
inline constexpr std::string_view kHXRecoilAnimationKey = "kHXRecoilAnimationKey";
inline constexpr std::string_view kHXRelaxAnimationKey = "kHXRelaxAnimationKey";

// "copyAnimationsFromLayer:": a copy of each of the other layer's animations under its key.
void copyAnimationsFromLayer(UXLayer* layer, const UXLayer* other);

// The point is in the superlayer's space; each animation anchors the layer there without
// moving it on screen, so the scale centres on the finger.
// "addPressAnimationFromPoint:scale:": scales by the factor in 0.1 s and stays pressed in.
void addPressAnimationFromPoint_scale(UXLayer* layer, GFPoint point, double scale);
void removePressAnimation(UXLayer* layer);
// "addRecoilAnimationFromPoint:hardRebound:": springs back to the model scale in 0.2 s, from
// the scale on screen while pressed in, overshooting and undershooting on the way.
void addRecoilAnimationFromPoint_hardRebound(UXLayer* layer, GFPoint point, bool hardRebound);
void removeRecoilAnimation(UXLayer* layer);
// "addRelaxAnimationFromPoint:": back to scale 1 (keeping the sign) in 0.1 s.
void addRelaxAnimationFromPoint(UXLayer* layer, GFPoint point);
void removeRelaxAnimation(UXLayer* layer);

// "addButtonShadow" / "removeButtonShadow": a pressed button's look (dimmed, hard black
// shadow), and back.
void addButtonShadow(UXLayer* layer);
void removeButtonShadow(UXLayer* layer);

// "setFadeMaskWithTopHeight:bottomHeight:": a gradient mask over the bounds, the content
// fading in over the top height and out over the bottom height.
void setFadeMaskWithTopHeight_bottomHeight(UXLayer* layer, double topHeight, double bottomHeight);

// "translateToSuperlayer:" / "translateToSuperlayer:below:": moves the layer under another
// superlayer where it stays on screen.
void translateToSuperlayer(UXLayer* layer, UXLayer* superlayer);
void translateToSuperlayer_below(UXLayer* layer, UXLayer* superlayer, UXLayer* sibling);

// "spi_setPreloadsCache:": only for layers that answer "setPreloadsCache:".
void spi_setPreloadsCache(UXLayer* layer, bool preloads);

// "addCABasicOpacityAnimationToValue:duration:removedOnCompletion:": under the key "opacity", a basic
// animation of the opacity to the value, filling forwards; a duration of 0 or less keeps the
// enclosing transaction's.
void addCABasicOpacityAnimationToValue(UXLayer* layer, float value, double duration, bool removedOnCompletion);

// "tracedShadowPathWithScale:": the outline of what the layer draws (its pixels at least half opaque),
// in its bounds scaled by the factor, for the shadow of irregular content; a scroll view's layer is
// drawn at its content offset. The scaled bounds as a rectangle when nothing can be traced.
Ref<RVDBezierPath> tracedShadowPathWithScale(UXLayer* layer, double scale);
