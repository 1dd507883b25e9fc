/*
 * Each operation wraps every page the enumerator hands over in a PageView and applies one step to
 * it: pick an opacity, put it on the page's layers as an animation, and set the page's visible
 * mark. The layers' own opacity is not written here, so taking an animation away is enough to
 * bring a page back. Fades share one animation key, which lets a later operation take over from an
 * earlier one without clean-up. The scroll-driven update goes from scroll position to displacement
 * to opacity, while the zoom goes from scale to opacity; both use the same easing curve.
 */
#include "HXPageViewDisplacement.h"

#include "app/textbook/documentview/HXOverscrollImageView.h"
#include "app/textbook/documentview/HXPageLayerAndSubviewHost.h"
#include "platform/core/OBRegistry.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXMediaTimingFunction.h"
#include "platform/ui/UXView.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXPageViewDisplacement);

namespace {

// Serves both as the animated key path and as the key the animation is stored under, so a new fade
// replaces the one already on the layer.
constexpr const char* kOpacityKey = "opacity";
constexpr const char* kDisplacementKey = "displacement";
// With this tolerance 0.995 counts as opaque and 0.98 does not.
constexpr double kOpaqueTolerance = 0.01;

// A page view's two layers and its visible mark: a page host's, or a neighbour chapter's picture standing in for one.
struct PageView {
    OBObject* page = nullptr;
    UXView* view = nullptr;
    UXView* border = nullptr;

    // An object of neither type, or null, leaves view null; valid() is then false and forEachPage
    // skips it.
    explicit PageView(OBObject* p) : page(p) {
        if (auto* host = dynamic_cast<HXPageLayerAndSubviewHost*>(p)) {
            view = host->view();
            border = host->borderView();
        } else if (auto* picture = dynamic_cast<HXOverscrollImageView*>(p)) {
            view = picture->view();
        }
    }
    bool valid() const { return view != nullptr; }
    // The static_cast relies on valid() having passed: a valid page that is no host can only be a
    // picture.
    GFRect canvasBoundsFrame() const {
        if (auto* host = dynamic_cast<HXPageLayerAndSubviewHost*>(page)) return host->canvasBoundsFrame();
        return static_cast<HXOverscrollImageView*>(page)->canvasBoundsFrame();
    }
    void setVisible(bool on) const {
        if (auto* host = dynamic_cast<HXPageLayerAndSubviewHost*>(page)) host->setVisible(on);
        else if (auto* picture = dynamic_cast<HXOverscrollImageView*>(page)) picture->setVisible(on);
    }
    // Visits the page's layer and, where there is one, the border's, so both fade together; a
    // picture has no border.
    template <class F>
    void eachLayer(F&& f) const {
        for (UXView* v : {view, border})
            if (v) f(v->layer());
    }
    void removeAnimations(const char* key) const {
        eachLayer([key](UXLayer* layer) { layer->removeAnimationForKey(key); });
    }
    // Touches the page's layer and not the border's, and needs a valid view.
    void setOpaque(bool on) const { view->layer()->setOpaque(on); }
    // A fade from what shows now (or from `from` when given) to the opacity, kept when it ends.
    void fade(float to, double duration, std::string_view fill, double delay = 0, const float* from = nullptr) const {
        eachLayer([&](UXLayer* layer) {
            Ref<UXBasicAnimation> a = UXBasicAnimation::animationWithKeyPath(kOpacityKey);
            Ref<UXLayer> shown = layer->presentationLayer();
            // Starting from the presentation layer keeps an interrupted fade from jumping: a page
            // caught at 0.4 on its way out goes back to 1 from 0.4. Each layer is read for itself,
            // and its own opacity stands in when nothing has been presented yet.
            a->setFromValue(from ? *from : (shown ? shown->opacity() : layer->opacity()));
            a->setToValue(to);
            a->setDuration(duration);
            a->setFillMode(std::string(fill));
            // Together with a forwards or both fill this keeps the end value on screen after the
            // duration; otherwise the layer would snap back to its own opacity.
            a->setRemovedOnCompletion(false);
            // Relative to now: 0 starts as it is added, a delay that much later.
            a->setBeginTime(delay > 0 ? layer->localTime() + delay : 0);
            layer->addAnimation_forKey(a.get(), kOpacityKey);
        });
    }
    // Start and end are equal, so the opacity takes effect at once and does not change; the
    // pointer to the parameter is read before fade returns.
    void hold(float opacity, double duration, std::string_view fill) const { fade(opacity, duration, fill, 0, &opacity); }
    // Back to the layer's own opacity, counted as seen.
    void show() const {
        removeAnimations(kOpacityKey);
        setVisible(true);
    }
    // Fully opaque pages need no fade; any other opacity is held and the page's content not counted as seen.
    void settle(double opacity, double holdDuration) const {
        // For example 0.995 ends in show(), which also drops any older fade, while 0.5 is held and
        // the page is marked unseen.
        if (std::fabs(opacity - 1) < kOpaqueTolerance) {
            show();
        } else {
            hold(float(opacity), holdDuration, UXFillModeBoth);
            setVisible(false);
        }
    }
};

// An empty enumerator does nothing. The block refers to step by reference, so the enumerator has
// to make its calls before it returns and must not keep the block.
void forEachPage(const HXPageViewEnumerator& enumerator, const std::function<void(const PageView&, int64_t)>& step) {
    if (!enumerator) return;
    enumerator([&](OBObject* page, int64_t index) {
        PageView view(page);
        if (view.valid()) step(view, index);
    });
}

}  // namespace

