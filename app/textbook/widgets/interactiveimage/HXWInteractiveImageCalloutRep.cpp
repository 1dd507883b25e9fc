/*
 * Draws one callout on the overlay and handles presses on it: the placard with its shadow, the
 * line to a circled target, and the clipping of the text. A layout pass makes the layers once,
 * records where they stand, moves them without implicit animation and then animates from the
 * recorded state if the host is animating. The text is placed after this rep, so the growth window
 * waits in _pendingGrowth until the canvas asks for the text's container. The host converts points
 * and supplies the animation state and duration. Touch and selection state stays in the layout,
 * from which the colours are read.
 */
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageCalloutRep.h"

#include "app/textbook/model/HXUtilities.h"
#include "app/textbook/widgets/HXWOptionalSend.h"
#include "app/textbook/widgets/canvas/HXWControlContainerRep.h"
#include "app/textbook/widgets/canvas/HXWRepContainerLayer.h"
#include "app/textbook/widgets/canvas/RVDInteractiveCanvasController+HXCanvasUtilities.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageAnimation.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageCalloutHosting.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageCalloutInfo.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageCalloutLayout.h"

#include "platform/core/OBBoxing.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFPath.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDLayerAndSubviewHosting.h"
#include "platform/frameworks/rvreading/canvas/RVDNoDefaultImplicitActionGradientLayer.h"
#include "platform/frameworks/rvreading/canvas/RVDNoDefaultImplicitActionLayer.h"
#include "platform/frameworks/rvreading/canvas/RVDNoDefaultImplicitActionShapeLayer.h"
#include "platform/frameworks/rvreading/canvas/RVDTilingHostingLayer.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXGestureRecognizer.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXTransform3D.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXWInteractiveImageCalloutRep);

