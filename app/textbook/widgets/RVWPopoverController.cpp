/*
 * Shows a provider's content in a panel beside a target, with an arrow pointing at it, and takes
 * it away again. Creation copies the theme and sizes the panel; presenting fits the panel to the
 * space, picks a side, places it, draws outline, background and stroke, and fades it in. Content,
 * scale and theme are asked from the provider by selector, with a fallback given for each.
 * _dismissGR marks a presentation, _isDismissing a running dismissal, and _fades counts the fades
 * under way. A presented controller must be dismissed before it is destroyed.
 */
#include "RVWPopoverController.h"

#include "HXWOptionalSend.h"
#include "RVWClipView.h"
#include "RVWPopoverControllerContentProvider.h"
#include "RVWPopoverControllerDelegate.h"
#include "RVWPopoverDismissGestureRecognizer.h"
#include "RVWPopoverTheme.h"
#include "app/textbook/model/additions/HXGeometry.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFPath.h"
#include "platform/frameworks/rvreading/canvas/RVDNoDefaultImplicitActionGradientLayer.h"
#include "platform/frameworks/rvreading/canvas/RVDNoDefaultImplicitActionShapeLayer.h"
#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"
#include "platform/frameworks/rvreading/infos/RVDInfo.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/styles/RVDStroke.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/frameworks/rvutility/RVUDevice.h"
#include "platform/ui/UXApplication+InteractionEvents.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTapGestureRecognizer.h"
#include "platform/ui/UXTouch.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(RVWPopoverController);

namespace {

constexpr double kFadeDuration = 0.15;
constexpr double kCloseBoxSide = 35;
// A cubic's control points this far along the edges draw a quarter circle.
constexpr double kArcControl = 0.5522847498;

// The finite test is needed beside the sign test, because infinity is above 0. A NaN fails either
// way.
bool isUsableSize(GFSize s) { return std::isfinite(s.width) && std::isfinite(s.height) && s.width > 0 && s.height > 0; }

// At a scale of 2, 10.3 becomes 20.6 pixels, rounds to 21 and comes back as 10.5. A scale of 0 or
// less counts as 1, which keeps the division valid.
double roundToPixels(double v) {
    const double scale = RVUScreenScale() > 0 ? RVUScreenScale() : 1;
    return std::round(v * scale) / scale;
}

// From the current point round the corner to the point beyond it, as an arc of the radius.
void arcThroughCorner(RVDBezierPath& p, GFPoint from, GFPoint corner, GFPoint to) {
    // Each control point lies on its own edge. From (0, 10) round the corner (0, 0) to (10, 0),
    // they are about (0, 4.48) and (4.48, 0).
    const GFPoint c1{from.x + (corner.x - from.x) * kArcControl, from.y + (corner.y - from.y) * kArcControl};
    const GFPoint c2{to.x + (corner.x - to.x) * kArcControl, to.y + (corner.y - to.y) * kArcControl};
    p.curveToPoint_controlPoint1_controlPoint2(to, c1, c2);
}

// Looks in the bundle that holds this class, which need not be the application's main bundle.
Ref<UXImage> closeBoxImage(const char* name) {
    return UXImage::imageNamed_inBundle_compatibleWithTraitCollection(
        name, OBBundle::bundleForClass(obClassOf<RVWPopoverController>()), nullptr);
}

// The background colour blended a fifth of the way towards a white of alpha 0.2, keeping its own alpha.
Ref<GFColor> gradientTopColor(const GFColor& c) {
    // A component of 0.5 becomes 0.5 + 0.5 * 0.2 = 0.6, and one already at 1 stays there.
    const double f = 0.2;
    auto mix = [&](double a, double b) { return a + (b - a) * f; };
    const GFRGBA rgba = c.rgba();
    return GFColor::makeRGB(mix(rgba.red, 1), mix(rgba.green, 1), mix(rgba.blue, 1), c.alpha());
}

}  // namespace

// --- Creation -------------------------------------------------------------------------------------

RVWPopoverController::RVWPopoverController() = default;

// Replaces the whole list and keeps the recognizers alive. They are matched by identity later, in
// isPassThrough.
void RVWPopoverController::setPassThroughGestureRecognizers(std::vector<Ref<UXGestureRecognizer>> recognizers) {
    _passThrough = std::move(recognizers);
}

// Returns null for a null provider, so callers must check the result. The provider has to be
// stored before customizeWithTheme, which asks it for the scale and loads the view, and loading
// asks for the content view.
Ref<RVWPopoverController> RVWPopoverController::initWithContentProvider(OBObject* provider) {
    if (!provider) {
        RVU_ASSERT_FAILURE("-[RVWPopoverController initWithContentProvider:]", "invalid nil value for '%s'",
                           "contentProvider");
        return nullptr;
    }
    Ref<RVWPopoverController> c = makeController<RVWPopoverController>();
    c->_contentProvider = Ref<OBObject>(provider);
    Ref<RVWPopoverTheme> theme(hxwAskOr<RVWPopoverTheme*>(provider, "popoverTheme", nullptr));
    // The default theme is a temporary that lasts until the call returns; that is enough because
    // customizeWithTheme keeps a copy.
    c->customizeWithTheme(theme ? theme.get() : RVWPopoverTheme::make().get());
    // Held weakly: the controller does not keep the pop-up info alive.
    c->_popUpInfo = Weak<OBObject>(hxwAskOr<OBObject*>(provider, "popupInfo", nullptr));
    return c;
}

