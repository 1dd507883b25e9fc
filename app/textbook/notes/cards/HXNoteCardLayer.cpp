#include "HXNoteCardLayer.h"

#include "HXNoteCardLayoutContext.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/layout/RVDGeometryFunctions.h"
#include "platform/core/OBBoxing.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXAnimationGroup.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXKeyframeAnimation.h"
#include "platform/ui/UXMediaTimingFunction.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTransaction.h"

#include <algorithm>
#include <cmath>
#include <limits>

OB_REGISTERS(HXNoteCardLayer);

namespace {
constexpr double kPi = 3.14159265358979323846;
float radians(float degrees) { return float(degrees * kPi / 180.0); }
float lengthOf(float x, float y) { return std::sqrt(x * x + y * y); }

GFFloat screenScale() {
    UXScreen* screen = UXScreen::mainScreen();
    return screen ? screen->scale() : 1;
}

using Curve = Ref<UXMediaTimingFunction>;
Curve named(std::string_view name) { return UXMediaTimingFunction::functionWithName(name); }
Curve linear() { return named(UXMediaTimingFunctionLinear); }
Curve easeIn() { return named(UXMediaTimingFunctionEaseIn); }
Curve easeOut() { return named(UXMediaTimingFunctionEaseOut); }
Curve easeInOut() { return named(UXMediaTimingFunctionEaseInEaseOut); }
Curve bezier(float x1, float y1, float x2, float y2) { return UXMediaTimingFunction::functionWithControlPoints(x1, y1, x2, y2); }

// Key paths of a move, in the order its curves are given.
constexpr const char* kMovePaths[3] = {"zPosition", "transform", "position"};
// Interpolated smoothly through the key frames where the platform offers it.
constexpr const char* kCubic = UXAnimationCubic.data();

OBValue zValue(double z) { return OBValue(double(float(z))); }

OBValue placementValue(const char* path, const HXNoteTransform& t) {
    const std::string_view p = path;
    if (p == "zPosition") return zValue(t.zPosition);
    if (p == "transform") return obBox(t.xform);
    return obBox(t.position);
}

Ref<UXBasicAnimation> basic(const char* path, OBValue from, OBValue to, Curve curve) {
    Ref<UXBasicAnimation> a = UXBasicAnimation::animationWithKeyPath(path);
    a->setFromValue(std::move(from));
    a->setToValue(std::move(to));
    a->setTimingFunction(std::move(curve));
    return a;
}

OBArray numbers(std::initializer_list<double> values) {
    OBArray out;
    for (double v : values) out.push_back(OBValue(v));
    return out;
}

Ref<UXKeyframeAnimation> keyframes(const char* path, const std::vector<HXNoteTransform>& frames, OBArray times,
                                   std::vector<Curve> curves, const char* mode) {
    Ref<UXKeyframeAnimation> a = UXKeyframeAnimation::animationWithKeyPath(path);
    OBArray values;
    for (const HXNoteTransform& f : frames) values.push_back(placementValue(path, f));
    a->setValues(std::move(values));
    a->setKeyTimes(std::move(times));
    a->setTimingFunctions(std::move(curves));
    a->setCalculationMode(mode);
    return a;
}

double durationIf(bool animated, double duration) { return animated ? duration : 0; }

// The share of a throw spent reaching the extended offset: longer when the card still has far to go.
// A card without a size has no extended offset; it then takes the base share.
double throwShare(float base, GFPoint extended, GFPoint current) {
    const double e = std::hypot(extended.x, extended.y), c = std::hypot(current.x, current.y);
    const double spread = e > 0 ? std::fabs(e - c) / e : 0;
    return double(base) * 0.5 * (1 + spread);
}

void setUpFace(HXNoteCardContentLayer* face) {
    face->setDoubleSided(false);
    face->setShouldRasterize(true);
    face->setRasterizationScale(screenScale());
    face->setContentsScale(screenScale());
}
}  // namespace

Ref<HXNoteCardLayer> HXNoteCardLayer::makeWithDelegate(OBObject* delegate) {
    Ref<HXNoteCardLayer> card = adopt(new HXNoteCardLayer());
    card->_delegate.set(delegate);
    card->_frontLayer = HXNoteCardContentLayer::makeFrontContentLayer();
    card->_backLayer = HXNoteCardContentLayer::makeBackContentLayer();
    card->_backLayer->setTransform(UXTransform3DMakeRotation(GFFloat(kPi), 0, 1, 0));
    setUpFace(card->_frontLayer.get());
    setUpFace(card->_backLayer.get());
    card->addSublayer(card->_frontLayer.get());
    card->addSublayer(card->_backLayer.get());
    return card;
}

HXNoteCardLayer::~HXNoteCardLayer() = default;

