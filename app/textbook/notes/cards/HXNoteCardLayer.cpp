#include "HXNoteCardLayer.h"

#include "HXNoteCardLayoutContext.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/layout/RVDGeometryFunctions.h"
#include "platform/ui/UXAnimation.h"
#include "platform/ui/UXScreen.h"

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

void HXNoteCardLayer::p_settleCheck() {
    auto d = _delegate.lock();
    if (!d || hasAnimations() || !isTopCard() || d->isDraggingTopCard()) return;
    d->noteCardDidSettle(this);
}

void HXNoteCardLayer::obRegister(OBRegistry& r) {
    using C = HXNoteCardLayer;
    r.def<C, RVDNoDefaultImplicitActionTransformLayer>("HXNoteCardLayer")
        .factory([] { return Ref<OBObject>(C::makeWithDelegate(nullptr)); })
        .classMethod("defaultActionForKey:", &C::defaultActionForKey)
        .dispatched("layoutSublayers", &C::impl_layoutSublayers)
        .ivar("_frontLayer", &C::_frontLayer)
        .ivar("_backLayer", &C::_backLayer)
        .ivar("_layoutContext", &C::_layoutContext)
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