// A recognizer still set here means the pop-over was presented and not dismissed. The provider is
// told to tear down after that check, if it answers to the selector.
RVWPopoverController::~RVWPopoverController() {
    if (_dismissGR)
        RVU_ASSERT_FAILURE("-[RVWPopoverController dealloc]", "expected nil value for '%s'", "_dismissGR");
    if (_contentProvider && obRespondsToSelector(_contentProvider.get(), obSel("teardown")))
        obSend<void>(_contentProvider.get(), obSel("teardown"));
}

// The panel is set as the view before anything else is built on it. The clip view gets a
// provisional frame here, and updateAppearance gives it the real one when the pop-over is
// presented.
void RVWPopoverController::impl_loadView() {
    Ref<UXView> panel = UXView::make();
    setView(panel.get());
    _clipView = RVWClipView::make(panel->bounds());
    panel->addSubview(_clipView.get());
    _clipView->addContentView(contentView());
}

UXView* RVWPopoverController::contentView() const {
    return hxwAskOr<UXView*>(_contentProvider.get(), "popoverContentView", nullptr);
}

// The geometry below multiplies by this value and assumes it is positive, so zero, negative and
// non-finite answers become 1. The provider is asked again at every call.
double RVWPopoverController::scale() const {
    const double s = hxwAskOr<double>(_contentProvider.get(), "scale", 1.0);
    return std::isfinite(s) && s > 0 ? s : 1;
}

bool RVWPopoverController::isPhoneMode() const { return _theme && _theme->presentationMode() == 1; }

// Scales a copy, so that the provider's theme keeps its own measures. The panel becomes the
// content's size, rounded up, plus the insets: content 300.4 wide with insets of 10 on either side
// gives 301 + 20 = 321. The theme passed in must not be null.
void RVWPopoverController::customizeWithTheme(RVWPopoverTheme* theme) {
    _theme = theme->copy();
    _theme->scaleWithFactor(scale());
    UXView* panel = view();
    UXLayer* layer = panel->layer();
    layer->setShadowColor(_theme->popoverShadowColor() ? _theme->popoverShadowColor()->gfColor() : nullptr);
    layer->setShadowOffset(_theme->popoverShadowOffset());
    layer->setShadowRadius(_theme->popoverShadowRadius());
    layer->setShadowOpacity(float(_theme->popoverShadowOpacity()));
    GFSize content = contentView() ? contentView()->bounds().size : GFSizeZero;
    // An unusable size is replaced by zero so that no NaN or infinity gets into the panel's frame;
    // presenting then refuses the content.
    if (!isUsableSize(content)) content = GFSizeZero;  // reported when presented
    const GFEdgeInsets in = _theme->popoverContentInsets();
    panel->setFrame({{0, 0},
                     {std::ceil(content.width) + in.left + in.right, std::ceil(content.height) + in.top + in.bottom}});
}

// --- Geometry -------------------------------------------------------------------------------------

GFRect RVWPopoverController::boundsIncludingStroke() {
    const GFRect b = view()->bounds();
    if (!_theme || !_theme->strokeRenders()) return b;
    const double out = _theme->popoverStroke()->outset();
    return GFRectInset(b, -out, -out);
}

// The direction is where the arrow points, so ArrowDown puts the panel above the target. The order
// of the tests is the order of preference: above, below, right of the target, left of it.
// ArrowNone is the answer in phone mode and when nothing fits.
uint64_t RVWPopoverController::arrowDirectionForTarget_within(GFRect e, GFRect u, uint64_t permitted) {
    if (isPhoneMode()) return ArrowNone;
    const GFSize wh = boundsIncludingStroke().size;
    const double m = 13 * scale();
    // Grows the target by the panel's size on every side, so one edge comparison tells whether the
    // panel fits there. With a target top of 200, a panel 150 high and scale 1, the top is 50;
    // less 13 for the arrow that is 37, which fits below a usable top of 15.
    const GFRect g = GFRectInset(e, -wh.width, -wh.height);
    auto allows = [&](uint64_t d) { return (permitted & d) != 0; };
    if (allows(ArrowDown) && GFRectGetMinY(g) - m >= GFRectGetMinY(u)) return ArrowDown;
    if (allows(ArrowUp) && GFRectGetMaxY(g) + m <= GFRectGetMaxY(u)) return ArrowUp;
    if (allows(ArrowLeft) && GFRectGetMaxX(g) + m <= GFRectGetMaxX(u)) return ArrowLeft;
    if (allows(ArrowRight) && GFRectGetMinX(g) - m >= GFRectGetMinX(u)) return ArrowRight;
    // A second, looser try above the target. It drops the room for the arrow and gives back the 12
    // * scale by which the presenting code grew the target.
    if (allows(ArrowDown) && GFRectGetMinY(g) + 12 * scale() >= GFRectGetMinY(u)) return ArrowDown;
    return ArrowNone;
}