void HXNoteCardLayer::setLayoutContext(HXNoteCardLayoutContext* context) {
    if (!context) return;
    setBounds(RVDRoundedRect({{0, 0}, context->noteCardSize()}));
    _layoutContext = Ref<HXNoteCardLayoutContext>(context);
    _frontLayer->setLayoutContext(context);
    _backLayer->setLayoutContext(context);
    p_rebuildNoteTransform();
    setNeedsLayout();
}

void HXNoteCardLayer::impl_layoutSublayers() {
    const GFRect face{{0, 0}, bounds().size};
    _frontLayer->setFrame(face);
    _backLayer->setBounds(face);
    _backLayer->setPosition({face.size.width / 2, face.size.height / 2});
}

HXNoteCardContentLayer* HXNoteCardLayer::upwardFacingLayer() const {
    return isFlipped() ? _backLayer.get() : _frontLayer.get();
}

HXNoteCardContentLayer* HXNoteCardLayer::downwardFacingLayer() const {
    return isFlipped() ? _frontLayer.get() : _backLayer.get();
}

std::vector<Ref<UXLayer>> HXNoteCardLayer::interactiveLayers() const { return upwardFacingLayer()->interactiveLayers(); }

bool HXNoteCardLayer::isTopCard() const {
    auto d = _delegate.lock();
    return d && int64_t(d->noteCardLayerCount()) == _transformParams.cardIndex + 1;
}

int64_t HXNoteCardLayer::offsetFromTopOfDeck() const {
    auto d = _delegate.lock();
    return d ? int64_t(d->noteCardLayerCount()) - _transformParams.cardIndex - 1 : 0;
}

// --- Setters ---------------------------------------------------------------------------------------------

void HXNoteCardLayer::setCardIndex(int64_t index) {
    _transformParams.cardIndex = index;
    _frontLayer->setDisplayAttributes_animated_duration(displayAttributesForParameters(_transformParams), false, 0);
    p_rebuildNoteTransform();
}

void HXNoteCardLayer::setFlipped(bool flipped) {
    if (_transformParams.flipped == flipped) return;
    _transformParams.flipped = flipped;
    p_rebuildNoteTransform();
}

void HXNoteCardLayer::setPoppedState(int32_t state) {
    if (_transformParams.poppedState == state) return;
    _transformParams.poppedState = state;
    p_rebuildNoteTransform();
}

void HXNoteCardLayer::setDragAnchor(GFPoint anchor) {
    _transformParams.dragAnchor = anchor;
    p_rebuildNoteTransform();
}

void HXNoteCardLayer::setDragOffset(GFPoint offset) {
    _transformParams.dragOffset = offset;
    p_rebuildNoteTransform();
}

void HXNoteCardLayer::setForceHidden(bool hidden) {
    _transformParams.forceHidden = hidden;
    p_rebuildNoteTransform();
}

void HXNoteCardLayer::setFlownOut(bool out) { setFlownOut_direction(out, {1, 0}); }

void HXNoteCardLayer::setFlownOut_direction(bool out, GFPoint direction) {
    _transformParams.flownOut = out;
    _transformParams.flownOutDirection = direction;
    p_rebuildNoteTransform();
}

void HXNoteCardLayer::setFilteredOut(bool out) { setFilteredOut_direction(out, {1, 0}); }

void HXNoteCardLayer::setFilteredOut_direction(bool out, GFPoint direction) {
    _transformParams.filteredOut = out;
    _transformParams.filteredOutDirection = direction;
    p_rebuildNoteTransform();
}

// --- Drag measures ---------------------------------------------------------------------------------------

bool HXNoteCardLayer::draggedPastThreshold() const {
    const GFSize s = bounds().size;
    if (s.width <= 0 || s.height <= 0) return false;
    const GFPoint d = _transformParams.dragOffset;
    const float t = 2 * lengthOf(float(d.x / s.width), float(d.y / s.height));
    return t >= (isBottomCard() ? 0.1f : 0.5f);
}

GFPoint HXNoteCardLayer::extendedDragOffsetInDirection(GFPoint v) const {
    if (lengthOf(float(v.x), float(v.y)) < 0.01f) v = {1, 0};
    const double len = std::hypot(v.x, v.y);
    const GFPoint n{v.x / len, v.y / len};
    const double w = bounds().size.width;
    const double h = bounds().size.height * (isFlipped() ? 2 : 1);
    const float inf = std::numeric_limits<float>::infinity();
    const float gx = n.x == 0 ? inf : std::fabs(float(w / 2 / n.x));
    const float gy = n.y == 0 ? inf : std::fabs(float(h / 2 / n.y));
    const double g = std::min(gx, gy);
    const bool top = isTopCard();
    const double k = top ? (isFlipped() ? 1.0 : double(1.6f)) : double(2.2f);
    const double reach = g / double(0.7f) * k;
    return {n.x * reach, n.y * reach};
}