Ref<HXPageViewDisplacement> HXPageViewDisplacement::makeWithView_scrollView(UXView* view, UXView* scrollView) {
    Ref<HXPageViewDisplacement> made = make();
    made->_view = Ref<UXView>(view);
    made->_scrollView = Ref<UXView>(scrollView);
    return made;
}

// An argument that is not a UXView is stored as null. Without a scroll view the position reads as
// 0 and the depth as 0, so pages partly off the screen do not fade.
void HXPageViewDisplacement::initWithView_scrollView(OBObject* view, OBObject* scrollView) {
    _view = Ref<UXView>(dynamic_cast<UXView*>(view));
    _scrollView = Ref<UXView>(dynamic_cast<UXView*>(scrollView));
}

float HXPageViewDisplacement::easeInEaseOut(double t) {
    // Built on the first call and shared by later ones; t is clamped, so 1.3 gives the same as 1.
    static const Ref<UXMediaTimingFunction> curve = UXMediaTimingFunction::functionWithName(UXMediaTimingFunctionEaseInEaseOut);
    return float(curve->valueAtTime(float(std::clamp(t, 0.0, 1.0))));
}

double HXPageViewDisplacement::displacementForPage(double index, double position, uint64_t pagesShown) {
    // d is the page's distance from the position in pages, and c the largest distance that still
    // counts as on screen: 0.5 for one page shown, 1.5 for two.
    const double shown = double(pagesShown), d = index - position, c = shown - 0.5;
    // A page may be half off before it starts to fade: at position 0.5 pages 0 and 1 both give 0.
    if (d >= -0.5 && d <= c) return 0;
    // The remaining half page is stretched over the whole range, so the value meets 0 and -1
    // without a step: d = -0.75 gives -0.5. On the right, with one page shown, d = 0.8 gives 2 *
    // (0.8 - 0.5) = 0.6.
    if (d > -1 && d < -0.5) return 2 * (d + 0.5);
    if (d <= -1) return -1;
    if (d < shown) return 2 * (d - c);
    return 1;
}

double HXPageViewDisplacement::opacityForDisplacement(double x, double depth) {
    // Tested before depth comes in, so a page wholly off is transparent even when depth is 0.
    if (std::fabs(x) >= 1) return 0;
    if (x == 0) return 1;
    // Depth 0 cancels the fade, leaving 1; with depth 1 a displacement of 0.5 gives 0.5.
    return 1 - depth * easeInEaseOut(std::fabs(x));
}

double HXPageViewDisplacement::zoomOpacity(double minScale, double maxScale, double currentScale) {
    // A NaN bound makes span NaN, which fails the span > 0 test below and so falls under the same
    // rule as an empty range. In a range of 1 to 2, scale 1 gives 0, 1.5 gives 0.5, and 2 or more
    // gives 1.
    const double span = maxScale - minScale;
    // An empty or unknown range counts as zoomed all the way in.
    const double t = span > 0 && std::isfinite(currentScale) ? std::clamp((currentScale - minScale) / span, 0.0, 1.0) : 1.0;
    return easeInEaseOut(t);
}

double HXPageViewDisplacement::p_scrollPosition() const {
    if (!_scrollView) return 0;
    const GFRect b = _scrollView->bounds();
    // Stands in for a zero width to avoid dividing by zero.
    const double w = b.size.width == 0 ? 1 : b.size.width;
    // The bounds' width holds all the pages shown, hence the factor: two pages in a width of 720,
    // scrolled to 360, give 2 * 360 / 720 = 1.
    return double(_numberOfPagesShown) * GFRectGetMinX(b) / w;
}

double HXPageViewDisplacement::p_depthFactor() const {
    if (!_view || !_scrollView) return 0;
    const GFRect inView = _scrollView->convertRect_toView(_scrollView->bounds(), _view.get());
    const GFRect own = _view->bounds();
    // Clamping at 0 keeps a scroll view that overhangs one side from cancelling a gap on the
    // other.
    const double left = std::clamp(GFRectGetMinX(inView) - GFRectGetMinX(own), 0.0, kMaximumGap);
    const double right = std::clamp(GFRectGetMaxX(own) - GFRectGetMaxX(inView), 0.0, kMaximumGap);
    // Only the presence of a gap counts, not its size: a scroll view inset by 20 on each side
    // gives 1, one that covers the view gives 0.
    return left + right > 0 ? 1 : 0;
}

