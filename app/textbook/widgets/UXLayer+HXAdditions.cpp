/*
 * Gives layers press, recoil and relax animations, and helpers for dimming, fade masks, moving
 * between parents and tracing a shadow path. Each of the three phases is one animation group under
 * its own key. A press stays held at its end; recoil and relax read the scale shown at that
 * moment, remove the press and go on from there. None of them writes the layer's own transform, so
 * press and recoil can use it as the resting scale. The three are also registered as selectors on
 * the layer class.
 */
#include "UXLayer+HXAdditions.h"

#include "platform/core/OBBoxing.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBSel.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/canvas/RVDBitmapContextCreate.h"
#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"
#include "platform/ui/UXAnimationGroup.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXGradientLayer.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXMediaTiming.h"
#include "platform/ui/UXMediaTimingFunction.h"
#include "platform/ui/UXScrollView.h"

#include <cmath>
#include <string>
#include <vector>

OB_REGISTERS_FN(obRegisterUXLayerHXAdditions);

namespace {

constexpr std::string_view kScaleKeyPath = "transform.scale.xy";
constexpr double kPressDuration = 0.1;
constexpr double kRecoilDuration = 0.2;
constexpr double kRelaxDuration = 0.1;

// The layer's own value, which running animations do not change.
double modelScale(const UXLayer* layer) { return layer->valueForAnimationKeyPath(kScaleKeyPath).doubleValue(); }

// The presentation layer has the values on screen at this moment; a layer not yet shown may have
// none, and then its own value counts.
double shownScale(const UXLayer* layer) {
    Ref<UXLayer> shown = layer->presentationLayer();
    return shown ? modelScale(shown.get()) : modelScale(layer);
}

// While pressed in the layer springs back from where it shows, not from its model.
double startScaleTakingOverPress(UXLayer* layer) {
    // The shown scale is read before the press is removed; afterwards the layer falls back to its
    // own scale and the spring would begin with a jump.
    double start = modelScale(layer);
    if (layer->animationForKey(kHXPressAnimationKey)) start = shownScale(layer);
    removePressAnimation(layer);
    return start;
}

Ref<UXBasicAnimation> basic(std::string_view keyPath, OBValue from, OBValue to, double duration) {
    Ref<UXBasicAnimation> a = UXBasicAnimation::animationWithKeyPath(std::string(keyPath));
    a->setFromValue(std::move(from));
    a->setToValue(std::move(to));
    a->setDuration(duration);
    return a;
}

// The begin time counts from the start of the group that holds the step, not from the clock.
Ref<UXBasicAnimation> scaleStep(double from, double to, double begin, double duration, std::string_view timing) {
    Ref<UXBasicAnimation> a = basic(kScaleKeyPath, OBValue(from), OBValue(to), duration);
    a->setBeginTime(begin);
    a->setTimingFunction(UXMediaTimingFunction::functionWithName(timing));
    return a;
}

// The anchor moves to the point and an additive position offset keeps the layer in place,
// so the scale members centre on the point. A frame with no area keeps its anchor.
std::vector<Ref<UXAnimation>> anchorMembers(const UXLayer* layer, GFPoint point, double positionDuration) {
    // The frame is in the superlayer's coordinates, so the point has to be as well.
    const GFRect frame = layer->frame();
    const GFPoint anchor = layer->anchorPoint();
    GFPoint normalised = anchor;
    if (frame.size.width > 0 && frame.size.height > 0)
        normalised = {(point.x - frame.origin.x) / frame.size.width, (point.y - frame.origin.y) / frame.size.height};
    // For a frame at 10, 10 of 100 by 50, a centred anchor and the point 35, 35, the new anchor is
    // 0.25, 0.5 and the offset is -25, 0. An unchanged anchor gives no offset.
    const GFPoint offset{frame.size.width * (normalised.x - anchor.x), frame.size.height * (normalised.y - anchor.y)};
    // Equal start and end values hold the anchor still; one second is longer than any of the
    // groups that use it.
    Ref<UXBasicAnimation> anchorMember = basic("anchorPoint", obBox(normalised), obBox(normalised), 1);
    Ref<UXBasicAnimation> position = basic("position", obBox(offset), obBox(offset), positionDuration);
    // Added to the layer's real position, so the member needs to know only the offset.
    position->setAdditive(true);
    return {anchorMember, position};
}

void addGroup(UXLayer* layer, std::vector<Ref<UXAnimation>> members, double duration, bool removedOnCompletion,
              std::string_view key) {
    // Members hold their end values too: at the group's held end their own spans are over.
    for (const Ref<UXAnimation>& member : members) member->setFillMode(std::string(UXFillModeForwards));
    Ref<UXAnimationGroup> group = UXAnimationGroup::animation();
    group->setAnimations(std::move(members));
    group->setDuration(duration);
    // Linear for the group as a whole, so the timing functions of the members alone shape the
    // movement.
    group->setTimingFunction(UXMediaTimingFunction::functionWithName(UXMediaTimingFunctionLinear));
    group->setRemovedOnCompletion(removedOnCompletion);
    // Holds the end only for a group that stays on the layer; one removed on completion gives way
    // to the layer's own values.
    group->setFillMode(std::string(UXFillModeForwards));
    layer->addAnimation_forKey(group.get(), std::string(key));
}

void insertInPlace(UXLayer* layer, UXLayer* superlayer, UXLayer* sibling) {
    if (!layer || !superlayer) return;
    // Converted while the layer still has its old parent. A layer without a parent keeps its
    // position numbers unchanged.
    const GFPoint position = layer->superlayer() ? layer->superlayer()->convertPoint_toLayer(layer->position(), superlayer)
                                                 : layer->position();
    layer->setPosition(position);
    // Without a sibling, or with one that sits in another parent, the layer goes on top.
    if (sibling && sibling->superlayer() == superlayer) superlayer->insertSublayer_below(layer, sibling);
    else superlayer->addSublayer(layer);
}

}  // namespace

