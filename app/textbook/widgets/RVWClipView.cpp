/*
 * Shows content through two nested views with a mask each. The outer view holds the backgrounds
 * and the inner view, and is cut to a hard-edged path; the inner view holds the content and is cut
 * to a second path that fades out at top and bottom. A mask exists only while its view has a path
 * and something to clip. Changes of size, path, fade or inset go through resetMasks, which drops
 * both masks first, while adding a view goes through rebuildMasks, which keeps a mask already in
 * place.
 */
#include "RVWClipView.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFGradient.h"
#include "platform/draw/GFImage.h"
#include "platform/draw/GFPath.h"
#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXShapeLayer.h"

#include <cmath>

OB_REGISTERS(RVWClipView);

namespace {
// The inner mask: opaque where the content shows, running to clear over the fades at top and bottom.
Ref<GFImage> fadeMaskImage(GFSize size, const RVDBezierPath& path, GFEdgeInsets fades, double verticalInset) {
    // Written as a negated test so that NaN sizes are turned away along with those under one unit.
    if (!(size.width >= 1 && size.height >= 1)) return nullptr;
    Ref<GFContext> c = GFContext::makeBitmap(size, 1);
    if (!c) return nullptr;
    // Moves both edges in by the average fade plus the extra inset. For a path from 0 to 100 with
    // fades of 10 and no inset, v is 10 and the band runs 10 to 90: the top fades in over 10 to
    // 20, the middle is solid from 20 to 80, and the bottom fades out over 80 to 90.
    const double v = (fades.top + fades.bottom) / 2 + verticalInset;
    const GFRect band = RVDRoundedRectForMainScreen(GFRectInset(path.bounds(), 0, v));
    // Clipping comes before any drawing, so the full-width fill below still keeps the path's
    // outline.
    c->addPath(*path.gfPath());
    c->clip();
    const Ref<GFGradient> fade = GFGradient::makeWithColors({GFColor::clear(), GFColor::black()});
    const double top = GFRectGetMinY(band), bottom = GFRectGetMaxY(band);
    if (fades.top > 0) c->drawLinearGradient(*fade, {0, top}, {0, top + fades.top}, 0);
    if (fades.bottom > 0) c->drawLinearGradient(*fade, {0, bottom}, {0, bottom - fades.bottom}, 0);
    c->setFillColor(GFColor::black());
    // Fades can be taller than the band: a 30-high path with fades of 10 leaves a band of 10 to
    // 20, so the solid part would be -10 high and is held at 0.
    c->fillRect({{0, top + fades.top}, {size.width, std::max(0.0, bottom - fades.bottom - (top + fades.top))}});
    return c->makeImage();
}
}  // namespace

RVWClipView::RVWClipView() = default;
RVWClipView::~RVWClipView() = default;

Ref<RVWClipView> RVWClipView::make(GFRect frame) { return makeWithFrame<RVWClipView>(frame); }

void RVWClipView::impl_initWithFrame(GFRect frame) {
    // The base goes first because bounds() below depends on the frame it sets.
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("initWithFrame:"), frame);
    _outerClipView = UXView::make(bounds());
    _innerClipView = UXView::make(bounds());
    _outerClipView->addSubview(_innerClipView.get());
    addSubview(_outerClipView.get());
}

void RVWClipView::impl_setFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("setFrame:"), frame);
    // Sizes come before masks, since rebuildMasks reads the clip views' bounds; the other way
    // round the masks would keep the old size.
    layOutClipViews();
    resetMasks();
}

void RVWClipView::impl_setBounds(GFRect b) {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("setBounds:"), b);
    layOutClipViews();
    resetMasks();
}

void RVWClipView::layOutClipViews() {
    // The null checks cover a frame or bounds change that arrives before initWithFrame: has made
    // the two views.
    if (_outerClipView) _outerClipView->setFrame(bounds());
    if (_innerClipView) _innerClipView->setFrame(bounds());
}

void RVWClipView::setMaskGroupVerticalInset(double inset) {
    _maskGroupVerticalInset = inset;
    resetMasks();
}