void HXPageViewDisplacement::prepareToZoomWithEnumerator(HXPageViewEnumerator enumerator) {
    forEachPage(enumerator, [](const PageView& p, int64_t) { p.removeAnimations(kDisplacementKey); });
}

void HXPageViewDisplacement::resetAnimationsWithEnumerator(HXPageViewEnumerator enumerator) {
    forEachPage(enumerator, [](const PageView& p, int64_t) {
        p.removeAnimations(kDisplacementKey);
        p.show();
    });
}

// The pages go to 0 at once and stay there until a later operation replaces or removes the hold.
void HXPageViewDisplacement::hideWithEnumerator(HXPageViewEnumerator enumerator) {
    forEachPage(enumerator, [](const PageView& p, int64_t) {
        p.hold(0, kHoldDuration, UXFillModeForwards);
        p.setVisible(false);
    });
}

void HXPageViewDisplacement::p_updateZoom(double duration, bool hold, int64_t page, double minScale, double maxScale,
                                          double currentScale, const HXPageViewEnumerator& enumerator) {
    const double o = zoomOpacity(minScale, maxScale, currentScale);
    forEachPage(enumerator, [&](const PageView& p, int64_t index) {
        // The initial page loses any earlier fade and stays whole at every scale.
        if (index == page) {
            p.show();
            return;
        }
        p.setOpaque(false);
        if (hold)
            p.hold(float(o), kZoomHoldDuration, UXFillModeBoth);
        else
            p.fade(float(o), duration, UXFillModeBoth);
        // The mark follows the target opacity right away, not the end of the fade.
        p.setVisible(std::fabs(o - 1) < kOpaqueTolerance);
    });
}

void HXPageViewDisplacement::animateZoomWithDuration_initialPageIndex_minViewScale_maxViewScale_currentViewScale_enumerator(
    double duration, int64_t page, double minScale, double maxScale, double currentScale, HXPageViewEnumerator enumerator) {
    p_updateZoom(duration, false, page, minScale, maxScale, currentScale, enumerator);
}

void HXPageViewDisplacement::updateZoomInitialPageIndex_minViewScale_maxViewScale_currentViewScale_enumerator(
    int64_t page, double minScale, double maxScale, double currentScale, HXPageViewEnumerator enumerator) {
    // The duration of 0 is not used, since a hold takes kZoomHoldDuration instead.
    p_updateZoom(0, true, page, minScale, maxScale, currentScale, enumerator);
}

void HXPageViewDisplacement::animateOpacityAndDisplaymentProgess_delay_duration_initialPageIndex_enumerator(
    double progress, double delay, double duration, int64_t page, HXPageViewEnumerator enumerator) {
    // The sign of progress does not matter: 1 and -1 both take the other pages to 0, and 0 brings
    // them back to 1.
    const double others = 1 - easeInEaseOut(std::fabs(progress));
    forEachPage(enumerator, [&](const PageView& p, int64_t index) {
        const double o = index == page ? 1 : others;
        // The named page is faded to 1 as well, so one that was partly faded comes back smoothly.
        // The both fill shows the starting value while the delay runs.
        p.fade(float(o), duration, UXFillModeBoth, delay);
        p.removeAnimations(kDisplacementKey);
        p.setVisible(std::fabs(o - 1) < kOpaqueTolerance);
    });
}

void HXPageViewDisplacement::animateFadeWithDuration_forPageIndex_enumerator(double duration, int64_t page,
                                                                              HXPageViewEnumerator enumerator) {
    forEachPage(enumerator, [&](const PageView& p, int64_t index) {
        const bool named = index == page;
        p.removeAnimations(kDisplacementKey);
        p.fade(named ? 1 : 0, duration, UXFillModeBoth);
        p.setVisible(named);
    });
}

void HXPageViewDisplacement::animateShowWithDuration_forPageIndex_enumerator(double duration, int64_t page,
                                                                              HXPageViewEnumerator enumerator) {
    forEachPage(enumerator, [&](const PageView& p, int64_t index) {
        p.removeAnimations(kDisplacementKey);
        // The named page keeps its opacity and its mark; just its displacement animation is
        // removed, which is why that call comes first.
        if (index == page) return;
        p.fade(1, duration, UXFillModeBoth);
        // Unlike the other fades to 1, this one leaves the pages marked unseen although they end
        // opaque.
        p.setVisible(false);
    });
}