bool HXNoteCardLayer::isPointInsideFlipGlyph(GFPoint point) {
    HXNoteCardContentLayer* face = upwardFacingLayer();
    const GFPoint p = face->convertPoint_fromLayer(point, this);
    return GFRectContainsPoint(face->flipGlyphFrame(), p);
}

void HXNoteCardLayer::reset() {
    _frontLayer->reset();
    _backLayer->reset();
}

void HXNoteCardLayer::removeCardFromSuperlayer() {
    _delegate.set(nullptr);
    removeAllAnimations();
    removeFromSuperlayer();
}

// --- The placement ---------------------------------------------------------------------------------------

HXNoteTransform HXNoteCardLayer::noteTransformForParameters(const HXNoteTransformParameters& P) const {
    HXNoteTransform out;
    auto d = _delegate.lock();
    if (!d) {
        out = _transform;
        return out;
    }
    Ref<HXNoteCardLayoutContext> ctx = _layoutContext ? _layoutContext : HXNoteCardLayoutContext::make();
    const double w = bounds().size.width, h = bounds().size.height;
    const int64_t N = int64_t(d->noteCardLayerCount());
    const bool isTop = P.cardIndex + 1 == N;
    const bool isBottom = P.cardIndex == 0;
    const int64_t depth = std::min<int64_t>(P.cardIndex + 1 - N, 0);
    const float dx = float(P.dragOffset.x), dy = float(P.dragOffset.y);
    const float dragLength = lengthOf(dx, dy);

    // 1. Tilt: a card without a size has nothing to tilt by.
    float tilt = 0;
    float axis[3] = {0, 1, 0};
    if (dragLength > 0 && w > 0 && h > 0) {
        const float dyUsed = P.flipped ? 0.0f : dy;
        tilt = std::min(50.0f * std::atan(2.0f * lengthOf(float(dx / w), float(dyUsed / h))), 75.0f);
        axis[0] = dyUsed;
        axis[1] = -dx;
        axis[2] = 0;
    }
    // 2. Flip.
    if (P.flipped) {
        tilt = -tilt;
        out.sublayerXform = UXTransform3DMakeRotation(GFFloat(kPi), 0, 1, 0);
    }
    // 3. The turn about z and the offset.
    float zRot = 0;
    GFPoint offset{0, 0};
    if (isTop || P.shuffleAnimationState == 2) {
        zRot = (!P.flipped && dragLength > 0) ? -7.5f * std::atan(float(dx / 300.0f)) : 0.0f;
    } else if (P.forceHidden || !isBottom) {
        zRot = 0;
    } else {
        zRot = float(ctx->bottomCardAngle());
        offset = ctx->bottomCardOffset();
        tilt = 0;
        const double topX = d->dragOffset().x;
        if (topX > 0) {
            const float shrink = 1.0f - std::atan(float(std::fabs(topX) / 100.0)) / 1.5f;
            offset = {offset.x * shrink, offset.y * shrink};
        }
    }
    // 4. Flown out.
    if (P.flownOut) {
        if (depth == 0) zRot += 4;
        if (depth == -1) zRot -= 4;
    }
    // 5. Flattening.
    if (P.flattenFlipped) {
        const float sign = tilt < 0 ? -1.0f : 1.0f;
        tilt = sign * (dragLength >= 0.01f ? 180.0f - 45.0f : 180.0f);
        zRot = -zRot;
    }
    // 6.
    if (P.filteredOut || P.forceHidden) zRot = 0;

    // 7. A flipped card dragged straight up or down has a zero axis: that turn is no rotation.
    UXTransform3D x = UXTransform3DMakeRotation(radians(zRot), 0, 0, 1);
    if (lengthOf(axis[0], axis[1]) > 0 && tilt != 0)
        x = UXTransform3DConcat(x, UXTransform3DMakeRotation(radians(tilt), axis[0], axis[1], axis[2]));
    x = UXTransform3DConcat(x, UXTransform3DMakeTranslation(offset.x, offset.y, 0));
    x = UXTransform3DConcat(x, UXTransform3DMakeScale(P.scaleFactor, P.scaleFactor, 1));
    out.xform = x;

    // 8. Lift by the depth the lowest corner would sink.
    double lift = 0;
    if (dragLength != 0) {
        float lowest = std::numeric_limits<float>::infinity();
        for (float sx : {-0.5f, 0.5f})
            for (float sy : {-0.5f, 0.5f}) {
                const float cx = sx * float(w), cy = sy * float(h);
                lowest = std::min(lowest, float(cx * x.m13 + cy * x.m23 + x.m43));
            }
        lift = std::max(0.0f, -lowest);
        if (P.flipped) lift /= 2;
    }
    // 9.
    if (P.poppedState == kPopped) lift += 90;
    // 10. The cards below rise as the top card leaves.
    if (!isTop && !d->topNoteCardIsFlipped() && d->isDraggingTopCard())
        lift += double(53.999998569488525f * std::atan(float(std::fabs(d->dragOffset().x) / 150.0)));
    // 11.
    out.zPosition = 5.0 * double(depth) + lift;
    // 12. The card follows the finger at 70 %.
    if (UXLayer* super = superlayer()) {
        const GFRect sb = super->bounds();
        GFPoint p{GFRectGetMidX(sb) + P.dragOffset.x - double(0.3f) * P.dragOffset.x,
                  GFRectGetMidY(sb) + P.dragOffset.y - double(0.3f) * P.dragOffset.y};
        if (P.filteredOut) {
            const double far = d->offscreenNoteDistance();
            p.x += P.filteredOutDirection.x * far;
            p.y += P.filteredOutDirection.y * far;
        } else if (P.flownOut) {
            const double far = d->offscreenNoteDistance();
            p.x += P.flownOutDirection.x * far;
            p.y += P.flownOutDirection.y * far;
            if (depth == 0) p.x += 200;
            if (depth == -1) p.x += 120;
            if (depth == -2) p.x += 60;
        }
        const GFPoint o = ctx->noteCardOffset();
        out.position = {p.x + o.x, p.y + o.y};
    } else {
        out.position = position();
    }
    return out;
}