// Puts the centre half a panel plus the arrow's height from the target's edge. Without a direction
// the panel sits directly above the target with no gap. Phone mode ignores the target and centres
// in the usable bounds.
GFPoint RVWPopoverController::centreForArrowDirection_target_within(uint64_t direction, GFRect e, GFRect u) {
    if (isPhoneMode()) return {GFRectGetMidX(u), GFRectGetMidY(u)};
    const GFSize wh = boundsIncludingStroke().size;
    const double m = 13 * scale();
    double x = GFRectGetMidX(e), y = GFRectGetMidY(e);
    switch (direction) {
    case ArrowUp: y = GFRectGetMaxY(e) + wh.height / 2 + m; break;
    case ArrowDown: y = GFRectGetMinY(e) - wh.height / 2 - m; break;
    case ArrowLeft: x = GFRectGetMaxX(e) + wh.width / 2 + m; break;
    case ArrowRight: x = GFRectGetMinX(e) - wh.width / 2 - m; break;
    default: y = GFRectGetMinY(e) - wh.height / 2; break;
    }
    // Pushed back inside the usable bounds (in single precision, as the platform measures it).
    const GFRect r{{x - wh.width / 2, y - wh.height / 2}, wh};
    // At most one term counts when the panel fits the usable bounds. A panel 300 wide centred at x
    // 100 starts at -50; with a usable left edge of 15 it moves 65 to the right, to centre 165.
    const float inX = std::max(float(GFRectGetMinX(u) - GFRectGetMinX(r)), 0.f) - std::max(float(GFRectGetMaxX(r) - GFRectGetMaxX(u)), 0.f);
    const float inY = std::max(float(GFRectGetMinY(u) - GFRectGetMinY(r)), 0.f) - std::max(float(GFRectGetMaxY(r) - GFRectGetMaxY(u)), 0.f);
    // The push may leave the panel off the target's middle. The arrow is placed separately from
    // the target point, so it can still point there.
    return {roundToPixels(x + inX), roundToPixels(y + inY)};
}

// Takes the target point in the panel's own coordinates and returns a box that touches the panel's
// edge from outside. The base is 30 and the height 13, both times the scale, and the height equals
// the gap left by centreForArrowDirection_target_within.
GFRect RVWPopoverController::arrowBoundsForDirection_targetPoint(uint64_t direction, GFPoint p) {
    if (isPhoneMode()) return GFRectZero;
    const double s = scale();
    const double a = 30 * s, h = 13 * s;
    const double margin = a / 2 + (_theme->popoverCornerRadius() + 14) * s;
    const GFRect b = view()->bounds();
    // Keeps the arrow's base clear of the rounded corners. At scale 1 with a corner radius of 6
    // the margin is 15 + 20 = 35, so on a panel 300 wide the centre stays between 35 and 265. The
    // inner max keeps the upper limit from falling below the lower one on a narrow panel, which
    // std::clamp does not allow.
    const double cx = std::clamp(p.x, margin, std::max(margin, b.size.width - margin));
    const double cy = std::clamp(p.y, margin, std::max(margin, b.size.height - margin));
    switch (direction) {
    case ArrowUp: return {{cx - a / 2, GFRectGetMinY(b) - h}, {a, h}};
    case ArrowDown: return {{cx - a / 2, GFRectGetMaxY(b)}, {a, h}};
    case ArrowLeft: return {{GFRectGetMinX(b) - h, cy - a / 2}, {h, a}};
    case ArrowRight: return {{GFRectGetMaxX(b), cy - a / 2}, {h, a}};
    default: return GFRectZero;
    }
}

// Walks the outline clockwise as seen on screen, starting on the left edge just below the top left
// corner. The arrow is put in while its edge is being walked, so the outline stays one closed
// shape; another direction value gives a plain rounded rectangle. The arrow's base must lie
// between the corners, or the path runs back over itself.
Ref<RVDBezierPath> RVWPopoverController::outlinePathForBounds_cornerRadius_arrowDirection_arrowBounds(
    GFRect b, double r, uint64_t direction, GFRect a) {
    Ref<RVDBezierPath> p = RVDBezierPath::make();
    const double x0 = GFRectGetMinX(b), y0 = GFRectGetMinY(b), x1 = GFRectGetMaxX(b), y1 = GFRectGetMaxY(b);
    const double ax0 = GFRectGetMinX(a), ax1 = GFRectGetMaxX(a), ay0 = GFRectGetMinY(a), ay1 = GFRectGetMaxY(a);
    const double amx = GFRectGetMidX(a), amy = GFRectGetMidY(a);
    p->moveToPoint({x0, y0 + r});
    arcThroughCorner(*p, {x0, y0 + r}, {x0, y0}, {x0 + r, y0});
    if (direction == ArrowUp) {
        // For an arrow box from (100, -13) to (130, 0) the edge runs to (100, 0), curves up to the
        // tip at (115, -13) and down again to (130, 0). The control points level with the edge and
        // with the tip make it leave the edge smoothly and round the tip.
        p->lineToPoint({ax0, y0});
        p->curveToPoint_controlPoint1_controlPoint2({amx, ay0}, {ax0 + 7, y0}, {amx - 5, ay0});
        p->curveToPoint_controlPoint1_controlPoint2({ax1, y0}, {amx + 5, ay0}, {ax1 - 7, y0});
    }
    p->lineToPoint({x1 - r, y0});
    arcThroughCorner(*p, {x1 - r, y0}, {x1, y0}, {x1, y0 + r});
    if (direction == ArrowRight) {
        p->lineToPoint({x1, ay0});
        p->curveToPoint_controlPoint1_controlPoint2({ax1, amy}, {x1, ay0 + 7}, {ax1, amy - 5});
        p->curveToPoint_controlPoint1_controlPoint2({x1, ay1}, {ax1, amy + 5}, {x1, ay1 - 7});
    }
    p->lineToPoint({x1, y1 - r});
    arcThroughCorner(*p, {x1, y1 - r}, {x1, y1}, {x1 - r, y1});
    if (direction == ArrowDown) {
        // The bottom edge is walked from right to left, so the arrow begins at its right end.
        p->lineToPoint({ax1, y1});
        p->curveToPoint_controlPoint1_controlPoint2({amx, ay1}, {ax1 - 7, y1}, {amx + 5, ay1});
        p->curveToPoint_controlPoint1_controlPoint2({ax0, y1}, {amx - 7, ay1}, {ax0 + 5, y1});
    }
    p->lineToPoint({x0 + r, y1});
    arcThroughCorner(*p, {x0 + r, y1}, {x0, y1}, {x0, y1 - r});
    if (direction == ArrowLeft) {
        // The left edge is walked upwards, so the arrow begins at its lower end.
        p->lineToPoint({x0, ay1});
        p->curveToPoint_controlPoint1_controlPoint2({ax0, amy}, {x0, ay1 - 7}, {ax0, amy + 5});
        p->curveToPoint_controlPoint1_controlPoint2({x0, ay0}, {ax0, amy - 5}, {x0, ay0 + 7});
    }
    p->closePath();
    return p;
}

