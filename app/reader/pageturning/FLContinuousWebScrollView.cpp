/*
 * Splits scrolling along one axis between the web views' own scrollers and the long strip that
 * holds them. A new outer offset is only a request until layout runs: layout asks the web views,
 * in container order, how much of the movement they take, writes their inner offsets, leaves the
 * rest to the strip, shifts everything back if the strip has drifted too far, and then tells the
 * delegate. Snapping reuses the same offset calculation and rounds its result. The container sits
 * at the strip's origin, so the wrappers' positions compare directly with the strip's offset.
 */
#include "FLContinuousWebScrollView.h"

#include "FLScrollAxis.h"

#include "platform/core/OBRuntime.h"
#include "platform/web/view/UXWebView.h"
#include "platform/web/view/WebView.h"

#include <cmath>

OB_REGISTERS(FLContinuousWebScrollView);

using namespace flscrollaxis;

Ref<FLContinuousWebScrollView> FLContinuousWebScrollView::makeWithFrame_orientation(GFRect frame, int64_t orientation) {
    Ref<FLContinuousWebScrollView> view = adopt(new FLContinuousWebScrollView());
    view->initWithFrame_orientation(frame, orientation);
    return view;
}

void FLContinuousWebScrollView::initWithFrame_orientation(GFRect frame, int64_t orientation) {
    // Any value but horizontal becomes vertical. It is stored before the base initialiser so that
    // a frame set during it would already size the strip along the right axis.
    _orientation = orientation == OrientationHorizontal ? OrientationHorizontal : OrientationVertical;
    initWithFrame(frame);
    setAlwaysBounceVertical(isVertical());
    setAlwaysBounceHorizontal(!isVertical());
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    setContentInsetAdjustmentBehavior(UXScrollViewContentInsetAdjustmentNever);
    _containerView = UXView::make();
    _containerView->setUserInteractionEnabled(true);
    _containerView->setAutoresizingMask(isVertical() ? UXViewAutoresizingFlexibleWidth : UXViewAutoresizingFlexibleHeight);
    addSubview(_containerView.get());
    resetContentSize();
}

void FLContinuousWebScrollView::resetContentSize() {
    const GFSize size = isVertical() ? GFSize{frame().size.width, stripLength} : GFSize{stripLength, frame().size.height};
    setContentSize(size);
    // The frame can be set before the container exists; then the content size alone changes.
    if (_containerView) _containerView->setFrame({{0, 0}, size});
}

void FLContinuousWebScrollView::impl_setFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXScrollView>(), OB_SEL("setFrame:"), frame);
    resetContentSize();
}

// Wrappers that have no page or web view yet are passed over. The pointers are not retained, so
// they hold only as long as the view tree keeps the views.
std::vector<UXWebView*> FLContinuousWebScrollView::webViews() const {
    std::vector<UXWebView*> views;
    if (!_containerView) return views;
    for (const Ref<UXView>& wrapper : _containerView->subviews()) {
        if (wrapper->subviews().empty()) continue;
        UXView* page = wrapper->subviews().back().get();
        if (page->subviews().empty()) continue;
        if (auto* web = dynamic_cast<UXWebView*>(page->subviews().front().get())) views.push_back(web);
    }
    return views;
}

GFPoint FLContinuousWebScrollView::_offsetForWebview_fromOffset_absorbed(UXWebView* webView, GFPoint outer,
                                                                        GFFloat* absorbed) const {
    if (absorbed) *absorbed = 0;
    // Nothing is absorbed here, so _scrollWebViews does not use the zero offset.
    if (!webView || !webView->scroller()) return {};
    const bool v = isVertical();
    UXScrollView* inner = webView->scroller();
    GFPoint o = inner->contentOffset();
    const GFRect r = webView->convertRect_toView(webView->bounds(), this);
    // Negative when the content is shorter than the view; with the inner offset at 0 neither
    // branch applies then, and the strip takes all the movement.
    const GFFloat max = along(inner->contentSize(), v) - along(inner->bounds().size, v);
    const GFFloat p = along(outer, v), start = minAlong(r, v), at = along(o, v);
    // With start 4700, inner offset 0 and max 1200, an outer offset of 5000 gives e = 300: the
    // inner offset becomes 300 and absorbed is -300, which puts the strip back at 4700. At exactly
    // the start neither branch applies, so a second pass takes nothing more.
    GFFloat e = 0;
    if (at < max && p > start) {
        // The web view's start has passed the viewport's while it has more to show: it scrolls instead.
        e = std::min(p - start, max - at);
        if (absorbed) *absorbed = -e;
    } else if (at > 0 && p < start) {
        // Back over a web view not at its start: it scrolls back first.
        e = -std::min(start - p, at);
        if (absorbed) *absorbed = -e;
    }
    return withAlong(o, at + e, v);
}

GFPoint FLContinuousWebScrollView::_scrollWebViews() {
    // The web views are all measured against the offset as it was on entry, and their shares are
    // summed. The strip's own offset is left for the caller to set.
    const GFPoint outer = contentOffset();
    GFFloat total = 0;
    for (UXWebView* web : webViews()) {
        GFFloat absorbed = 0;
        const GFPoint inner = _offsetForWebview_fromOffset_absorbed(web, outer, &absorbed);
        if (absorbed != 0) web->scroller()->setContentOffset(inner);
        total += absorbed;
    }
    return withAlong(outer, along(outer, isVertical()) + total, isVertical());
}