HXNoteCardDisplayAttributes HXNoteCardLayer::displayAttributesForParameters(const HXNoteTransformParameters& P) const {
    auto d = _delegate.lock();
    const int64_t N = d ? int64_t(d->noteCardLayerCount()) : 0;
    HXNoteCardDisplayAttributes a;
    if (P.cardIndex + 1 == N) {
        auto info = noteCardInfo();
        a = {true, true, info && info->hasBackContent(), false, P.useDarkerBackground};
    } else if (P.cardIndex == 0) {
        a = {true, true, false, true, false};
    } else {
        a = {false, false, false, false, false};
    }
    return a;
}

// --- Animations ------------------------------------------------------------------------------------------

HXNoteTransform HXNoteCardLayer::placementWith(const std::function<void(HXNoteTransformParameters&)>& change) const {
    HXNoteTransformParameters p = _transformParams;
    change(p);
    return noteTransformForParameters(p);
}

Ref<UXAnimation> HXNoteCardLayer::makeGroup(std::vector<Ref<UXAnimation>> members, double duration, bool kept) {
    Ref<UXAnimationGroup> group = UXAnimationGroup::animation();
    group->setAnimations(std::move(members));
    group->setDuration(duration);
    group->setDelegate(Ref<OBObject>(this));
    if (kept) group->setRemovedOnCompletion(false);
    return group;
}

void HXNoteCardLayer::addMove(const HXNoteTransform& target, const Ref<UXMediaTimingFunction> (&curves)[3], double duration,
                              const std::string& key) {
    std::vector<Ref<UXAnimation>> members;
    for (int i = 0; i < 3; ++i)
        members.push_back(basic(kMovePaths[i], placementValue(kMovePaths[i], _transform), placementValue(kMovePaths[i], target), curves[i]));
    addAnimation_forKey(makeGroup(std::move(members), duration, false).get(), key);
}

void HXNoteCardLayer::setCardIndex_animated_duration(int64_t index, bool animated, double duration) {
    setCardIndex_forceHidden_animated_duration(index, false, animated, duration);
}

void HXNoteCardLayer::setCardIndex_forceHidden_animated_duration(int64_t index, bool hidden, bool animated, double duration) {
    tellWillUnsettle();
    HXNoteTransformParameters target = _transformParams;
    target.cardIndex = index;
    target.forceHidden = hidden;
    const Curve curves[3] = {easeInOut(), easeInOut(), easeInOut()};
    addMove(noteTransformForParameters(target), curves, durationIf(animated, duration), "cardIndexAnimation");
    _frontLayer->setDisplayAttributes_animated_duration(displayAttributesForParameters(target), animated, duration);
    _transformParams.forceHidden = hidden;
    _transformParams.cardIndex = index;
    p_rebuildNoteTransform();
}