// --- Presentation ---------------------------------------------------------------------------------

void RVWPopoverController::presentPopoverFromRect_inView_viewBounds_permittedArrowDirections_displayMode_animated(
    GFRect rect, UXView* presenting, GFRect viewBounds, uint64_t arrows, int64_t mode, bool animated) {
    // Sent by selector; the registration at the end ties it to impl_presentPopover.
    obSend<void>(this, OB_SEL("presentPopoverFromRect:inView:viewBounds:permittedArrowDirections:displayMode:animated:"), rect,
                 presenting, viewBounds, arrows, mode, animated);
}

// The order of steps matters: the panel is fitted first, then the side and centre are found from
// its final size, then the arrow is placed from its final frame. Missing views and unusable
// content return before anything has been changed.
void RVWPopoverController::impl_presentPopover(GFRect rect, UXView* presenting, GFRect viewBounds, uint64_t arrows, int64_t mode,
                                               bool animated) {
    const char* method =
        "-[RVWPopoverController presentPopoverFromRect:inView:viewBounds:permittedArrowDirections:displayMode:animated:]";
    if (!presenting) {
        RVU_ASSERT_FAILURE(method, "invalid nil value for '%s'", "view");
        return;
    }
    UXView* content = contentView();
    if (!content || !isUsableSize(content->bounds().size)) {
        // A book's pop-up of no size, or of a size that is not a number, has nothing to show.
        RVU_ASSERT_FAILURE(method, "popover content size must be finite and above 0");
        return;
    }
    UXView* panel = view();
    // The superview shows a panel still on screen, and the recognizer a presentation that has not
    // been dismissed.
    if (panel->superview() || _dismissGR) RVU_ASSERT_FAILURE(method, "shouldn't present more than once before being dismissed");
    _displayMode = mode;
    const bool phone = isPhoneMode();
    if (phone) {
        if (_scrimView) RVU_ASSERT_FAILURE(method, "shouldn't have a scrim at this point");
        const GFRect pb = presenting->bounds();
        // Reaches 1.414 times the view's size past every edge, so a view 100 wide gets a scrim
        // 382.8 wide.
        _scrimView = UXView::make(GFRectInset(pb, -1.414 * pb.size.width, -1.414 * pb.size.height));
        _scrimView->setBackgroundColor(UXColor::blackColor());
        _scrimView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
        // Starts invisible; fadeIn takes it to half opacity together with the panel.
        _scrimView->setAlpha(0);
        presenting->addSubview(_scrimView.get());
    }
    // Added after the scrim and raised by its z position, so the panel lies in front of it.
    presenting->addSubview(panel);
    panel->layer()->setZPosition(3);

    const double s = scale();
    // The target is grown by 12 and the arrow takes 13 more, so at scale 1, with no stroke and no
    // push from the edges, the panel stands 25 points from the rect and the arrow's tip 12. The
    // usable bounds keep 15 points free at the edges, whatever the scale.
    const GFRect e = GFRectInset(rect, -12 * s, -12 * s);
    const GFRect u = GFRectInset(viewBounds, 15, 15);
    bool doubleTap = false;
    fitIntoUsableBounds(u, doubleTap);
    const GFSize panelSize = panel->bounds().size;
    const GFRect cb = content->bounds();
    // Fitting may have made the panel smaller than the content, so the content's bounds are cut to
    // it. Content that is already smaller keeps its size.
    content->setBounds({cb.origin, {std::min(cb.size.width, panelSize.width), std::min(cb.size.height, panelSize.height)}});

    const uint64_t direction = arrowDirectionForTarget_within(e, u, arrows);
    const GFPoint centre = centreForArrowDirection_target_within(direction, e, u);
    panel->setFrame(RVDRoundedRectForMainScreen(
        {{centre.x - panelSize.width / 2, centre.y - panelSize.height / 2}, panelSize}));
    // The shadow is cast by the rectangle with its stroke; the arrow is not part of it.
    panel->layer()->setShadowPath(GFPath::makeWithRect(boundsIncludingStroke()));
    // Converted after the frame is set, because the panel's coordinates depend on where it now
    // lies.
    const GFPoint target = panel->convertPoint_fromView({GFRectGetMidX(e), GFRectGetMidY(e)}, presenting);
    updateAppearance(direction, arrowBoundsForDirection_targetPoint(direction, target));

    OBObject* provider = _contentProvider.get();
    // The display protocol is optional for a provider. One that adopts it learns the mode at
    // presentation and is told to stop canvas interaction in phone mode or when double tap is on.
    if (obConformsToProtocol(provider, "RVWPopoverControllerDisplayDelegate")) {
        obSend<void>(provider, obSel("displayModeDidChange:"), _displayMode);
        if (doubleTap || phone) obSend<void>(provider, obSel("disableCanvasInteraction"));
    }
    // Sits on the presenting view so that it can see touches beside the panel;
    // gestureRecognizer_shouldReceiveTouch keeps those on the panel and the close button from it.
    _dismissGR = RVWPopoverDismissGestureRecognizer::make(this, obSel("p_handleDismissGesture:"));
    _dismissGR->setDelegate(this);
    presenting->addGestureRecognizer(_dismissGR.get());
    if (doubleTap) {
        _doubleTapGR = UXGestureRecognizer::makeWithTarget_action<UXTapGestureRecognizer>(this, obSel("p_handleDoubleTap:"));
        _doubleTapGR->setNumberOfTapsRequired(2);
        _doubleTapGR->setDelegate(this);
        panel->addGestureRecognizer(_doubleTapGR.get());
    }
    if (phone) {
        if (_closeButton) RVU_ASSERT_FAILURE(method, "shouldn't have a close button at this point");
        // Needs the panel's final frame and z position. The button goes into the presenting view,
        // because it sticks out over the panel's corner.
        addCloseButton();
        presenting->addSubview(_closeButton.get());
    }
    // Comes last because it hides the panel and the close button before animating, so both must be
    // in place by now.
    fadeIn(animated);
}