namespace {
bool finitePoint(GFPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Changes made inside take effect at once, with implicit actions switched off. Explicit animations
// are added after the block, with the old values as their start.
template <class F>
void withoutActions(F&& change) {
    UXTransaction::begin();
    UXTransaction::setDisableActions(true);
    change();
    UXTransaction::commit();
}

// The gradient has two stops; giving both the same colour makes a flat fill.
OBValue colourPair(const Ref<GFColor>& c) { return OBValue::array({OBValue(Ref<OBObject>(c)), OBValue(Ref<OBObject>(c))}); }

GFPoint centre(GFRect r) { return {GFRectGetMidX(r), GFRectGetMidY(r)}; }
}  // namespace

// Touch wins over selection. A title-only placard turns blue when selected and darker blue when
// touched, which is what its white title is read against. An open placard stays white, because its
// text keeps its own colours, and turns grey under a touch.
Ref<GFColor> HXWInteractiveImageCalloutRep::placardColor(bool highlighted, bool titleOnly, bool selected) {
    if (highlighted && titleOnly) return GFColor::makeRGB(0, 100.0 / 255, 209.0 / 255, 1);
    if (highlighted) return GFColor::makeGray(217.0 / 255, 1);
    if (titleOnly && selected) return GFColor::makeRGB(0, 122.0 / 255, 1, 1);
    return GFColor::makeGray(1, 1);
}

// Puts the growth at the end of the host's zoom. If the window were 0.2, a zoom of 0.5 would give
// a start of 0.3 and a length of 0.2, while a zoom of 0.1 would give a start of 0 and a length of
// 0.1. An empty window tells the callers not to animate.
HXWInteractiveImageCalloutRep::Window HXWInteractiveImageCalloutRep::delayedGrowth(bool titleOnly, bool selected, bool animating, double d) {
    if (titleOnly || !selected || !animating || !std::isfinite(d) || d <= 0) return {};
    const double window = std::min(kGrowthWindow, d);
    return {d - window, window};
}

// The ends and the length come from the layer points, the direction from the content points, so
// the conversion between them has to keep angles. From (0, 0) to (30, 40) with radius 5 the
// direction is (0.6, 0.8), the end (27, 36) and the length 50 - 5 = 45.
HXWInteractiveImageCalloutRep::LineGeometry HXWInteractiveImageCalloutRep::lineGeometry(GFPoint s, GFPoint t, GFPoint contentSource,
                                                                                        GFPoint contentTarget, double r) {
    const double dx = contentTarget.x - contentSource.x, dy = contentTarget.y - contentSource.y, n = std::hypot(dx, dy);
    // Coinciding points (or none that are finite): no direction, the line ends at the target.
    const GFPoint u = n > 0 && std::isfinite(n) ? GFPoint{dx / n, dy / n} : GFPoint{0, 0};
    LineGeometry g;
    g.start = s;
    g.target = t;
    g.end = {t.x - r * u.x, t.y - r * u.y};
    // With no direction this is atan2(0, 0), which is 0, so the line's shadow lies level.
    g.angle = std::atan2(u.y, u.x);
    // Within the radius of the target the difference would be negative; a length of 0 keeps the
    // shadow's box valid.
    g.length = std::max(0.0, std::hypot(t.x - s.x, t.y - s.y) - r);
    return g;
}

HXWInteractiveImageCalloutRep::~HXWInteractiveImageCalloutRep() {
    // These layers are made in the first layout pass, so a rep that never had one holds null
    // pointers here.
    for (UXLayer* l : {static_cast<UXLayer*>(_targetShadow.get()), _lineShadow.get(), static_cast<UXLayer*>(_line.get()),
                       static_cast<UXLayer*>(_shadowLayer.get()), static_cast<UXLayer*>(_gradientLayer.get())})
        if (l) l->removeFromSuperlayer();
}

HXWInteractiveImageCalloutLayout* HXWInteractiveImageCalloutRep::calloutLayout() const {
    return dynamic_cast<HXWInteractiveImageCalloutLayout*>(layout());
}

// Made on first request, so visibility can be set before the first layout pass.
UXLayer* HXWInteractiveImageCalloutRep::containerLayer() {
    if (!_container) _container = HXWRepContainerLayer::make();
    return _container.get();
}

OBObject* HXWInteractiveImageCalloutRep::layerAndSubviewHost() { return containerLayer(); }

UXLayer* HXWInteractiveImageCalloutRep::containerLayerForRep(OBObject* rep) {
    // The rep itself gets the outer container and a direct child the clipping one. Any other rep
    // gets null, so deeper descendants are not clipped a second time here.
    if (rep == static_cast<OBObject*>(this)) return containerLayer();
    auto* stack = dynamic_cast<RVDRep*>(rep);
    if (!stack || stack->parentRep() != this) return nullptr;
    // The text clips to the placard's box: one that is not open shows its title alone.
    if (!_textContainer) _textContainer = HXWRepContainerLayer::make();
    HXWInteractiveImageCalloutLayout* l = calloutLayout();
    const GFRect box = l ? l->backgroundRect() : GFRectZero;
    // The box is converted from the rep's layer to its host, since the clipping container does not
    // lie inside that layer. The rectangle returned serves as the start of the growth, and a null
    // one means there is nothing to grow from.
    const GFRect before = _textContainer->clipToRect(GFRectApplyAffineTransform(box, RVDTilingHostingLayer::transformToHost(layer())));
    if (_pendingGrowth.duration > 0 && !GFRectIsNull(before) && before != _textContainer->bounds()) {
        HXWInteractiveImageAddAnimation(_textContainer.get(), "bounds", _pendingGrowth.begin, _pendingGrowth.duration, obBox(before), OBValue());
        HXWInteractiveImageAddAnimation(_textContainer.get(), "position", _pendingGrowth.begin, _pendingGrowth.duration, obBox(before.origin),
                                        OBValue());
    }
    // Cleared whether or not an animation was added. Otherwise a later request for the container
    // would replay a growth that is over.
    _pendingGrowth = {};
    return _textContainer.get();
}

OBObject* HXWInteractiveImageCalloutRep::host() { return RVDInteractiveCanvasController::hostOfRep_conformingToProtocol(this, HXWInteractiveImageCalloutHostingProtocol); }

bool HXWInteractiveImageCalloutRep::hostIsAnimating() {
    return hxwAskOr<bool>(host(), HXWInteractiveImageCalloutIsAnimating, false, static_cast<OBObject*>(this));
}

double HXWInteractiveImageCalloutRep::hostZoomDuration() {
    const double d = hxwAskOr<double>(host(), HXWInteractiveImageCalloutZoomAnimationDuration, 0.0, static_cast<OBObject*>(this));
    // A duration that is not finite or not positive becomes 0, which the callers take as no
    // animation.
    return std::isfinite(d) && d > 0 ? d : 0;
}

double HXWInteractiveImageCalloutRep::overlayScale() const {
    RVDCanvas* c = canvas();
    return c ? c->viewScale() : 1;
}

double HXWInteractiveImageCalloutRep::contentsScale() const {
    RVDCanvas* c = canvas();
    // The layer is magnified by the overlay's view scale, so its contents need that much more
    // detail: a canvas scale of 2 at a view scale of 1.5 gives 3.
    return (c ? c->contentsScale() : 1) * overlayScale();
}

// The rep's layer is in natural points and scaled by the overlay's view scale on its way to the screen, so
// what it holds scales with the overlay.
GFRect HXWInteractiveImageCalloutRep::layerRectForNaturalRect(GFRect rect) const {
    // Rounding uses the combined scale because the edges should fall on whole pixels after the
    // overlay has been magnified.
    return RVDRoundedRectForScale(GFRectApplyAffineTransform(rect, transformToConvertNaturalToLayerRelative()), contentsScale());
}

// Goes from content to the unscaled overlay with the host's help, then to the rep's natural space,
// then to its layer. Without a host, or if the result is not finite, the point is (0, 0), which
// keeps NaN out of the line's path.
GFPoint HXWInteractiveImageCalloutRep::layerPointForContentPoint(GFPoint contentPoint) {
    OBObject* h = host();
    if (!h) return {0, 0};
    const GFPoint overlay = hxwAskOr<GFPoint>(h, HXWInteractiveImageCalloutConvertPoint, GFPoint{0, 0}, static_cast<OBObject*>(this), contentPoint);
    const GFPoint natural = convertNaturalPointFromUnscaledCanvas(overlay);
    const GFPoint p = GFPointApplyAffineTransform(natural, transformToConvertNaturalToLayerRelative());
    return finitePoint(p) ? p : GFPoint{0, 0};
}

void HXWInteractiveImageCalloutRep::ensureLayers() {
    // The line stands for the whole set, since the five layers are made together; later layout
    // passes return here.
    if (_line) return;
    RVDCanvas* c = canvas();
    OBObject* icc = c ? c->canvasController() : nullptr;
    _targetShadow = RVDNoDefaultImplicitActionLayer::make();
    _lineShadow = RVDNoDefaultImplicitActionLayer::make();
    _line = RVDNoDefaultImplicitActionShapeLayer::make();
    _line->setAnchorPoint({0, 0});
    _shadowLayer = RVDNoDefaultImplicitActionGradientLayer::make();
    _shadowLayer->setShadowOffset({0, 1});
    _shadowLayer->setShadowOpacity(0.6f);
    _shadowLayer->setShadowRadius(2);
    _shadowLayer->setShadowColor(GFColor::makeGray(0, 0.5));
    _shadowLayer->setDelegate(icc);
    _gradientLayer = RVDNoDefaultImplicitActionGradientLayer::make();
    _gradientLayer->setLocations(OBValue::array({OBValue(0.0), OBValue(1.0)}));
    _gradientLayer->setMasksToBounds(false);
    _gradientLayer->setCornerRadius(kCornerRadius);
    _gradientLayer->setBorderWidth(kBorderWidth);
    _gradientLayer->setBorderColor(GFColor::makeGray(237.0 / 255, 1));
    // Anchored at the middle of its top edge, so a change of height extends the placard downwards
    // while its top stays put.
    _gradientLayer->setAnchorPoint({0.5, 0});
    _gradientLayer->setContentsGravity("bottom");
    _gradientLayer->setDelegate(icc);
    // Back to front, under the text the canvas draws over the rep's own layer.
    withoutActions([&] {
        layer()->setSublayers({_targetShadow, _lineShadow, Ref<UXLayer>(_line.get()), Ref<UXLayer>(_shadowLayer.get()),
                               Ref<UXLayer>(_gradientLayer.get())});
    });
}

void HXWInteractiveImageCalloutRep::p_updateGradientColors() {
    HXWInteractiveImageCalloutLayout* l = calloutLayout();
    // The layers may not exist yet: didUpdateLayer comes here directly, without going through
    // ensureLayers.
    if (!l || !_gradientLayer) return;
    withoutActions([&] { _gradientLayer->setColors(colourPair(placardColor(l->highlighted(), l->titleOnly(), l->selected()))); });
}

void HXWInteractiveImageCalloutRep::p_updateGradient() {
    HXWInteractiveImageCalloutLayout* l = calloutLayout();
    if (!l) return;
    const GFRect frame = layerRectForNaturalRect(l->backgroundRect());
    withoutActions([&] {
        _gradientLayer->setContentsScale(contentsScale());
        _gradientLayer->setBounds({{0, 0}, frame.size});
        // The position is the middle of the top edge, to match the anchor point set in
        // ensureLayers.
        _gradientLayer->setPosition({GFRectGetMidX(frame), GFRectGetMinY(frame)});
    });
    p_updateGradientColors();
}

void HXWInteractiveImageCalloutRep::p_updateShadow() {
    HXWInteractiveImageCalloutLayout* l = calloutLayout();
    if (!l) return;
    const GFRect T = layerRectForNaturalRect(l->backgroundRectTitleOnly()), F = layerRectForNaturalRect(l->backgroundRect());
    // Always shaped like the title-only box and stretched to the whole placard: opening is one change of transform.
    const double grow = kBorderWidth / 2 + 2;  // half the border and the shadow's radius
    // The transform stretches the margin around the box along with the box, so the ratio is taken
    // between the heights with margins. With a border of 1 the margin is 2.5: a title box of 32
    // and a placard of 90 give 95 / 37, about 2.57, where the bare heights would give 2.81.
    const double titleHeight = T.size.height + 2 * grow, height = F.size.height + 2 * grow;
    const double stretch = titleHeight > 0 && std::isfinite(height / titleHeight) ? height / titleHeight : 1;
    withoutActions([&] {
        _shadowLayer->setContentsScale(contentsScale());
        _shadowLayer->setAffineTransform(GFAffineTransformIdentity);
        _shadowLayer->setBounds({{0, 0}, T.size});
        // The stretch works about the layer's middle, so the layer is centred on the whole
        // placard; centred on the title box, it would spread above the placard as well.
        _shadowLayer->setPosition(centre(F));
        // The path depends on the title-only size alone, so opening and closing reuse it.
        if (T.size != _shadowBoundsSize) {
            _shadowBoundsSize = T.size;
            _shadowLayer->setShadowPath(GFPath::makeWithRoundedRect(GFRectInset({{0, 0}, T.size}, -1, -1), kCornerRadius, kCornerRadius));
        }
        _shadowLayer->setAffineTransform(GFAffineTransformMakeScale(1, stretch));
    });
}

void HXWInteractiveImageCalloutRep::p_updateLineAndShadows() {
    // The styles depend on the scales alone: set again only when they change.
    if (contentsScale() == _styledContentsScale) return;
    // Remembered so that the next pass can skip the styling; screenScaleDidChange resets it to
    // force a new round.
    _styledContentsScale = contentsScale();
    // The circle's soft shadow: the engine's image when the bundle has it, else a shadow of the circle itself.
    // Looked up once: every placard asks on every layout pass.
    static const Ref<UXImage> image = UXImage::imageNamed_inBundle_compatibleWithTraitCollection("circle-shadow", HXBundle(), nullptr);
    withoutActions([&] {
        if (image) {
            _targetShadow->setContents(image->gfImage());
            _targetShadow->setContentsScale(contentsScale());
            _targetShadow->setBounds({{0, 0}, image->size()});
        } else {
            // Without the image the layer has no contents, and its shadow path alone draws the
            // ring's shadow.
            const GFRect circle{{0, 0}, {2 * kCircleRadius, 2 * kCircleRadius}};
            _targetShadow->setBounds(circle);
            _targetShadow->setShadowColor(GFColor::makeGray(0, 1));
            _targetShadow->setShadowOffset({0, 1});
            _targetShadow->setShadowOpacity(0.5f);
            _targetShadow->setShadowRadius(1);
            _targetShadow->setShadowPath(ringPath(circle, kLineWidth));
        }
        _lineShadow->setShadowColor(GFColor::makeGray(0, 1));
        _lineShadow->setShadowOffset({0, 0});
        _lineShadow->setShadowOpacity(0.5f);
        _lineShadow->setShadowRadius(1);  // in the overlay's points, like the rest of the rep's layer
        // Masking cuts the shadow at the layer's box. The path overruns the box at both ends, so
        // the shadow stops square there instead of fading before the line does.
        _lineShadow->setMasksToBounds(true);
        _line->setStrokeColor(GFColor::makeGray(1, 1));
        // The path contains the circle, and a fill would cover the spot in the picture that it
        // marks.
        _line->setFillColor(nullptr);
        _line->setLineWidth(kLineWidth);
    });
}

// The ring the circle's stroke covers: the outer edge, and the inner one turning the other way so it stays open.
Ref<GFPath> HXWInteractiveImageCalloutRep::ringPath(GFRect circle, double width) {
    Ref<GFPath> ring = GFPath::makeWithEllipseInRect(GFRectInset(circle, -width / 2, -width / 2));
    const GFRect in = GFRectInset(circle, width / 2, width / 2);
    // Built around the origin so that mirroring reverses its direction without moving it; the
    // translation below then puts it at the circle's centre. For a circle 20 wide and a stroke of
    // 2, the outer edge is 22 wide and the inner one 18.
    Ref<GFPath> inner = GFPath::makeWithEllipseInRect({{-in.size.width / 2, -in.size.height / 2}, in.size});
    inner->applyTransform(GFAffineTransformMakeScale(-1, 1));
    ring->addPath(*inner, GFAffineTransformMakeTranslation(GFRectGetMidX(in), GFRectGetMidY(in)));
    return ring;
}

// The line's shadow: its box grown by 2 at each end and shrunk by 2 at the top and bottom.
Ref<GFPath> HXWInteractiveImageCalloutRep::lineShadowPath(double length) {
    // For a length of 100 the path runs from -2 to 102 in a box from 0 to 100. The 2 points left
    // free above and below give the blur, of radius 1, room to fade inside the box.
    return GFPath::makeWithRect({{-2, 2}, {length + 4, kLineShadowHeight - 4}});
}

void HXWInteractiveImageCalloutRep::p_layoutLine() {
    HXWInteractiveImageCalloutLayout* l = calloutLayout();
    HXWInteractiveImageCalloutInfo* callout = l ? l->calloutInfo() : nullptr;
    if (!callout) return;
    // Both kinds of points are passed: the converted ones place the line, the content ones give
    // its direction.
    const LineGeometry g = lineGeometry(layerPointForContentPoint(callout->sourcePoint()), layerPointForContentPoint(callout->targetPoint()),
                                        callout->sourcePoint(), callout->targetPoint(), kCircleRadius);
    Ref<GFPath> path = GFPath::make();
    path->moveToPoint(g.start);
    path->addLineToPoint(g.end);
    // The line stops one radius short of the target, so it meets the circle without entering it.
    path->addEllipseInRect({{g.target.x - kCircleRadius, g.target.y - kCircleRadius}, {2 * kCircleRadius, 2 * kCircleRadius}});
    // The shadow's box along the line, 1 point below it. It is as long as the line rather than stretched to it: a
    // shadow drawn through a stretch this large blurs along the line.
    GFAffineTransform shadow = GFAffineTransformMakeTranslation(0, 1);
    // These calls act on the box in reverse order: it is turned, moved to the middle of the line,
    // then lowered. Because the lowering comes last, the shadow falls straight down whatever the
    // line's angle.
    shadow = GFAffineTransformTranslate(shadow, (g.start.x + g.end.x) / 2, (g.start.y + g.end.y) / 2);
    shadow = GFAffineTransformRotate(shadow, g.angle);
    const GFRect shadowBox{{0, 0}, {std::max(g.length, 0.0), kLineShadowHeight}};

    // Read before the layers change, since these values are the start of the animations below.
    const Ref<GFPath> oldPath = _line->path();
    const GFAffineTransform oldShadow = _lineShadow->affineTransform();
    const GFRect oldShadowBox = _lineShadow->bounds();
    const GFPoint oldTarget = _targetShadow->position();
    withoutActions([&] {
        _line->setPath(path);
        // The transform alone places the shadow; a position other than zero would be added on top
        // of it.
        _lineShadow->setPosition({0, 0});
        _lineShadow->setBounds(shadowBox);
        _lineShadow->setShadowPath(lineShadowPath(shadowBox.size.width));
        _lineShadow->setAffineTransform(shadow);
        _targetShadow->setPosition(g.target);
    });
    // A move of the stage being set up: the line follows the zoom from where it was.
    const double d = hostZoomDuration();
    // The first pass has no old path and so nowhere to move from; the line then simply appears in
    // its place.
    if (!oldPath || !hostIsAnimating() || d == 0) return;
    if (!oldPath->isEqual(path.get())) HXWInteractiveImageAddAnimation(_line.get(), "path", 0, d, OBValue(Ref<OBObject>(oldPath)), OBValue(Ref<OBObject>(path)));
    if (!GFAffineTransformEqualToTransform(oldShadow, shadow))
        HXWInteractiveImageAddAnimation(_lineShadow.get(), "transform", 0, d, obBox(UXTransform3DMakeAffineTransform(oldShadow)),
                                        obBox(UXTransform3DMakeAffineTransform(shadow)));
    // The box is animated along with the transform, because the transform only turns and moves it
    // and the line's length may change too.
    if (oldShadowBox != shadowBox) HXWInteractiveImageAddAnimation(_lineShadow.get(), "bounds", 0, d, obBox(oldShadowBox), obBox(shadowBox));
    if (oldTarget != g.target) HXWInteractiveImageAddAnimation(_targetShadow.get(), "position", 0, d, obBox(oldTarget), obBox(g.target));
}

// Worked out afresh from the layout and the host at each call, so the answer follows the selection
// and the zoom. Without a layout the window is empty.
HXWInteractiveImageCalloutRep::Window HXWInteractiveImageCalloutRep::currentGrowth() {
    HXWInteractiveImageCalloutLayout* l = calloutLayout();
    return l ? delayedGrowth(l->titleOnly(), l->selected(), hostIsAnimating(), hostZoomDuration()) : Window{};
}

// Reads the layers without testing them, so ensureLayers has to run first.
HXWInteractiveImageCalloutRep::Snapshot HXWInteractiveImageCalloutRep::snapshot() {
    return {_gradientLayer->bounds(), _gradientLayer->position(), _shadowLayer->position(), _shadowLayer->affineTransform()};
}

// The layers already hold their final values, so just the old ones are passed on, and a property
// that did not change gets no animation. The placard's position is left out because its anchor is
// on the top edge, which stays put as it opens.
void HXWInteractiveImageCalloutRep::animateGrowth(const Snapshot& before) {
    const Window w = currentGrowth();
    if (w.duration == 0) return;
    auto grow = [&](UXLayer* l, const char* key, OBValue from) { HXWInteractiveImageAddAnimation(l, key, w.begin, w.duration, std::move(from), OBValue()); };
    if (_gradientLayer->bounds() != before.placardBounds) grow(_gradientLayer.get(), "bounds", obBox(before.placardBounds));
    if (_shadowLayer->position() != before.shadowPosition) grow(_shadowLayer.get(), "position", obBox(before.shadowPosition));
    if (!GFAffineTransformEqualToTransform(_shadowLayer->affineTransform(), before.shadowTransform))
        grow(_shadowLayer.get(), "transform", obBox(UXTransform3DMakeAffineTransform(before.shadowTransform)));
    // The text takes its new place after this rep: its container grows once the canvas places it.
    _pendingGrowth = w;
}

// The order matters: the layers must exist before they are recorded, the record must be taken
// before anything moves, and the growth is added last, when old and new values can be compared.
void HXWInteractiveImageCalloutRep::impl_updateFromLayout() {
    ensureLayers();
    const Snapshot before = snapshot();
    obSendSuper<void>(this, obClassOf<RVDContainerRep>(), OB_SEL("updateFromLayout"));
    p_updateGradient();
    p_updateShadow();
    p_updateLineAndShadows();
    p_layoutLine();
    animateGrowth(before);
}

// Touch changes the colour without a layout pass, so the colour is set here as well as in
// updateFromLayout.
void HXWInteractiveImageCalloutRep::didUpdateLayer(UXLayer*) { p_updateGradientColors(); }

void HXWInteractiveImageCalloutRep::screenScaleDidChange() {
    if (!_line) return;
    // Zero stands for not styled yet. Without the reset, an unchanged combined scale would make
    // the call below return early.
    _styledContentsScale = 0;
    withoutActions([&] {
        _gradientLayer->setContentsScale(contentsScale());
        _shadowLayer->setContentsScale(contentsScale());
    });
    p_updateLineAndShadows();
}

void HXWInteractiveImageCalloutRep::setVisible_animated(bool visible, bool animated) {
    // Fading the container fades the placard, its line and their shadows together.
    UXLayer* c = containerLayer();
    const float from = c->opacity(), to = visible ? 1 : 0;
    // The final opacity is set at once and the animation merely plays the way there, so an
    // interrupted fade still ends in the right state. Asking for the current state again adds no
    // animation.
    withoutActions([&] { c->setOpacity(to); });
    // "callout opacity"
    if (animated && from != to) HXWInteractiveImageAddAnimation(c, "opacity", 0, kOpacityDuration, OBValue(double(from)), OBValue(double(to)));
}

void HXWInteractiveImageCalloutRep::control_repWasAdded(OBObject*, OBObject* rep) {
    // Reps other than the text stack's are ignored. As its delegate, this rep answers whether the
    // stack masks to its bounds.
    if (auto* stack = dynamic_cast<HXWControlContainerRep*>(rep)) stack->setDelegate(this);
}

void HXWInteractiveImageCalloutRep::control_repWillBeRemoved(OBObject*, OBObject* rep) {
    // Lets go of the stack only while this rep is still its delegate, so a delegate set later by
    // someone else is kept. The clipping container goes too, and the next stack gets a new one
    // instead of growing from this one's box.
    if (auto* stack = dynamic_cast<HXWControlContainerRep*>(rep); stack && stack->delegate() == this) {
        stack->setDelegate(nullptr);
        _textContainer = nullptr;
    }
}

// Answers for the properties that opening changes, with the same window as animateGrowth, so that
// placard and shadow stay in step. Null for other layers and keys, or when nothing is growing.
Ref<OBObject> HXWInteractiveImageCalloutRep::animationForRepLayer_withEvent(UXLayer* l, const std::string& key) {
    const bool placard = l && l == _gradientLayer.get() && key == "bounds";
    const bool shadow = l && l == _shadowLayer.get() && (key == "transform" || key == "position");
    const Window w = placard || shadow ? currentGrowth() : Window{};
    return w.duration > 0 ? Ref<OBObject>(HXWInteractiveImageAnimation(l, key, w.begin, w.duration)) : nullptr;
}

// Applies to the own layer of a direct child, so the text stack moves within the same window as
// the placard behind it.
Ref<OBObject> HXWInteractiveImageCalloutRep::animationForChildRep_layer_withEvent(OBObject* rep, UXLayer* l, const std::string& key) {
    auto* child = dynamic_cast<RVDRep*>(rep);
    const bool direct = child && child->parentRep() == this && l == child->layer() && (key == "bounds" || key == "position");
    const Window w = direct ? currentGrowth() : Window{};
    return w.duration > 0 ? Ref<OBObject>(HXWInteractiveImageAnimation(l, key, w.begin, w.duration)) : nullptr;
}

GFPoint HXWInteractiveImageCalloutRep::pressLocation(RVDGesture* gesture) const {
    // The press is the stage's, dispatched on the picture's canvas: read it on the overlay this rep is on.
    RVDCanvas* c = canvas();
    auto* icc = c ? dynamic_cast<RVDInteractiveCanvasController*>(c->canvasController()) : nullptr;
    return convertNaturalPointFromUnscaledCanvas(hxGestureUnscaledLocationInICC(gesture, icc));
}

// Accepts just the immediate press, which begins on touch, so the placard can darken before the
// finger lifts.
bool HXWInteractiveImageCalloutRep::canHandleGesture(RVDGesture* gesture) {
    return gesture && gesture->gestureKind() == RVWPImmediatePress;
}

void HXWInteractiveImageCalloutRep::setHighlighted(bool highlighted) {
    // The layout ignores a value it already has, so calling this for every movement of a press
    // costs little.
    if (HXWInteractiveImageCalloutLayout* l = calloutLayout()) l->setHighlighted(highlighted);
}

// The highlight doubles as the memory of the press: it is set on touch, follows the finger in and
// out of the placard, and decides on release whether the host is told. Sliding off and lifting
// there does nothing; sliding back in first counts as a press. Every path returns true, even
// without a gesture or layout.
bool HXWInteractiveImageCalloutRep::handleGesture(RVDGesture* gesture) {
    Ref<HXWInteractiveImageCalloutRep> hold(this);  // the host may take the placard away
    HXWInteractiveImageCalloutLayout* l = calloutLayout();
    if (!gesture || !l) return true;
    switch (gesture->gestureState()) {
    case RVDGestureStateBegan: setHighlighted(true); break;
    case RVDGestureStateChanged:
        // A dragging scroll view takes over the touch. The recogniser is switched back on right
        // after being cancelled, so that the next press is recognised.
        if (hxwAskOr<bool>(host(), HXWInteractiveImageCalloutIsScrollViewDragging, false, static_cast<OBObject*>(this))) {
            if (UXGestureRecognizer* r = gesture->gestureRecognizer()) {
                r->setEnabled(false);  // cancels it
                r->setEnabled(true);
            }
            setHighlighted(false);
        } else {
            setHighlighted(GFRectContainsPoint(naturalBounds(), pressLocation(gesture)));
        }
        break;
    case RVDGestureStateEnded:
        if (l->highlighted()) {
            // Cleared before the host is told, because the host may remove the placard in
            // response.
            setHighlighted(false);
            if (OBObject* h = host(); h && obRespondsToSelector(h, obSel(HXWInteractiveImageCalloutPressed)))
                obSend<void>(h, obSel(HXWInteractiveImageCalloutPressed), static_cast<OBObject*>(this));
        }
        break;
    case RVDGestureStateCancelled:
    case RVDGestureStateFailed: setHighlighted(false); break;
    default: break;
    }
    return true;
}

void HXWInteractiveImageCalloutRep::obRegister(OBRegistry& r) {
    using C = HXWInteractiveImageCalloutRep;
    // The layout asks for its rep class by this name, so the two strings must change together.
    r.def<C, RVDContainerRep>("HXWInteractiveImageCalloutRep")
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .adopts("HXWControlHosting")
        .adopts("HXWControlContainerRepDelegate")
        .adopts("RVDGestureTarget")
        .adopts("RVDRepAnimationFiltering")
        .adopts(RVDRepLayerAndSubviewHostingProviderProtocol)
        .exposed("p_host", &C::host)
        .exposed("p_animatingCallouts", &C::hostIsAnimating)
        .dispatched("updateFromLayout", &C::impl_updateFromLayout)
        .dispatched("directlyManagesLayerContent", &C::impl_directlyManagesLayerContent)
        .dispatched("hitTestOptions", &C::impl_hitTestOptions)
        .exposed("line", &C::line)
        .exposed("targetShadow", &C::targetShadow)
        .exposed("lineShadow", &C::lineShadow)
        .exposed("gradientLayer", &C::gradientLayer)
        .exposed("shadowLayer", &C::shadowLayer)
        .exposed("hovering", &C::hovering)
        .exposed("layerAndSubviewHost", &C::layerAndSubviewHost)
        .exposed("containerLayerForRep:", &C::containerLayerForRep)
        .exposed("setVisible:animated:", &C::setVisible_animated)
        .exposed("didUpdateLayer:", &C::didUpdateLayer)
        .exposed("screenScaleDidChange", &C::screenScaleDidChange)
        .exposed("control:repWasAdded:", &C::control_repWasAdded)
        .exposed("control:repWillBeRemoved:", &C::control_repWillBeRemoved)
        .exposed("controlContainerMasksToBounds:", &C::controlContainerMasksToBounds)
        .exposed("animationForRepLayer:withEvent:", &C::animationForRepLayer_withEvent)
        .exposed("animationForChildRep:layer:withEvent:", &C::animationForChildRep_layer_withEvent)
        .exposed("canHandleGesture:", &C::canHandleGesture)
        .exposed("handleGesture:", &C::handleGesture);
}