void HXNoteCardLayer::flipAnimated_duration(bool animated, double duration) {
    tellWillUnsettle();
    if (animated) {
        const double z = zPosition(), w = bounds().size.width;
        const UXTransform3D S = sublayerTransform();
        const GFFloat s = isFlipped() ? -1 : 1;
        auto turned = [&](double yDegrees, double zDegrees, double shift) {
            UXTransform3D t = UXTransform3DConcat(S, UXTransform3DMakeRotation(radians(float(yDegrees * s)), 0, 1, 0));
            if (zDegrees != 0) t = UXTransform3DConcat(t, UXTransform3DMakeRotation(radians(float(zDegrees * s)), 0, 0, 1));
            if (shift != 0) t = UXTransform3DConcat(t, UXTransform3DMakeTranslation(shift * s, 0, 0));
            return t;
        };
        const OBArray times = numbers({0, double(1 / 3.0f), double(2 / 3.0f), 1});
        Ref<UXKeyframeAnimation> lift = UXKeyframeAnimation::animationWithKeyPath("zPosition");
        lift->setValues({zValue(z), zValue(z + (w + 20) / 2), zValue(z), zValue(z)});
        lift->setKeyTimes(times);
        lift->setTimingFunctions({easeOut(), easeIn(), linear()});
        Ref<UXKeyframeAnimation> turn = UXKeyframeAnimation::animationWithKeyPath("sublayerTransform");
        turn->setValues({obBox(S), obBox(turned(-90, -2, 160)), obBox(turned(-180, -1.25, 10)), obBox(turned(-180, 0, 0))});
        turn->setKeyTimes(times);
        turn->setTimingFunctions({easeIn(), easeOut(), easeOut()});
        addAnimation_forKey(makeGroup({lift, turn}, duration, false).get(), "cardFlipAnimation");
    }
    _transformParams.flipped = !_transformParams.flipped;
    p_rebuildNoteTransform();
}

namespace {
Ref<UXBasicAnimation> popBy(double amount, double duration) {
    Ref<UXBasicAnimation> a = basic("zPosition", OBValue(0.0), OBValue(amount), nullptr);
    a->setAdditive(true);
    a->setRemovedOnCompletion(false);
    a->setFillMode(std::string(UXFillModeBoth));
    a->setDuration(duration);
    return a;
}
}  // namespace

void HXNoteCardLayer::popAnimated_duration(bool animated, double duration) {
    tellWillUnsettle();
    const int32_t state = poppedState();
    if (state == kResting || state == kDropping) {
        Ref<UXBasicAnimation> a = popBy(90, durationIf(animated, duration));
        a->setDelegate(Ref<OBObject>(this));
        addAnimation_forKey(a.get(), "cardPopAnimation");
    }
    setPoppedState(kPopping);
}

void HXNoteCardLayer::unpopAnimated_duration(bool animated, double duration) {
    const int32_t state = poppedState();
    if (state == kPopping || state == kPopped) {
        Ref<UXBasicAnimation> a = popBy(-90, durationIf(animated, duration));
        a->setDelegate(Ref<OBObject>(this));
        addAnimation_forKey(a.get(), "cardUnpopAnimation");
    }
    setPoppedState(kDropping);
}

void HXNoteCardLayer::cancelDragAnimated_duration(bool animated, double duration) {
    tellWillUnsettle();
    const HXNoteTransform target = placementWith([](HXNoteTransformParameters& p) {
        p.poppedState = kResting;
        p.dragOffset = {0, 0};
    });
    const Curve curves[3] = {easeIn(), easeOut(), easeOut()};
    addMove(target, curves, durationIf(animated, duration), "cancelDragAnimation");
    _transformParams.dragOffset = {0, 0};
    _transformParams.poppedState = kResting;
    _transformParams.dragAnchor = {0, 0};
    p_rebuildNoteTransform();
}

void HXNoteCardLayer::completeDragInDirection_newCardIndex_animated_duration_completion(GFPoint direction, int64_t index,
                                                                                        bool animated, double duration,
                                                                                        std::function<void()> completion) {
    tellWillUnsettle();
    const GFPoint extended = extendedDragOffsetInDirection(direction);
    if (isFlipped()) {
        if (_completionAnimationCompletionBlock)
            RVU_ASSERT_FAILURE("-[HXNoteCardLayer completeDragInDirection:newCardIndex:animated:duration:completion:]",
                               "already have a completion block");
        _completionAnimationCompletionBlock = std::move(completion);
        p_throwFlipped(extended, index, animated, duration);
    } else {
        _completionAnimationCompletionBlock = std::move(completion);
        p_throwUnflipped(extended, index, animated, duration);
    }
}

void HXNoteCardLayer::p_landAtIndex(int64_t index) {
    _transformParams.dragOffset = {0, 0};
    _transformParams.dragAnchor = {0, 0};
    _transformParams.cardIndex = index;
    _transformParams.flipped = false;
    p_rebuildNoteTransform();
}