// Shrinks a panel that is too large for the usable bounds and has the content laid out at the
// smaller scale. A panel that fits returns early and leaves doubleTap as the caller set it.
void RVWPopoverController::fitIntoUsableBounds(GFRect u, bool& doubleTap) {
    UXView* panel = view();
    _originalViewSize = panel->bounds().size;
    const GFSize start = _originalViewSize;
    if (start.width <= u.size.width && start.height <= u.size.height) return;
    const double f = HXScaleToFitSizeInSize(start, u.size);
    // Both sides take the same factor, so the proportions hold: 800 by 600 at a factor of 0.5
    // becomes 400 by 300.
    const GFSize fitted = RVDRoundedRectForMainScreen({{0, 0}, {start.width * f, start.height * f}}).size;
    OBObject* controller = hxwAskOr<OBObject*>(_contentProvider.get(), "popoverContentController", nullptr);
    UXView* main = hxwAskOr<UXView*>(controller, "mainView", nullptr);
    // Skipped when the main view already has the fitted size, since there is nothing to lay out
    // again.
    if (main && !GFSizeEqualToSize(fitted, main->frame().size)) {
        OBObject* settings = hxwAskOr<OBObject*>(popUpInfo(), "frameViewSettings", nullptr);
        const GFSize natural = hxwAskOr<GFSize>(settings, "frameViewSize", GFSizeZero);
        // The smaller ratio lets the natural size fit in both directions. A natural size of 800 by
        // 600 in 400 by 300 gives 0.5. Dividing by zero gives infinity or NaN here, which the test
        // below turns away.
        const double m = std::min(fitted.width / natural.width, fitted.height / natural.height);
        // A natural size of nothing (or not a number) gives no scale to lay the content out at.
        if (isUsableSize(natural) && std::isfinite(m) && m > 0)
            obSend<void>(controller, obSel("setFrame:scale:"),
                         GFRect{main->frame().origin, {natural.width * m, natural.height * m}}, m);
    }
    panel->setFrame({{0, 0}, fitted});
    // Double tap is offered in phone mode if the usable bounds cover less than 0.8 of the original
    // width or height. For an original width of 800, 600 gives 0.75 and turns it on, while 700
    // gives 0.875 and does not.
    if (isPhoneMode()) doubleTap = u.size.width / start.width < 0.8 || u.size.height / start.height < 0.8;
}

// Draws the parts that depend on the panel's final size and arrow. The clip view's outline and the
// stroke are built from the same direction and arrow box, so the line follows the clipped edge.
void RVWPopoverController::updateAppearance(uint64_t direction, GFRect arrowBounds) {
    UXView* panel = view();
    const GFRect b = panel->bounds();
    _clipView->setFrame(b);
    if (UXView* content = contentView()) {
        const GFEdgeInsets in = _theme->popoverContentInsets();
        const GFSize cs = content->bounds().size;
        // Setting the centre moves the content without changing its size: with a left inset of 10
        // and a width of 300, the centre is at 160 and the left edge at 10.
        content->setCenter({in.left + cs.width / 2, in.top + cs.height / 2});
    }
    Ref<RVDBezierPath> outer =
        outlinePathForBounds_cornerRadius_arrowDirection_arrowBounds(b, _theme->popoverCornerRadius(), direction, arrowBounds);
    // The inner path is the panel's bounds less the fade insets, a plain rectangle without corners
    // or arrow.
    Ref<RVDBezierPath> inner = RVDBezierPath::bezierPathWithRect(GFEdgeInsetsInsetRect(b, _theme->popoverFadeInsets()));
    _clipView->updateClipWithOuterPath_innerPath_fadeSizes(outer.get(), inner.get(), _theme->popoverFadeSizes());
    updateBackground();
    updateStroke(direction, arrowBounds);
}