// No page is spared here, and displacement animations stay in place.
void HXPageViewDisplacement::animateOverscrollWithDuration_enumerator(double duration, HXPageViewEnumerator enumerator) {
    forEachPage(enumerator, [&](const PageView& p, int64_t) {
        p.fade(0, duration, UXFillModeForwards);
        p.setVisible(false);
    });
}

void HXPageViewDisplacement::startRevealTOCWithPageIndex_enumerator(int64_t page, HXPageViewEnumerator enumerator) {
    forEachPage(enumerator, [&](const PageView& p, int64_t index) {
        if (index == page) {
            p.show();
            return;
        }
        // Cleared before the fade because the layer is about to be see-through.
        p.setOpaque(false);
        p.fade(0, kRevealFadeDuration, UXFillModeBoth);
        p.setVisible(false);
    });
}

// The pages return at once, without a fade back; displacement animations are left alone, unlike in
// resetAnimationsWithEnumerator.
void HXPageViewDisplacement::endRevealTOCWithEnumerator(HXPageViewEnumerator enumerator) {
    forEachPage(enumerator, [](const PageView& p, int64_t) {
        p.show();
    });
}

void HXPageViewDisplacement::updateDisplacementAnimated_restoreOrigin_enumerator(bool, bool restoreOrigin,
                                                                                HXPageViewEnumerator enumerator) {
    // Read once before any frame is moved, so all pages are measured against the same position and
    // gap.
    const double position = p_scrollPosition(), depth = p_depthFactor();
    forEachPage(enumerator, [&](const PageView& p, int64_t index) {
        if (restoreOrigin) {
            const GFRect place = p.canvasBoundsFrame();
            // Only the origin is restored and the size is kept; a null rectangle leaves the page
            // where it is.
            if (!GFRectIsNull(place)) p.view->setFrame({place.origin, p.view->frame().size});
        }
        p.setOpaque(false);
        const double x = displacementForPage(double(index), position, _numberOfPagesShown);
        // At position 0.75 with one page shown and depth 1, page 0 gets displacement -0.5 and is
        // held at 0.5, page 1 gets 0 and is shown, and page 2 gets 1 and is held at 0.
        p.settle(opacityForDisplacement(x, depth), kHoldDuration);
    });
}

void HXPageViewDisplacement::obRegister(OBRegistry& r) {
    using C = HXPageViewDisplacement;
    // Callers reach these methods by the selector strings, so each must keep its exact spelling,
    // odd ones included. The factory makes an object without views; initWithView:scrollView:
    // supplies them.
    r.def<C, OBObject>("HXPageViewDisplacement")
        .factory([] { return Ref<OBObject>(C::make()); })
        .ivar("_view", &C::_view)
        .ivar("_scrollView", &C::_scrollView)
        .ivar("_numberOfPagesShown", &C::_numberOfPagesShown)
        .property("numberOfPagesShown", &C::numberOfPagesShown, &C::setNumberOfPagesShown)
        .exposed("initWithView:scrollView:", &C::initWithView_scrollView)
        .exposed("prepareToZoomWithEnumerator:", &C::prepareToZoomWithEnumerator)
        .exposed("resetAnimationsWithEnumerator:", &C::resetAnimationsWithEnumerator)
        .exposed("hideWithEnumerator:", &C::hideWithEnumerator)
        .exposed("animateZoomWithDuration:initialPageIndex:minViewScale:maxViewScale:currentViewScale:enumerator:",
                 &C::animateZoomWithDuration_initialPageIndex_minViewScale_maxViewScale_currentViewScale_enumerator)
        .exposed("updateZoomInitialPageIndex:minViewScale:maxViewScale:currentViewScale:enumerator:",
                 &C::updateZoomInitialPageIndex_minViewScale_maxViewScale_currentViewScale_enumerator)
        .exposed("animateOpacityAndDisplaymentProgess:delay:duration:initialPageIndex:enumerator:",
                 &C::animateOpacityAndDisplaymentProgess_delay_duration_initialPageIndex_enumerator)
        .exposed("animateFadeWithDuration:forPageIndex:enumerator:", &C::animateFadeWithDuration_forPageIndex_enumerator)
        .exposed("animateShowWithDuration:forPageIndex:enumerator:", &C::animateShowWithDuration_forPageIndex_enumerator)
        .exposed("animateOverscrollWithDuration:enumerator:", &C::animateOverscrollWithDuration_enumerator)
        .exposed("startRevealTOCWithPageIndex:enumerator:", &C::startRevealTOCWithPageIndex_enumerator)
        .exposed("endRevealTOCWithEnumerator:", &C::endRevealTOCWithEnumerator)
        .exposed("updateDisplacementAnimated:restoreOrigin:enumerator:", &C::updateDisplacementAnimated_restoreOrigin_enumerator);
}