void HXNoteCardLayer::p_throwUnflipped(GFPoint extended, int64_t index, bool animated, double duration) {
    const double m = throwShare(0.3f, extended, dragOffset());
    HXNoteTransform out = placementWith([&](HXNoteTransformParameters& p) {
        p.poppedState = kResting;
        p.dragAnchor = {0, 0};
        p.dragOffset = extended;
    });
    if (isBottomCard()) out.zPosition -= 1;
    HXNoteTransformParameters landed = _transformParams;
    landed.cardIndex = index;
    landed.flipped = false;
    landed.poppedState = kResting;
    landed.dragAnchor = landed.dragOffset = {0, 0};
    const std::vector<HXNoteTransform> frames{_transform, out, noteTransformForParameters(landed)};
    const OBArray times = numbers({0, m, 1});
    const Curve lastPosition = isBottomCard() ? easeInOut() : bezier(0.42f, -0.25f, 0.58f, 1);
    Ref<UXAnimation> group = makeGroup(
        {keyframes("zPosition", frames, times, {bezier(0, 0.42f, 0.5f, 1), bezier(0.2f, 2, 0.75f, 1.1f)}, UXAnimationLinear.data()),
         keyframes("transform", frames, times, {easeInOut(), easeInOut()}, UXAnimationLinear.data()),
         keyframes("position", frames, times, {easeOut(), lastPosition}, UXAnimationLinear.data())},
        durationIf(animated, duration), true);
    addAnimation_forKey(group.get(), "completeDragAnimation");
    _frontLayer->setDisplayAttributes_animated_duration(displayAttributesForParameters(landed), animated, duration);
    p_landAtIndex(index);
}

void HXNoteCardLayer::p_throwFlipped(GFPoint extended, int64_t index, bool animated, double duration) {
    const GFPoint current = dragOffset();
    const double m = throwShare(0.2f, extended, current);
    const bool alreadyOut = std::hypot(current.x, current.y) > std::hypot(extended.x, extended.y);
    HXNoteTransformParameters reach = _transformParams;
    reach.dragAnchor = {0, 0};
    if (!alreadyOut) {
        reach.poppedState = kResting;
        reach.dragOffset = extended;
    }
    HXNoteTransformParameters flat = reach;
    flat.flattenFlipped = true;
    flat.poppedState = kResting;
    HXNoteTransform flattened = noteTransformForParameters(flat);
    flattened.zPosition = -550;
    HXNoteTransformParameters landed = _transformParams;
    landed.cardIndex = index;
    landed.flattenFlipped = true;
    landed.poppedState = kResting;
    landed.dragAnchor = landed.dragOffset = {0, 0};
    const std::vector<HXNoteTransform> frames{_transform, noteTransformForParameters(reach), flattened,
                                              noteTransformForParameters(landed)};
    const OBArray times = alreadyOut ? numbers({0, 0, (m + 1) / 2, 1}) : numbers({0, m, (m + double(0.6f)) / 2, 1});
    const UXTransform3D faces = sublayerTransform();
    Ref<UXAnimation> group = makeGroup(
        {keyframes("zPosition", frames, times, {linear(), linear(), linear()}, kCubic),
         keyframes("transform", frames, times, {easeIn(), linear(), easeOut()}, kCubic),
         keyframes("position", frames, times, {linear(), linear(), linear()}, kCubic),
         // Holds the turned-over faces for the whole flight while the model already reads face up.
         basic("sublayerTransform", obBox(faces), obBox(faces), nullptr)},
        durationIf(animated, duration), true);
    addAnimation_forKey(group.get(), "completeFlippedDragAnimation");
    _frontLayer->setDisplayAttributes_animated_duration(displayAttributesForParameters(landed), animated, duration);
    p_landAtIndex(index);
}

void HXNoteCardLayer::shuffleToIndex_animated_delay_duration_completion(uint64_t index, bool animated, double delay,
                                                                        double duration, std::function<void()> completion) {
    tellWillUnsettle();
    UXTransaction::begin();
    UXTransaction::setCompletionBlock(std::move(completion));
    auto d = _delegate.lock();
    const GFPoint swing = d ? d->shuffleOffset(_transformParams.cardIndex % 2 != 0) : GFPoint{0, 0};
    const double total = animated ? delay + duration : 0;
    // Without a duration the key times have no effect; they must still be numbers.
    const OBArray times = total > 0 ? numbers({0, (delay + 0.1 * duration) / total, (delay + 0.5 * duration) / total, 1})
                                    : numbers({0, 0, 0, 1});
    const int64_t to = int64_t(index);
    const std::vector<HXNoteTransform> frames{
        placementWith([](HXNoteTransformParameters& p) { p.shuffleAnimationState = 1; }),
        placementWith([](HXNoteTransformParameters& p) {
            p.poppedState = kPopped;
            p.shuffleAnimationState = 1;
        }),
        placementWith([&](HXNoteTransformParameters& p) {
            p.cardIndex = to;
            p.poppedState = kPopped;
            p.dragOffset = swing;
            p.shuffleAnimationState = 2;
        }),
        placementWith([&](HXNoteTransformParameters& p) {
            p.cardIndex = to;
            p.shuffleAnimationState = 3;
        })};
    Ref<UXAnimation> group = makeGroup(
        {keyframes("zPosition", frames, times, {easeIn(), bezier(0.1f, 0.42f, 0.5f, 1), bezier(0.2f, 2, 0.75f, 1.1f)}, kCubic),
         keyframes("transform", frames, times, {easeInOut(), easeInOut(), easeInOut()}, kCubic),
         keyframes("position", frames, times, {linear(), easeOut(), easeInOut()}, UXAnimationLinear.data())},
        total, true);
    addAnimation_forKey(group.get(), "shuffleAnimation");
    HXNoteTransformParameters landed = _transformParams;
    landed.cardIndex = to;
    landed.shuffleAnimationState = 3;
    _frontLayer->setDisplayAttributes_animated_duration(displayAttributesForParameters(landed), animated, total);
    UXTransaction::commit();
    p_landAtIndex(to);
}