// Makes a new background view each time and drops the old one. It reaches past the panel by the
// arrow's height, rounded up, on every side, so whichever way the arrow points there is colour
// behind it; the outer clip cuts the rest away.
void RVWPopoverController::updateBackground() {
    if (_backgroundView) _backgroundView->removeFromSuperview();
    const double g = std::ceil(float(13 * scale()));
    _backgroundView = UXView::make(GFRectInset(view()->bounds(), -g, -g));
    RVUColor* colour = _theme->popoverBackgroundColor();
    _backgroundView->setBackgroundColor(colour ? colour->UXColor() : nullptr);
    if (_theme->popoverHasGradientBackground() && colour) {
        // The gradient layer takes over, so the plain colour is cleared and cannot show through a
        // translucent gradient.
        _backgroundView->setBackgroundColor(nullptr);
        const GFRect bb = _backgroundView->bounds();
        Ref<RVDNoDefaultImplicitActionGradientLayer> gradient = RVDNoDefaultImplicitActionGradientLayer::make();
        gradient->setFrame(bb);
        gradient->setColors(OBValue(OBArray{OBValue(Ref<OBObject>(gradientTopColor(*colour->gfColor()))),
                                            OBValue(Ref<OBObject>(colour->gfColor()))}));
        // Gradient points are fractions of the layer's height. For a panel 100 high at scale 1 the
        // layer is 126 high, so the blend runs from 13 / 126 to 113 / 126, which is the panel
        // itself; the arrow's margin keeps the end colours.
        gradient->setStartPoint({0.5, g / bb.size.height});
        gradient->setEndPoint({0.5, (bb.size.height - g) / bb.size.height});
        _backgroundView->layer()->addSublayer(gradient.get());
    }
    _clipView->addBackgroundView(_backgroundView.get());
}

// Keeps a single stroke layer and updates it on later calls. If the theme has no stroke to draw,
// the layer is removed and forgotten.
void RVWPopoverController::updateStroke(uint64_t direction, GFRect arrowBounds) {
    if (!_theme->strokeRenders()) {
        if (_strokeLayer) _strokeLayer->removeFromSuperlayer();
        _strokeLayer = nullptr;
        return;
    }
    RVDStroke* stroke = _theme->popoverStroke();
    // Compares the exact class name, so a subclass of RVDStroke is reported and not drawn. A shape
    // layer gets just a path, a colour and a line width here.
    if (obClassNameOf(stroke) != "RVDStroke") {
        RVU_ASSERT_FAILURE("-[RVWPopoverController p_updateStroke]", "popover doesn't support strokes that can't apply to shape layers");
        return;
    }
    if (!_strokeLayer) {
        _strokeLayer = RVDNoDefaultImplicitActionShapeLayer::make();
        // Without this the shape layer would fill the outline and cover the content beneath it.
        _strokeLayer->setFillColor(nullptr);
        view()->layer()->addSublayer(_strokeLayer.get());
    }
    // The outline laid on whole pixels for a line of at most one point, as at view scale 1.
    const double w = std::min(stroke->width(), 1.0);
    // A line is drawn half on either side of its path. With a width of 1 the inset is 0.5 and the
    // line covers the panel's outermost point; with a width of 3 the inset is still 0.5, so the
    // line runs from 1 point outside to 2 inside.
    const GFRect aliased = GFRectInset(view()->bounds(), w / 2, w / 2);
    _strokeLayer->setFrame(view()->bounds());
    _strokeLayer->setPath(
        outlinePathForBounds_cornerRadius_arrowDirection_arrowBounds(aliased, _theme->popoverCornerRadius(), direction, arrowBounds)->gfPath());
    _strokeLayer->setStrokeColor(stroke->color() ? stroke->color()->gfColor() : nullptr);
    _strokeLayer->setLineWidth(stroke->width());
}

// The button's centre lies 5 points in from the panel's top left corner. With a side of 35 it
// reaches from 12.5 points outside the panel to 22.5 inside.
void RVWPopoverController::addCloseButton() {
    _closeButton = UXButton::buttonWithType(UXButtonTypeCustom);
    _closeButton->setImage_forState(closeBoxImage("closebox-black_N"), UXControlStateNormal);
    _closeButton->setImage_forState(closeBoxImage("closebox-black_P"), UXControlStateHighlighted);
    _closeButton->addTarget_action_forControlEvents(this, obSel("handleClose"), UXControlEventTouchUpInside);
    _closeButton->setFrame({{0, 0}, {kCloseBoxSide, kCloseBoxSide}});
    const GFPoint corner = view()->frame().origin;
    _closeButton->setCenter({corner.x + 5, corner.y + 5});
    // Drawn above the panel it closes, as it is hit above it.
    _closeButton->layer()->setZPosition(view()->layer()->zPosition());
}

// --- Fades and dismissal --------------------------------------------------------------------------

// Fades may overlap (a dismissal during the fade in): each takes and gives back its own hold on
// touches; the controller and the rasterizing last until the last one ends.
void RVWPopoverController::prepareFade() {
    // The first fade takes a hold on the controller, so it outlives its owner's release until the
    // fades are done. It also keeps the layer, because a dismissal drops the view before p_didFade
    // switches rasterizing off.
    if (_fades++ == 0) {
        _fadeHold = Ref<RVWPopoverController>(this);
        _fadingLayer = Ref<UXLayer>(view()->layer());
        _fadingLayer->setRasterizationScale(RVUScreenScale());
        _fadingLayer->setShouldRasterize(true);
    }
    beginIgnoringInteractionEvents();
}

void RVWPopoverController::p_didFade() { obSend<void>(this, OB_SEL("p_didFade")); }

void RVWPopoverController::impl_p_didFade() {
    // Guards the balance: a call with no fade running must not give back a hold on touches that
    // was not taken.
    if (_fades == 0) return;
    endIgnoringInteractionEvents();
    // With a dismissal started during the fade in, the count is 2. The first end gives back one
    // hold on touches and stops here; the second also ends the rasterizing.
    if (--_fades > 0) return;
    if (_fadingLayer) _fadingLayer->setShouldRasterize(false);
    _fadingLayer = nullptr;
    Ref<RVWPopoverController> last = std::move(_fadeHold);  // may be the last hold: it goes at the end
}