// Two subviews, because the inner view is always one of them: with no background there is nothing
// for the outer mask to cut.
bool RVWClipView::needOuterMask() const { return _outerClipView && _outerClipView->subviews().size() >= 2 && _outerPath; }
bool RVWClipView::needInnerMask() const { return _innerClipView && !_innerClipView->subviews().empty() && _innerPath; }

void RVWClipView::updateClipWithOuterPath_innerPath_fadeSizes(RVDBezierPath* outer, RVDBezierPath* inner, GFEdgeInsets f) {
    _outerPath = Ref<RVDBezierPath>(outer);
    _innerPath = Ref<RVDBezierPath>(inner);
    // Fades are kept in whole units, so 2.5 becomes 3 and 2.4 becomes 2. Left and right are
    // stored, but the mask uses only top and bottom.
    _fadeSizes = {std::round(f.top), std::round(f.left), std::round(f.bottom), std::round(f.right)};
    resetMasks();
}

void RVWClipView::addBackgroundView(UXView* view) {
    if (!view || !_outerClipView) return;
    // Each background goes directly under the inner view, so it covers earlier backgrounds but
    // never the content.
    _outerClipView->insertSubview_belowSubview(view, _innerClipView.get());
    // The second subview may be what makes the outer mask necessary; the paths haven't changed, so
    // an existing mask can stay.
    rebuildMasks();
}

void RVWClipView::addContentView(UXView* view) {
    if (!view || !_innerClipView) return;
    _innerClipView->addSubview(view);
    rebuildMasks();
}

void RVWClipView::resetMasks() {
    // rebuildMasks leaves an existing mask alone, so without clearing both here a new path or size
    // would have no effect.
    if (_outerClipView) _outerClipView->layer()->setMask(nullptr);
    if (_innerClipView) _innerClipView->layer()->setMask(nullptr);
    rebuildMasks();
}

// Safe to call repeatedly: it removes a mask no longer needed, creates one that is lacking and
// otherwise changes nothing.
void RVWClipView::rebuildMasks() {
    if (!_outerClipView || !_innerClipView) return;
    UXLayer* outer = _outerClipView->layer();
    if (!needOuterMask()) outer->setMask(nullptr);
    else if (!outer->mask()) {
        Ref<UXShapeLayer> mask = UXShapeLayer::make();
        mask->setFrame(_outerClipView->bounds());
        mask->setPath(_outerPath->gfPath());
        outer->setMask(mask);
    }
    UXLayer* inner = _innerClipView->layer();
    if (!needInnerMask()) inner->setMask(nullptr);
    else if (!inner->mask()) {
        const GFRect b = _innerClipView->bounds();
        Ref<UXLayer> mask = UXLayer::make();
        mask->setFrame(b);
        // The fades need varying opacity, which a path can't give, so this mask is a bitmap where
        // the outer one is a shape. Path, fades and inset are baked into it, hence
        // setMaskGroupVerticalInset has to reset.
        mask->setContents(fadeMaskImage(b.size, *_innerPath, _fadeSizes, _maskGroupVerticalInset));
        inner->setMask(mask);
    }
}

void RVWClipView::obRegister(OBRegistry& r) {
    using C = RVWClipView;
    // The frame and bounds setters are dispatched so that changes made through the base class also
    // lay out the clip views and renew the masks.
    r.def<C, UXView>("RVWClipView")
        .dispatched("initWithFrame:", &C::impl_initWithFrame)
        .dispatched("setFrame:", &C::impl_setFrame)
        .dispatched("setBounds:", &C::impl_setBounds)
        .exposed("updateClipWithOuterPath:innerPath:fadeSizes:", &C::updateClipWithOuterPath_innerPath_fadeSizes)
        .exposed("addBackgroundView:", &C::addBackgroundView)
        .exposed("addContentView:", &C::addContentView)
        .exposed("outerClipView", &C::outerClipView)
        .exposed("innerClipView", &C::innerClipView)
        .exposed("needOuterMask", &C::needOuterMask)
        .exposed("needInnerMask", &C::needInnerMask)
        .property("maskGroupVerticalInset", &C::maskGroupVerticalInset, &C::setMaskGroupVerticalInset);
}