void HXNoteCardLayer::setFilteredOut_direction_animated_duration_completion(bool out, GFPoint direction, bool animated,
                                                                            double duration, std::function<void()> completion) {
    tellWillUnsettle();
    UXTransaction::begin();
    UXTransaction::setCompletionBlock(std::move(completion));
    _transformParams.filteredOut = out;
    _transformParams.filteredOutDirection = direction;
    const Curve curves[3] = {easeInOut(), easeInOut(), easeInOut()};
    addMove(noteTransformForParameters(_transformParams), curves, durationIf(animated, duration), "cardIndexAnimation");
    UXTransaction::commit();
    setFilteredOut_direction(out, direction);
}

void HXNoteCardLayer::setFlownOut_animated_duration(bool out, bool animated, double duration) {
    setFlownOut_direction_animated_duration(out, {1, 0}, animated, duration);
}

void HXNoteCardLayer::setFlownOut_direction_animated_duration(bool out, GFPoint direction, bool animated, double duration) {
    tellWillUnsettle();
    UXTransaction::begin();
    _transformParams.flownOut = out;
    _transformParams.flownOutDirection = direction;
    const HXNoteTransform target = noteTransformForParameters(_transformParams);
    Ref<UXAnimation> group = makeGroup(
        {basic("zPosition", zValue(_transform.zPosition), zValue(target.zPosition), easeInOut()),
         basic("transform", obBox(_transform.xform), obBox(target.xform), out ? easeOut() : bezier(0.75f, -0.1f, 0.5f, 1)),
         basic("position", obBox(_transform.position), obBox(target.position), easeInOut())},
        durationIf(animated, duration), false);
    group->setFillMode(std::string(UXFillModeBoth));
    setPosition(target.position);
    addAnimation_forKey(group.get(), "cardIndexAnimation");
    Weak<HXNoteCardLayer> weak(this);
    UXTransaction::setCompletionBlock([weak, out] {
        if (Ref<HXNoteCardLayer> card = weak.lock()) card->setFlownOut(out);
    });
    UXTransaction::commit();
}

void HXNoteCardLayer::updateTransformAnimated_duration(bool animated, double duration) {
    tellWillUnsettle();
    const HXNoteTransform target = noteTransformForParameters(_transformParams);
    if (!animated) {
        p_applyNoteTransform(target);
        p_settleCheck();
        return;
    }
    std::vector<Ref<UXAnimation>> members;
    for (const char* path : kMovePaths) members.push_back(basic(path, placementValue(path, _transform), placementValue(path, target), nullptr));
    Ref<UXAnimation> group = makeGroup(std::move(members), duration, false);
    group->setTimingFunction(easeOut());
    addAnimation_forKey(group.get(), "transform");
    p_applyNoteTransform(target);
}

void HXNoteCardLayer::setScaleFactor_darkerBackground_animated_duration(double scale, bool darker, bool animated, double duration) {
    tellWillUnsettle();
    _transformParams.scaleFactor = scale;
    _transformParams.useDarkerBackground = darker;
    const HXNoteTransform target = noteTransformForParameters(_transformParams);
    if (animated) {
        // No duration of its own: it takes the enclosing transaction's.
        Ref<UXBasicAnimation> a = basic("transform", obBox(_transform.xform), obBox(target.xform), nullptr);
        a->setDelegate(Ref<OBObject>(this));
        addAnimation_forKey(a.get(), "scaleAnimation");
    }
    p_applyNoteTransform(target);
    _frontLayer->setDisplayAttributes_animated_duration(displayAttributesForParameters(_transformParams), true, duration);
}

bool HXNoteCardLayer::isCurrentAnimation(UXAnimation* animation, const char* key) const {
    Ref<UXAnimation> current = animationForKey(key);
    return animation && current.get() == animation;
}