// Adds copies to what the layer already has; an animation under the same key is replaced.
void copyAnimationsFromLayer(UXLayer* layer, const UXLayer* other) {
    if (!layer || !other) return;
    for (const std::string& key : other->animationKeys())
        if (Ref<UXAnimation> a = other->animationForKey(key)) layer->addAnimation_forKey(a->copy().get(), key);
}

void addPressAnimationFromPoint_scale(UXLayer* layer, GFPoint point, double scale) {
    if (!layer) return;
    // A recoil or relax still running would drive the same scale as the new press.
    removeRecoilAnimation(layer);
    removeRelaxAnimation(layer);
    removePressAnimation(layer);
    std::vector<Ref<UXAnimation>> members = anchorMembers(layer, point, kPressDuration);
    // The target is taken from the layer's own scale: 1 with a scale of 0.9 gives 0.9. Pressing
    // again gives 0.9 once more, as the layer's own scale has not changed.
    members.push_back(basic(kScaleKeyPath, OBValue(shownScale(layer)), OBValue(modelScale(layer) * scale), kPressDuration));
    // Not removed: the layer stays pressed in until the recoil or relax replaces it.
    addGroup(layer, std::move(members), kPressDuration, false, kHXPressAnimationKey);
}

void removePressAnimation(UXLayer* layer) {
    if (layer) layer->removeAnimationForKey(kHXPressAnimationKey);
}

void addRecoilAnimationFromPoint_hardRebound(UXLayer* layer, GFPoint point, bool hardRebound) {
    if (!layer) return;
    removeRecoilAnimation(layer);
    const double start = startScaleTakingOverPress(layer);
    const double rest = modelScale(layer), d = rest - start;
    // Starting at 0.9 with a rest of 1, d is 0.1: the soft rebound runs 0.9, 1.05, 0.97, 1 and the
    // hard one 0.9, 1, 0.96, 1. With no press before it d is 0 and the scale stays put.
    const double overshoot = hardRebound ? rest : rest + 0.5 * d;
    const double undershoot = hardRebound ? rest - 0.4 * d : rest - 0.3 * d;
    // The steps last 0.1, 0.06 and 0.04 seconds and begin at 0, 0.1 and 0.16, so each starts where
    // the one before it ends.
    const double t = kRecoilDuration;
    std::vector<Ref<UXAnimation>> members = anchorMembers(layer, point, t);
    members.push_back(scaleStep(start, overshoot, 0, 0.5 * t,
                                hardRebound ? UXMediaTimingFunctionLinear : UXMediaTimingFunctionEaseOut));
    members.push_back(scaleStep(overshoot, undershoot, 0.5 * t, 0.3 * t,
                                hardRebound ? UXMediaTimingFunctionEaseOut : UXMediaTimingFunctionEaseInEaseOut));
    members.push_back(scaleStep(undershoot, rest, 0.8 * t, 0.2 * t, UXMediaTimingFunctionEaseInEaseOut));
    // The last step ends at the layer's own scale, so removing the group does not show.
    addGroup(layer, std::move(members), t, true, kHXRecoilAnimationKey);
}