// Without animation the duration is 0 but the path is the same, so the completion still balances
// prepareFade.
void RVWPopoverController::fadeIn(bool animated) {
    prepareFade();
    view()->setAlpha(0);
    if (_closeButton) _closeButton->setAlpha(0);
    // The blocks hold the controller weakly; _fadeHold keeps it alive while they are due to run.
    Weak<RVWPopoverController> weak(this);
    UXView::animateWithDuration_animations_completion(
        animated ? kFadeDuration : 0,
        [weak] {
            if (Ref<RVWPopoverController> self = weak.lock()) {
                self->view()->setAlpha(1);
                if (self->_closeButton) self->_closeButton->setAlpha(1);
                if (self->_scrimView) self->_scrimView->setAlpha(0.5);
            }
        },
        [weak](bool) {
            if (Ref<RVWPopoverController> self = weak.lock()) self->p_didFade();
        });
}

void RVWPopoverController::dismissPopoverAnimated(bool animated) {
    obSend<void>(this, OB_SEL("dismissPopoverAnimated:"), animated);
}

// Tells the delegate, takes off the recognizer, fades out, then removes the views in the
// completion. A second call during the fade is reported and changes nothing.
void RVWPopoverController::impl_dismissPopoverAnimated(bool animated) {
    if (_isDismissing) {
        RVU_ASSERT_FAILURE("-[RVWPopoverController dismissPopoverAnimated:]", "Dismissed the RVWPopoverController more than once.");
        return;
    }
    _isDismissing = true;
    // Comes before the delegate call, because a delegate may let go of the controller there and
    // the fade's hold then keeps it alive.
    prepareFade();
    if (auto d = _delegate.lock()) d->popoverControllerWillDismiss(this);
    // Removed at once, not after the fade, so that another touch cannot start a second dismissal.
    // Clearing it also meets the check in the destructor.
    if (_dismissGR) {
        if (UXView* v = _dismissGR->view()) v->removeGestureRecognizer(_dismissGR.get());
        _dismissGR = nullptr;
    }
    Weak<RVWPopoverController> weak(this);
    UXView::animateWithDuration_animations_completion(
        animated ? kFadeDuration : 0,
        [weak] {
            if (Ref<RVWPopoverController> self = weak.lock()) {
                self->view()->setAlpha(0);
                if (self->_scrimView) self->_scrimView->setAlpha(0);
                if (self->_closeButton) self->_closeButton->setAlpha(0);
            }
        },
        [weak](bool) {
            Ref<RVWPopoverController> self = weak.lock();
            if (!self) return;
            UXView* panel = self->view();
            // The alpha goes back to 1, so the panel view is not left transparent for anyone who
            // still holds it.
            panel->setAlpha(1);
            panel->removeFromSuperview();
            // The panel pointer must not be used after this, as the controller's hold on the view
            // is gone.
            self->setView(nullptr);
            if (self->_scrimView) self->_scrimView->removeFromSuperview();
            if (self->_closeButton) self->_closeButton->removeFromSuperview();
            self->_scrimView = nullptr;
            self->_closeButton = nullptr;
            self->_isDismissing = false;
            // Comes last because it may drop the controller's hold on itself; self keeps the
            // object valid to the end of the block.
            self->p_didFade();
        });
}

RVUColor* RVWPopoverController::backgroundColor() const { return _backgroundColor.lock().get(); }
// Held weakly, like the stroke below, so the caller has to keep the colour alive; afterwards the
// getter returns null. updateBackground takes its colour from the theme, not from here.
void RVWPopoverController::setBackgroundColor(RVUColor* color) { _backgroundColor = Weak<RVUColor>(color); }
RVDStroke* RVWPopoverController::stroke() const { return _stroke.lock().get(); }
void RVWPopoverController::setStroke(RVDStroke* stroke) { _stroke = Weak<RVDStroke>(stroke); }

// isViewLoaded is asked before view(), since view() would load a view just to find it is not on
// screen. A pop-over that is fading out counts as not visible.
bool RVWPopoverController::isPopoverVisible() { return !_isDismissing && isViewLoaded() && view()->superview(); }

// A visible pop-over is to be dismissed, except in phone mode during a rotation. One that is not
// visible gives false.
bool RVWPopoverController::shouldDismissWhileRotating(bool rotating) {
    if (!isPopoverVisible()) return false;
    return !rotating || !isPhoneMode();
}

// --- Recognizers ----------------------------------------------------------------------------------

bool RVWPopoverController::isPassThrough(const UXGestureRecognizer* recognizer) const {
    return std::any_of(_passThrough.begin(), _passThrough.end(),
                       [&](const Ref<UXGestureRecognizer>& r) { return r.get() == recognizer; });
}

// For the dismiss recognizer, a touch on the panel or the close button is refused, so using the
// content does not close the pop-over. Each test converts the touch into that view's own
// coordinates. Other recognizers get their touches unfiltered.
bool RVWPopoverController::gestureRecognizer_shouldReceiveTouch(UXGestureRecognizer* recognizer, UXTouch* touch) {
    if (recognizer == _doubleTapGR.get()) return true;
    if (recognizer != _dismissGR.get() || !touch) return true;
    UXView* panel = view();
    if (panel->pointInside_withEvent(touch->locationInView(panel), nullptr)) return false;
    return !(_closeButton && _closeButton->pointInside_withEvent(touch->locationInView(_closeButton.get()), nullptr));
}

