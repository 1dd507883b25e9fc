// HXDocumentViewController: the reflowable book's page scrubber and its callout (the chapter and page under the
// thumb while it moves, faded out once the finger lifts), the page-number views' places and the navigation
// overlay's container.

#include "app/textbook/documentview/HXDocumentViewController.h"

#include "app/reader/shell/controls/FLScrubberCalloutView.h"
#include "app/reader/shell/controls/FLScrubberControl.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXLabel.h"

#include <cmath>

OB_REGISTERS_FN(obRegisterHXDocumentViewControllerScrubber);

namespace {

// In seconds. The callout waits 0.3 and then fades for 0.2, so it is gone half a second after the
// finger lifts.
constexpr double kCalloutFadeDelay = 0.3, kCalloutFadeDuration = 0.2, kScrubberDissolve = 0.25;

// Lets delegates be null or implement only some of the selectors. Argument types are deduced from
// the call and passed on as they are, which is why callers cast to int64_t or uint64_t where the
// method takes one.
template <class... A>
void tell(OBObject* o, const char* selector, A... args) {
    const OBSel sel = obSel(selector);
    if (o && obRespondsToSelector(o, sel)) obSend<void>(o, sel, args...);
}

// The fallback covers a missing configuration and one without the getter. A value the getter does
// return comes back unchecked, so callers test for non-finite numbers and null rectangles
// themselves.
template <class R>
R askConfiguration(const Ref<OBObject>& configuration, const char* selector, R otherwise) {
    const OBSel sel = obSel(selector);
    return configuration && obRespondsToSelector(configuration.get(), sel) ? obSend<R>(configuration.get(), sel) : otherwise;
}

bool finitePoint(GFPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The scrubber's page from 1, within its count; none while its value is not a number or no page is set.
uint64_t scrubbedPage(OBObject* sender) {
    auto* scrubber = dynamic_cast<FLScrubberControl*>(sender);
    if (!scrubber || !std::isfinite(scrubber->value())) return OBNotFound;
    const int64_t n = scrubber->pageNumber(), count = scrubber->pageCount();
    if (n < 1 || n == FLScrubberControl::NotFound) return OBNotFound;
    // With a count of 10, page 12 becomes 10; with a count of 0 or NotFound there is no limit and
    // 12 stays. n is at least 1 here, so the cast to unsigned cannot wrap.
    return uint64_t(count > 0 && count != FLScrubberControl::NotFound ? std::min(n, count) : n);
}

}  // namespace

void HXDocumentViewController::scrubberTouchDown(OBObject*) {
    tell(toolbarDelegate(), "userWillInteractInToolbar");
    // Collapsed until the touch handling that follows lays it out again, so it does not appear at
    // the place of the last scrub.
    if (_scrubberCallout) _scrubberCallout->setFrame(GFRectZero);
}

// Runs for every touch event of the scrubber. The event argument is not read, which lets
// p_scrubberTouch: pass null for it.
void HXDocumentViewController::scrubberTouch_forEvent(OBObject* sender, OBObject*) {
    auto* scrubber = dynamic_cast<FLScrubberControl*>(sender);
    if (!scrubber || !_scrubberCallout) return;
    if (scrubber->isTracking()) {
        // The previous touch left the callout faded to 0, or on its way there; a new drag makes it
        // solid at once.
        if (_scrubberCallout->alpha() < 1) _scrubberCallout->setAlpha(1);
        tell(toolbarDelegate(), "userWillInteractInToolbar");
    } else if (_scrubberCallout->alpha() >= 1) {
        // Only a callout fully shown ends the interaction: one already fading has ended it.
        tell(toolbarDelegate(), "userDidInteractInToolbar");
        p_fadeScrubberCallout();
    }
    layoutScrubberCallout();
}

void HXDocumentViewController::p_fadeScrubberCallout() {
    // The block holds the callout itself and not the controller, so the delayed fade works even if
    // the controller goes first. Callers must have checked that there is a callout, as the block
    // does not.
    Ref<FLScrubberCalloutView> callout = _scrubberCallout;
    UXView::animateWithDuration_delay_options_animations_completion(
        kCalloutFadeDuration, kCalloutFadeDelay, UXViewAnimationOptionBeginFromCurrentState,
        [callout] { callout->setAlpha(0); }, nullptr);
}

// Only rewrites the callout's labels while the thumb moves; the page itself is turned by scrub.
// Where no page or node is found, the earlier text stays.
void HXDocumentViewController::scrubValueChanged(OBObject* sender) {
    const uint64_t n = scrubbedPage(sender);
    HXDocumentNavigationModel* model = navigationModel();
    if (n == OBNotFound || !model || !_scrubberCallout) return;
    // Readers count pages from 1 and the model from 0, so page 12 is looked up at index 11.
    Ref<HXModelContentNode> node = model->contentNodeForAbsolutePageIndex(n - 1);
    if (!node) return;
    Ref<HXNavigationUnit> unit = model->navigationUnitContainingContentNode(node.get());
    // A node outside every unit clears the title, so the chapter shown before does not linger over
    // the new page number.
    _scrubberCallout->title()->setText(unit ? model->titleStringForNavigationUnit(unit.get()) : std::string());
    std::string text = OBBundle::localizedStringForClass(obClassOf<HXDocumentViewController>(), "Page %@", {}, "Glimfin");
    // The placeholder is filled by hand: "Page %@" becomes "Page 12". A translation without it is
    // shown unchanged.
    if (size_t at = text.find("%@"); at != std::string::npos) text.replace(at, 2, std::to_string(n));
    _scrubberCallout->subtitle()->setText(text);
}

// The order matters: the place being left is recorded before the navigator moves, the new one
// after it, and the affordances are refreshed last, when the history is up to date. Without a
// delegate the page still turns.
void HXDocumentViewController::scrub(OBObject* sender) {
    const uint64_t n = scrubbedPage(sender);
    if (n == OBNotFound) return;
    OBObject* delegate = bookNavigationDelegate();
    tell(delegate, "recordOutgoingMajorNavigationJump");
    tell(_documentNavigator.get(), "setVisibleAbsolutePhysicalPageIndex:", uint64_t(n - 1));
    tell(delegate, "recordCurrentLocationInHistory");
    tell(delegate, "updateNavigationAffordances");
}

void HXDocumentViewController::layoutScrubberCallout() {
    if (!_scrubberCallout || !isViewLoaded()) return;
    const GFRect bounds = view()->bounds();
    Ref<OBObject> configuration = p_configuration();
    const double h = _scrubberCallout->sizeThatFits(GFSize{}).height;
    // A width set on the controller wins, then the configuration's, then 0.
    double w = _scrubberCalloutWidth > 0 ? _scrubberCalloutWidth : askConfiguration<double>(configuration, "scrubberCalloutWidth", 0);
    if (!std::isfinite(w) || w < 0) w = 0;
    // With no configured footer, one of zero height at the bottom edge of the view takes its
    // place.
    const GFRect footer = askConfiguration<GFRect>(configuration, "footerFrame", GFRect{{0, bounds.size.height}, {bounds.size.width, 0}});
    const bool phone = !PSDevice::currentDevice()->model().isPad();
    // Sits above the footer: with the footer at 1000 and a callout 50 high, y is 925 on a phone
    // and 915 on a pad.
    const double y = footer.origin.y - h - 1 - (phone ? 24 : 34);
    if (!std::isfinite(h) || !std::isfinite(y)) return;
    _scrubberCallout->setFrame(GFRectIntegral({{GFFloat(bounds.origin.x + std::round((bounds.size.width - w) / 2)), GFFloat(y)},
                                               {GFFloat(w), GFFloat(h)}}));
    _scrubberCallout->setNeedsLayout();
}

// The scrubber shows while the toolbar does, dissolving in and out with it; the flow presentation keeps it away.
void HXDocumentViewController::p_setScrubberHidden_animated(bool hidden, bool animated) {
    if (!_scrubber) return;
    // Overrides the caller, so no toolbar change can bring the scrubber back in the flow
    // presentation.
    if (inFlowMode()) hidden = true;
    Ref<FLScrubberControl> scrubber = _scrubber;
    if (!animated) return scrubber->setHidden(hidden);
    UXView::transitionWithView_duration_options_animations_completion(
        scrubber.get(), kScrubberDissolve, UXViewAnimationOptionTransitionCrossDissolve, [scrubber, hidden] { scrubber->setHidden(hidden); },
        nullptr);
}

// The page-number views and the navigation overlay's container.

void HXDocumentViewController::p_updatePageNumberViewPositionsForSize(GFSize size) {
    static const OBSel position = obSel("updatePosition:");
    Ref<OBObject> configuration = p_configuration();
    // NaN marks a position that is not configured; finitePoint then fails and the view is left
    // where it was.
    const GFPoint configured = askConfiguration<GFPoint>(configuration, "pageNumberPosition", GFPoint{GFFloat(NAN), GFFloat(NAN)});
    const bool flow = inFlowMode();
    if (UXView* content = _contentPageNumberView.get()) {
        tell(content, "setMode:", int64_t(flow ? 0 : 1));
        tell(content, "setBold:", isEpub() && !flow);
        // Flow pages put the number 10 in from the bottom right corner: (1014, 758) for a size of
        // 1024 by 768.
        const GFPoint at = flow ? GFPoint{size.width - 10, size.height - 10} : configured;
        if (finitePoint(at) && obRespondsToSelector(content, position)) obSend<void>(content, position, at);
    }
    if (UXView* overlay = _navOverlayPageNumberView.get()) {
        tell(overlay, "setMode:", int64_t(1));
        tell(overlay, "setBold:", true);
        UXView* into = overlay->superview();
        // The configured point is in this view's coordinates and must be converted for the
        // overlay's parent. An overlay with no parent gets it unconverted.
        const GFPoint at = into && finitePoint(configured) ? view()->convertPoint_toView(configured, into) : configured;
        if (finitePoint(at) && obRespondsToSelector(overlay, position)) obSend<void>(overlay, position, at);
    }
    p_updatePageNumberViewVisibility();
}

void HXDocumentViewController::p_updatePageNumberViewVisibility() {
    // Hidden only for an authored book in its paginated presentation.
    if (_contentPageNumberView) _contentPageNumberView->setHidden(!isEpub() && !inFlowMode());
    if (_navOverlayPageNumberView) _navOverlayPageNumberView->setHidden(!isEpub());
}

void HXDocumentViewController::p_setupNavOverlayContainer() {
    if (!isViewLoaded()) return;
    // Later calls keep the container and only refresh its frame and visibility.
    if (!_navigationOverlayContainer) {
        _navigationOverlayContainer = UXView::makeWithFrame<UXView>(GFRectZero);
        // Placing it above the page number works only between siblings, so a number view held
        // elsewhere leaves the container to be added on top.
        if (_contentPageNumberView && _contentPageNumberView->superview() == view())
            view()->insertSubview_aboveSubview(_navigationOverlayContainer.get(), _contentPageNumberView.get());
        else view()->addSubview(_navigationOverlayContainer.get());
    }
    p_updateNavigationOverlayContainerFrame();
}

void HXDocumentViewController::p_updateNavigationOverlayContainerFrame() {
    if (!_navigationOverlayContainer) return;
    const GFRect footer = askConfiguration<GFRect>(p_configuration(), "footerFrame", GFRectZero);
    // A null rectangle has an infinite origin and cannot serve as a frame, so it becomes an empty
    // one.
    _navigationOverlayContainer->setFrame(GFRectIsNull(footer) ? GFRectZero : footer);
    _navigationOverlayContainer->setHidden(!isEpub());
}

void obRegisterHXDocumentViewControllerScrubber(OBRegistry& r) {
    using C = HXDocumentViewController;
    // These strings are what controls and delegates look up at run time; one that no longer
    // matches its sender fails there and not when compiling.
    r.extend<C>()
        .exposed("scrub:", &C::scrub)
        .exposed("scrubValueChanged:", &C::scrubValueChanged)
        .exposed("scrubberTouchDown:", &C::scrubberTouchDown)
        .exposed("scrubberTouch:forEvent:", &C::scrubberTouch_forEvent)
        // A control's action gets its sender only.
        .method("p_scrubberTouch:", std::function<void(OBObject*, OBObject*)>([](OBObject* self, OBObject* sender) {
                    static_cast<C*>(self)->scrubberTouch_forEvent(sender, nullptr);
                }))
        .exposed("layoutScrubberCallout", &C::layoutScrubberCallout)
        .exposed("scrubberCallout", &C::scrubberCallout)
        .exposed("scrubberCalloutWidth", &C::scrubberCalloutWidth)
        .exposed("p_updatePageNumberViewPositionsForSize:", &C::p_updatePageNumberViewPositionsForSize)
        .exposed("p_updatePageNumberViewVisibility", &C::p_updatePageNumberViewVisibility)
        .exposed("p_setupNavOverlayContainer", &C::p_setupNavOverlayContainer)
        .exposed("p_updateNavigationOverlayContainerFrame", &C::p_updateNavigationOverlayContainerFrame)
        .exposed("navigationOverlayContainer", &C::navigationOverlayContainer);
}