void HXNoteCardLayer::animationDidStop_finished(UXAnimation* animation, bool) {
    Ref<HXNoteCardLayer> keep(this);
    UXTransaction::begin();
    if (isCurrentAnimation(animation, "cardPopAnimation")) {
        if (_transformParams.poppedState == kPopping) _transformParams.poppedState = kPopped;
        removeAnimationForKey("cardPopAnimation");
    } else if (isCurrentAnimation(animation, "cardUnpopAnimation")) {
        if (_transformParams.poppedState == kDropping) _transformParams.poppedState = kResting;
        removeAnimationForKey("cardUnpopAnimation");
    } else {
        _transformParams.poppedState = kResting;
    }
    if (isCurrentAnimation(animation, "completeDragAnimation") || isCurrentAnimation(animation, "completeFlippedDragAnimation")) {
        std::function<void()> completion = std::move(_completionAnimationCompletionBlock);
        _completionAnimationCompletionBlock = nullptr;
        removeAnimationForKey("completeDragAnimation");
        removeAnimationForKey("completeFlippedDragAnimation");
        if (completion) completion();
    }
    p_rebuildNoteTransform();
    UXTransaction::commit();
    p_settleCheck();
    // An animation kept on the layer after it ends (a shuffle's) would hold the card through its delegate for good.
    if (animation) animation->setDelegate(nullptr);
}

void HXNoteCardLayer::p_applyNoteTransform(const HXNoteTransform& t) {
    _transform = t;
    setTransform(t.xform);
    setZPosition(t.zPosition);
    const GFSize s = bounds().size;
    const GFRect r = RVDRoundedRect({{t.position.x - s.width / 2, t.position.y - s.height / 2}, s});
    setPosition({GFRectGetMidX(r), GFRectGetMidY(r)});
    setSublayerTransform(t.sublayerXform);
}

void HXNoteCardLayer::p_rebuildNoteTransform() {
    if (!_delegate.object()) return;
    p_applyNoteTransform(noteTransformForParameters(_transformParams));
}

void HXNoteCardLayer::tellWillUnsettle() {
    if (auto d = _delegate.lock()) d->noteCardWillUnsettle(this);
}

// Animations kept after they end (a shuffle's until the next one) are not running.
bool HXNoteCardLayer::hasRunningAnimations() const {
    for (const std::string& key : animationKeys())
        if (Ref<UXAnimation> a = animationForKey(key); a && !a->hasStopped()) return true;
    return false;
}

void HXNoteCardLayer::p_settleCheck() {
    auto d = _delegate.lock();
    if (!d || hasRunningAnimations() || !isTopCard() || d->isDraggingTopCard()) return;
    d->noteCardDidSettle(this);
}

void HXNoteCardLayer::obRegister(OBRegistry& r) {
    using C = HXNoteCardLayer;
    r.protocol("HXNoteCardLayerDelegate")
        .required<GFPoint(bool)>("shuffleOffset:")
        .required<double()>("offscreenNoteDistance")
        .required<void(OBObject*)>("noteCardWillUnsettle:")
        .required<void(OBObject*)>("noteCardDidSettle:")
        .required<uint64_t()>("noteCardLayerCount")
        .required<bool()>("topNoteCardIsFlipped")
        .required<bool()>("isDraggingTopCard")
        .required<GFPoint()>("dragOffset");
    r.protocol("HXNoteCardInfo")
        .required<uint32_t()>("noteCardTypeSortOrder")
        .required<int64_t(OBObject*)>("compareToNoteCard:")
        .required<bool(OBObject*)>("shouldShowWithStudyOptions:")
        .required<bool()>("hasBackContent")
        .required<bool()>("isEmptyCard")
        .required<void(OBObject*)>("populateNoteCardFront:")
        .required<void(OBObject*)>("populateNoteCardBack:");
    r.def<C, RVDNoDefaultImplicitActionTransformLayer>("HXNoteCardLayer")
        .factory([] { return Ref<OBObject>(C::makeWithDelegate(nullptr)); })
        .classMethod("defaultActionForKey:", &C::defaultActionForKey)
        .dispatched("layoutSublayers", &C::impl_layoutSublayers)
        .ivar("_delegate", &C::_delegate)
        .ivar("_frontLayer", &C::_frontLayer)
        .ivar("_backLayer", &C::_backLayer)
        .ivar("_layoutContext", &C::_layoutContext)
        .exposed("delegate", &C::delegate)
        .exposed("frontLayer", &C::frontLayer)
        .exposed("backLayer", &C::backLayer)
        .exposed("cardIndex", &C::cardIndex)
        .exposed("setCardIndex:", &C::setCardIndex)
        .exposed("isFlipped", &C::isFlipped)
        .exposed("setFlipped:", &C::setFlipped)
        .exposed("poppedState", &C::poppedState)
        .exposed("isTopCard", &C::isTopCard)
        .exposed("isBottomCard", &C::isBottomCard)
        .exposed("offsetFromTopOfDeck", &C::offsetFromTopOfDeck)
        .exposed("draggedPastThreshold", &C::draggedPastThreshold)
        .exposed("extendedDragOffsetInDirection:", &C::extendedDragOffsetInDirection)
        .exposed("isPointInsideFlipGlyph:", &C::isPointInsideFlipGlyph)
        .exposed("reset", &C::reset)
        .exposed("animationDidStop:finished:", &C::animationDidStop_finished);
}