void removeRecoilAnimation(UXLayer* layer) {
    if (layer) layer->removeAnimationForKey(kHXRecoilAnimationKey);
}

// Recoil returns to the layer's own scale; this goes to 1 or -1 by the sign of the starting scale,
// so -0.9 relaxes to -1.
void addRelaxAnimationFromPoint(UXLayer* layer, GFPoint point) {
    if (!layer) return;
    removeRelaxAnimation(layer);
    const double start = startScaleTakingOverPress(layer);
    // A mirrored layer relaxes to its mirror image; a collapsed one to plain scale 1.
    const double rest = start < 0 ? -1.0 : 1.0;
    std::vector<Ref<UXAnimation>> members = anchorMembers(layer, point, kRelaxDuration);
    members.push_back(basic(kScaleKeyPath, OBValue(start), OBValue(rest), kRelaxDuration));
    addGroup(layer, std::move(members), kRelaxDuration, true, kHXRelaxAnimationKey);
}

void removeRelaxAnimation(UXLayer* layer) {
    if (layer) layer->removeAnimationForKey(kHXRelaxAnimationKey);
}

void addButtonShadow(UXLayer* layer) {
    if (!layer) return;
    layer->setShadowColor(UXColor::blackColor()->gfColor());
    // With no offset and no blur the shadow has the outline of the layer itself.
    layer->setShadowOffset({0, 0});
    layer->setShadowOpacity(1);
    layer->setShadowRadius(0);
    layer->setOpacity(0.65f);
}

// Offset, radius and shadow opacity stay as they were set; a clear colour makes them invisible.
// The layer's opacity becomes 1, whatever it was before the shadow was added.
void removeButtonShadow(UXLayer* layer) {
    if (!layer) return;
    layer->setShadowColor(UXColor::clearColor()->gfColor());
    layer->setOpacity(1);
}

void setFadeMaskWithTopHeight_bottomHeight(UXLayer* layer, double topHeight, double bottomHeight) {
    if (!layer) return;
    const GFRect bounds = layer->bounds();
    // The heights are in points and the gradient's stops are fractions: in a layer 200 tall, 20 at
    // the top and 40 at the bottom give stops at 0.1 and 0.8.
    const double h = bounds.size.height;
    // An empty layer shows nothing either way; its mask stays solid rather than dividing by 0.
    const double top = h > 0 ? topHeight / h : 0, bottom = h > 0 ? 1 - bottomHeight / h : 1;
    Ref<UXGradientLayer> mask = UXGradientLayer::make();
    // Takes the bounds of this moment, so a layer that changes size needs a new call.
    mask->setFrame(bounds);
    const Ref<GFColor> clear = UXColor::clearColor()->gfColor(), black = UXColor::blackColor()->gfColor();
    // A mask uses alpha alone: clear hides and black shows. A fade height of 0 puts two stops in
    // one place, which leaves that edge sharp.
    mask->setColors(OBValue(OBArray{OBValue(clear), OBValue(black), OBValue(black), OBValue(clear)}));
    mask->setLocations(OBValue(OBArray{OBValue(0.0), OBValue(top), OBValue(bottom), OBValue(1.0)}));
    layer->setMask(mask);
}

void translateToSuperlayer(UXLayer* layer, UXLayer* superlayer) { insertInPlace(layer, superlayer, nullptr); }