bool RVWPopoverController::gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(UXGestureRecognizer* recognizer,
                                                                                              UXGestureRecognizer* other) {
    // A pass-through recognizer may work alongside unless the delegate asks to ignore it. That
    // delegate method is optional, so it is looked for before it is called; without it the answer
    // is true.
    if (isPassThrough(other)) {
        auto d = _delegate.lock();
        const OBSel ignore = obSel("popoverController:shouldIgnorePassThroughGestureRecognizer:");
        return !(d && obRespondsToSelector(d.object.get(), ignore) &&
                 d->popoverController_shouldIgnorePassThroughGestureRecognizer(this, other));
    }
    // Otherwise the pop-over's own two recognizers work alongside others, and the rest do not.
    return recognizer == _doubleTapGR.get() || recognizer == _dismissGR.get();
}

void RVWPopoverController::handleDismissGesture(UXGestureRecognizer* recognizer) {
    const UXGestureRecognizerState state = recognizer->state();
    // Other states, such as began or cancelled, leave the pop-over open.
    if (state == UXGestureRecognizerStateEnded || state == UXGestureRecognizerStateChanged) dismissPopoverAnimated(true);
}

void RVWPopoverController::handleDoubleTap(UXGestureRecognizer*) {
    // Modes 0 and 1 are swapped by the subtraction below; with another mode a double tap does
    // nothing.
    if (_displayMode != 0 && _displayMode != 1) return;
    _displayMode = 1 - _displayMode;
    // The canvas follows the mode it is told, as at presentation.
    OBObject* provider = _contentProvider.get();
    if (obConformsToProtocol(provider, "RVWPopoverControllerDisplayDelegate"))
        obSend<void>(provider, obSel("displayModeDidChange:"), _displayMode);
}

// --- Registration ---------------------------------------------------------------------------------

void RVWPopoverController::obRegister(OBRegistry& r) {
    using C = RVWPopoverController;
    // Declares the selectors that the code above asks for by name, with their signatures. A name
    // or type changed here has to be changed at those calls too.
    r.protocol("RVWPopoverControllerContentProvider")
        .required<void()>("teardown")
        .required<OBObject*()>("popupInfo")
        .required<UXView*()>("popoverContentView")
        .required<RVWPopoverTheme*()>("popoverTheme")
        .required<OBObject*()>("popoverContentController")
        .required<double()>("scale");
    // The second method is optional, which is why the recognizer code checks for it first.
    r.protocol("RVWPopoverControllerDelegate")
        .required<void(OBObject*)>("popoverControllerWillDismiss:")
        .optional<bool(OBObject*, UXGestureRecognizer*)>("popoverController:shouldIgnorePassThroughGestureRecognizer:");
    r.protocol("RVWPopoverControllerDisplayDelegate")
        .required<void(int64_t)>("displayModeDidChange:")
        .required<GFSize()>("unscaledContentSizeForFillScreen")
        .required<void()>("disableCanvasInteraction");
    r.protocol("RVWPopUpInfo")
        .required<void(RVUColor*)>("updateBackgroundColor:")
        .required<OBObject*()>("frameViewSettings")
        .required<RVWPopoverTheme*()>("popoverTheme");
    r.protocol("RVWPopUpOwner").required<OBObject*()>("popUpInfo");
    // The pop-up content's settings.
    r.protocol("RVWFrameViewSettings")
        .required<std::vector<Ref<RVDInfo>>()>("frameCanvasInfos")
        .required<GFSize()>("frameCanvasSize")
        .required<GFEdgeInsets()>("frameCanvasContentInsets")
        .required<GFSize()>("frameViewSize");
    // Dispatched entries name the impl_ methods. The public present, dismiss and p_didFade methods
    // send these selectors, so each string must match the one sent. The gesture and button
    // handlers are exposed because recognizers and the button are given them by selector.
    r.def<C, UXViewController>("RVWPopoverController")
        .adopts("UXGestureRecognizerDelegate")
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("presentPopoverFromRect:inView:viewBounds:permittedArrowDirections:displayMode:animated:",
                    &C::impl_presentPopover)
        .dispatched("dismissPopoverAnimated:", &C::impl_dismissPopoverAnimated)
        .exposed("handleClose", &C::handleClose)
        .dispatched("p_didFade", &C::impl_p_didFade)
        .exposed("p_handleDismissGesture:", &C::handleDismissGesture)
        .exposed("p_handleDoubleTap:", &C::handleDoubleTap)
        .exposed("isPopoverVisible", &C::isPopoverVisible)
        .exposed("shouldDismissWhileRotating:", &C::shouldDismissWhileRotating)
        .exposed("popUpInfo", &C::popUpInfo)
        .exposed("contentProvider", &C::contentProvider)
        .property("delegate", &C::delegate, &C::setDelegate)
        .property("hasGradientBackground", &C::hasGradientBackground, &C::setHasGradientBackground)
        .property("displayMode", &C::displayMode, &C::setDisplayMode)
        .property("isDismissing", &C::isDismissing, &C::setIsDismissing)
        .property("cornerRadius", &C::cornerRadius, &C::setCornerRadius)
        .property("contentInsets", &C::contentInsets, &C::setContentInsets)
        .property("fadeInsets", &C::fadeInsets, &C::setFadeInsets)
        .property("fadeSizes", &C::fadeSizes, &C::setFadeSizes)
        .exposed("gestureRecognizer:shouldReceiveTouch:", &C::gestureRecognizer_shouldReceiveTouch)
        .exposed("gestureRecognizer:shouldRecognizeSimultaneouslyWithGestureRecognizer:",
                 &C::gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer);
}