void FLContinuousWebScrollView::_recenterIfNecessary() {
    const bool v = isVertical();
    const GFFloat length = along(contentSize(), v);
    const GFFloat centre = (length - along(bounds().size, v)) * 0.5;
    const GFFloat at = along(contentOffset(), v);
    // For a 600 point viewport the centre is 4700, so the strip may stray 2500 either way, between
    // 2200 and 7200, before it is moved.
    if (std::fabs(at - centre) <= length * 0.25) return;
    const GFFloat d = centre - at;
    for (const Ref<UXView>& sub : _containerView->subviews()) {
        const GFPoint c = sub->center();
        sub->setCenter(withAlong(c, along(c, v) + d, v));
    }
    // The book's ends move with the pages; an open end stays open.
    GFEdgeInsets insets = contentInset();
    // A shift by d moves the lowest offset, which is minus the start inset, and the highest, which
    // grows with the end inset; hence the opposite signs. With d = -2600 an end inset of -3000
    // becomes -5600. Zero marks an open end.
    GFFloat& startInset = v ? insets.top : insets.left;
    GFFloat& endInset = v ? insets.bottom : insets.right;
    if (startInset != 0) startInset -= d;
    if (endInset != 0) endInset += d;
    setContentInset(insets);
    setContentOffset(withAlong({0, 0}, centre, v));
}

void FLContinuousWebScrollView::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXScrollView>(), OB_SEL("layoutSubviews"));
    // The web views take their share before the drift is judged; the other way round, movement
    // they are about to absorb would count as drift. The delegate comes last so that it sees
    // settled offsets.
    setContentOffset(_scrollWebViews());
    _recenterIfNecessary();
    tellDelegateDidLayout();
}

// Called after a layout and again when a snap ends, since snapping moves the inner scrollers and
// not the strip.
void FLContinuousWebScrollView::tellDelegateDidLayout() {
    static const OBSel sel = obSel("continuousWebScrollViewDidLayout:");
    OBObject* d = delegateObject();
    if (d && obRespondsToSelector(d, sel)) obSend<void>(d, sel, this);
}

// Visibility is judged by intersection with the viewport, so a second web view showing even partly
// gives false, as does none at all.
bool FLContinuousWebScrollView::needsToSnapToPage() const {
    const GFRect viewport = bounds();
    UXWebView* only = nullptr;
    for (UXWebView* web : webViews()) {
        if (!GFRectIntersectsRect(web->convertRect_toView(web->bounds(), this), viewport)) continue;
        if (only) return false;
        only = web;
    }
    return only && only->browserView() && only->browserView()->paginationMode() != 0;
}

void FLContinuousWebScrollView::snapToPage() {
    const bool v = isVertical();
    std::vector<std::pair<Ref<UXScrollView>, GFPoint>> targets;
    for (UXWebView* web : webViews()) {
        const GFPoint inner = _offsetForWebview_fromOffset_absorbed(web, contentOffset(), nullptr);
        const GFFloat page = along(web->bounds().size, v);
        // A web view with no extent yet has no pages to round to, and would divide by zero below.
        if (!(page > 0)) continue;
        // Rounds to the nearest page, halves going on: with 600 point pages, 700 goes to 600 and
        // 900 to 1200. The scroller is retained so that it outlives the animation block.
        targets.emplace_back(Ref(web->scroller()), withAlong(inner, std::floor(along(inner, v) / page + 0.5) * page, v));
    }
    // Held weakly so that a running animation does not keep the strip alive; if it has gone,
    // nobody is told.
    Weak<FLContinuousWebScrollView> weak(this);
    UXView::animateWithDuration_animations_completion(
        snapSeconds,
        [targets] {
            for (const auto& [scroller, offset] : targets) scroller->setContentOffset(offset);
        },
        [weak](bool) {
            if (Ref<FLContinuousWebScrollView> self = weak.lock()) self->tellDelegateDidLayout();
        });
}

void FLContinuousWebScrollView::obRegister(OBRegistry& r) {
    using C = FLContinuousWebScrollView;
    // The two dispatched selectors lead to the impl_ methods, which run the superclass's version
    // first and then add the strip's work.
    r.def<C, UXScrollView>("FLContinuousWebScrollView")
        .exposed("initWithFrame:orientation:", &C::initWithFrame_orientation)
        .exposed("orientation", &C::orientation)
        .exposed("containerView", &C::containerView)
        .exposed("needsToSnapToPage", &C::needsToSnapToPage)
        .exposed("snapToPage", &C::snapToPage)
        .exposed("_recenterIfNecessary", &C::_recenterIfNecessary)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews)
        .dispatched("setFrame:", &C::impl_setFrame);
    r.protocol("FLContinuousWebScrollViewDelegate")
        .required<void(FLContinuousWebScrollView*)>("continuousWebScrollViewDidLayout:");
}