void translateToSuperlayer_below(UXLayer* layer, UXLayer* superlayer, UXLayer* sibling) {
    insertInPlace(layer, superlayer, sibling);
}

void spi_setPreloadsCache(UXLayer* layer, bool preloads) {
    static const OBSel sel = obSel("setPreloadsCache:");
    // Asked for by name first, so a layer that does not answer the selector is left alone.
    if (layer && obRespondsToSelector(layer, sel)) obSend<void>(layer, sel, preloads);
}

void addCABasicOpacityAnimationToValue(UXLayer* layer, float value, double duration, bool removedOnCompletion) {
    if (!layer) return;
    Ref<UXBasicAnimation> fade = UXBasicAnimation::animationWithKeyPath("opacity");
    // Without a from value the fade starts at the opacity shown when it begins.
    fade->setToValue(OBValue(double(value)));
    // A duration of 0 or less leaves the animation's default in place.
    if (duration > 0) fade->setDuration(duration);
    fade->setRemovedOnCompletion(removedOnCompletion);
    // The layer's own opacity is not changed: the end value stays while the animation is kept, and
    // the old opacity returns once it is removed.
    fade->setFillMode(std::string(UXFillModeForwards));
    layer->addAnimation_forKey(fade.get(), std::string(kHXOpacityAnimationKey));
}

// Draws the layer into a bitmap and traces its outline there. If any step fails, the result is a
// plain rectangle in pixels: 100 by 50 at scale 2 gives 200 by 100.
Ref<RVDBezierPath> tracedShadowPathWithScale(UXLayer* layer, double scale) {
    constexpr double kAlphaThreshold = 0.5, kPointSpacing = 2;
    const GFSize size = layer ? layer->bounds().size : GFSize{};
    const GFSize pixels{size.width * scale, size.height * scale};
    Ref<RVDBezierPath> traced;
    if (layer && RVDBitmapSizeIsUsable(pixels)) {
        if (Ref<GFContext> context = RVDBitmapContextCreate(kRVDBitmapContextAlpha | kRVDBitmapContextColor, pixels)) {
            // Scaling comes before the scroll shift, so the shift can be given in points.
            context->scaleCTM(scale, scale);
            if (auto* scrollView = dynamic_cast<UXScrollView*>(layer->delegate())) {
                const GFPoint offset = scrollView->contentOffset();
                // A scroll view's bounds start at its content offset; shifting back by it brings
                // the visible part to the bitmap's origin.
                context->translateCTM(-offset.x, -offset.y);
            }
            layer->renderInContext(context.get());
            if (Ref<GFImage> image = context->makeImage())
                traced = RVDBezierPath::tracedPathForImage_alphaThreshold_pointSpacing(image.get(), kAlphaThreshold, kPointSpacing);
        }
    }
    if (traced) return traced;
    // A size that is not finite becomes an empty rectangle, as does a null layer's, so the caller
    // still gets a path.
    const bool usable = std::isfinite(pixels.width) && std::isfinite(pixels.height);
    return RVDBezierPath::bezierPathWithRect({{0, 0}, usable ? pixels : GFSize{}});
}

// The press animations are sent by name to whatever layer a pressable rep animates.
void obRegisterUXLayerHXAdditions(OBRegistry& r) {
    // A receiver that is not a layer becomes null in the cast, and the functions called return at
    // once on null.
    r.extend<UXLayer>()
        .function("addPressAnimationFromPoint:scale:", +[](OBObject* self, OBSel, GFPoint point, double scale) {
            addPressAnimationFromPoint_scale(dynamic_cast<UXLayer*>(self), point, scale);
        })
        .function("addRecoilAnimationFromPoint:hardRebound:", +[](OBObject* self, OBSel, GFPoint point, bool hardRebound) {
            addRecoilAnimationFromPoint_hardRebound(dynamic_cast<UXLayer*>(self), point, hardRebound);
        })
        .function("addRelaxAnimationFromPoint:", +[](OBObject* self, OBSel, GFPoint point) {
            addRelaxAnimationFromPoint(dynamic_cast<UXLayer*>(self), point);
        });
}
