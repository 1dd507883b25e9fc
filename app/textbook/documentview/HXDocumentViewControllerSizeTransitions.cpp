// HXDocumentViewController across size changes: the reader's place is noted
// before, the one- or two-page choice made for the new size, the canvas laid
// out again and the widgets told. A rotation zooms to keep the centre of what
// was shown (in flow the canvas turns inside a white backdrop); while an
// expanded widget or a modal view is up the canvas is laid out only once the
// rotation has settled, and two quick rotations leave one layout pending, for
// the last size. Main thread only.

#include "HXDocumentViewController.h"

#include "app/mediacore/configuration/UXTraitCollection+FLReadingModeAdditions.h"

#include "app/textbook/documentview/HXInteractiveCanvasController.h"
#include "app/textbook/documentview/HXPageLayerAndSubviewHost.h"
#include "app/textbook/layout/HXSectionController.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "app/textbook/model/HXNavigationUnit.h"
#include "app/textbook/model/additions/UXApplication+RVAAdditions.h"
#include "app/textbook/model/additions/UXView+HXAdditions.h"
#include "app/textbook/widgets/HXWFreeTransformController.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBObject+OBPerforming.h"
#include "platform/draw/GFAffineTransform.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/frameworks/rvreading/layout/RVDLayout.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXPanGestureRecognizer.h"
#include "platform/ui/UXTraitCollection.h"
#include "platform/ui/UXViewControllerTransitionCoordinator.h"

#include <cmath>

// Carries a size change through as steps hung on the transition coordinator, with one track for a
// plain resize and another for a rotation. The entry point notes the reader's place, and the later
// steps share it through fields: the last page index, the visible rect before the change, the
// deferral flag and the backdrop. A rotation goes through a before, an animating and an after
// step, and closes in p_didFinishTransitionWithSize, reached at once or by way of a delayed
// perform. The before step has to run first, because it records what the others read. The
// registration at the end makes the steps reachable by selector, which the delayed perform relies
// on.
OB_REGISTERS_FN(obRegisterHXDocumentViewControllerSizeTransitions);

namespace {

// Scheduling and cancelling both take the selector from here, so a pending perform can be found
// again. The spelling has to match the name exposed in the registration below.
const OBSel& delayedLayoutSel() {
    static const OBSel sel = obSel("p_performDelayedLayoutAndRotation:");
    return sel;
}

// A size as a value a delayed perform carries and is cancelled by.
OBValue sizeValue(GFSize size) { return OBValue(OBArray{OBValue(double(size.width)), OBValue(double(size.height))}); }

// The inverse of sizeValue. Anything but an array of two gives the zero size, which finiteSize
// then turns down before a layout is tried.
GFSize sizeOfValue(const OBValue& value) {
    if (!value.isArray() || value.array().size() != 2) return GFSizeZero;
    return {GFFloat(value.array()[0].doubleValue()), GFFloat(value.array()[1].doubleValue())};
}

// Without an application (a test, a tool) there is no status bar.
double statusBarTop() {
    UXApplication* app = UXApplication::sharedApplication();
    return app ? statusBarMinDimension(app) : 0;
}

// Rejects NaN, infinite, zero and negative sides, so {1024, 0} fails as surely as {NaN, 768}.
bool finiteSize(GFSize s) { return std::isfinite(s.width) && std::isfinite(s.height) && s.width > 0 && s.height > 0; }

// For optional messages without arguments: a null object, or one that does not respond, is passed
// over silently.
void tellIfAnswered(OBObject* o, const char* selector) {
    const OBSel sel = obSel(selector);
    if (o && obRespondsToSelector(o, sel)) obSend<void>(o, sel);
}

}  // namespace

// Before: the place, the two-up choice and the base; then the steps of an animated transition.
void HXDocumentViewController::impl_viewWillTransitionToSize(GFSize size, OBObject* coordinatorObject) {
    auto* coordinator = dynamic_cast<UXViewControllerTransitionCoordinator*>(coordinatorObject);
    ftc()->cancelTransform();
    RVAInteractiveCanvasController* icc = interactiveCanvasController();
    // Read while the canvas still has its old layout. An anchor already held is kept, so a second
    // change arriving early does not replace the place with one seen halfway through.
    if (!_lastStorageAnchor && _activeSectionController && icc)
        _lastStorageAnchor = _activeSectionController->bodyAnchorForCanvasRect(icc->visibleUnscaledRect());
    // OBNotFound means no page is noted yet. Under an expanded widget the page is left unnoted at
    // this point.
    if (_lastAbsolutePageIndex == OBNotFound && !showingExpandedWidgetView()) _lastAbsolutePageIndex = currentAbsolutePageIndex();
    updateTwoUpForSize(size);
    if (p_isSinglePageChapter()) p_layoutSinglePageChapter();
    obSendSuper<void>(this, obClassOf<RVADocumentViewController>(), OB_SEL("viewWillTransitionToSize:withTransitionCoordinator:"),
                      size, coordinatorObject);
    // The place, the two-up choice and the superclass call are done for every change; the steps
    // below need an animated coordinator and a document that is not EPUB. A null or foreign
    // coordinator object fails the cast above and ends here too.
    if (isEpub() || !coordinator || !coordinator->isAnimated()) return;
    _isTransitioning = true;
    // A plain resize has an identity target transform, and whatever turns the window does not.
    // This one flag picks the track for all the blocks below.
    const bool rotation = !GFAffineTransformIsIdentity(coordinator->targetTransform());
    if (rotation) bookViewWillRotateTransitionToSize_duration(size, coordinator->transitionDuration());
    else bookViewWillTransitionToSize(size);
    // The coordinator holds the blocks until the transition ends, so they must not keep the
    // controller alive. Each locks the pointer for its own run and does nothing if the controller
    // has gone.
    Weak<HXDocumentViewController> weak(this);
    // Shared because the answer is known only after the block has been handed over. The rotation's
    // animating step runs only if the coordinator took the animation; a block run before the call
    // returned would still read false and skip it.
    auto accepted = std::make_shared<bool>(false);
    *accepted = coordinator->animateAlongsideTransition_completion(
        [weak, size, rotation, accepted](UXViewControllerTransitionCoordinatorContext* context) {
            Ref<HXDocumentViewController> self = weak.lock();
            if (self && rotation && *accepted) self->bookViewWillAnimateRotationToSize_duration(size, context->transitionDuration());
        },
        [weak, size, rotation](UXViewControllerTransitionCoordinatorContext*) {
            Ref<HXDocumentViewController> self = weak.lock();
            if (!self) return;
            if (rotation) self->bookViewDidRotateTransitionToSize(size);
            else self->bookViewDidTransitionToSize(size);
            // The finishing step above still sees isTransitioning as true; it is cleared only
            // afterwards. With a deferred layout isTransitioning goes false here while isRotating
            // stays true until the delayed perform has run.
            self->_lastLayoutSize = GFSizeZero;
            self->_isTransitioning = false;
            if (OBObject* cvc = self->canvasViewController(); cvc && obRespondsToSelector(cvc, obSel("repositionGlossaryIfPopoverAnimated:")))
                obSend<void>(cvc, obSel("repositionGlossaryIfPopoverAnimated:"), false);
        });
}

// A plain size change.

void HXDocumentViewController::bookViewWillTransitionToSize(GFSize size) {
    if (!isDocumentLoaded()) return;
    invalidateConfiguration();
    if (p_isSinglePageChapter()) p_layoutSinglePageChapter();
    // Here the page is noted even under an expanded widget, which the entry point leaves out.
    if (_lastAbsolutePageIndex == OBNotFound) _lastAbsolutePageIndex = currentAbsolutePageIndex();
    updateTwoUpForSize(size);
    p_dismissActiveAnimated(false);
    if (RVAInteractiveCanvasController* icc = interactiveCanvasController()) mVisibleUnscaledRectBeforeRotation = icc->visibleUnscaledRect();
    // Only under an expanded widget is the canvas laid out ahead of the change. Otherwise the
    // resizing waits for bookViewDidTransitionToSize.
    if (showingExpandedWidgetView()) p_layoutCanvasForSize_duration_forceBackgroundLayout(size, 0, false);
    tellVantageReason("vantageWillChangeBy:reason:", HXVantageChangeReasonWindowResize.data());
}

void HXDocumentViewController::bookViewDidTransitionToSize(GFSize size) {
    if (!isDocumentLoaded()) return;
    // Without a current chapter there is nothing to lay out, but the displacement and the widgets'
    // interaction mode are still brought up to date below.
    if (currentChapter() != OBNotFound) {
        if (inFlowMode()) {
            if (RVAInteractiveCanvasController* icc = interactiveCanvasController()) icc->recreateAllLayoutsAndReps();
            p_updateCanvasSize();
        }
        // The last argument asks for the page index to be maintained, so the reader stays on the
        // same page although the offsets change.
        p_resizeViewsForSize_duration_maintainPageIndex(size, 0, true);
    }
    p_resetPageDisplacment();
    p_updateWidgetInteractionMode();
}

// A rotation: before, during and after.

void HXDocumentViewController::bookViewWillRotateTransitionToSize_duration(GFSize size, double duration) {
    // Centring is off while the rotation runs, since the animating step sets the offset itself.
    // bookViewDidRotateTransitionToSize turns it on again; both sides do this even when no
    // document is loaded, so the pair stays balanced.
    if (OBObject* layer = hostCanvasLayer(); layer && obRespondsToSelector(layer, obSel("setCenteredInScrollView:")))
        obSend<void>(layer, obSel("setCenteredInScrollView:"), false);
    RVDScrollView* scroll = canvasScrollView();
    if (scroll) scroll->setContentInset(GFEdgeInsetsZero);
    if (!isDocumentLoaded()) return;
    invalidateConfiguration();
    // A layout left over from the previous rotation must go before this one starts. It would
    // otherwise fire midway, clear the deferral flag and finish with the old size.
    p_cancelDelayedLayout();
    // Decided once here and read again after the rotation, so closing the modal view in between
    // does not change the course taken.
    _deferCanvasLayoutToAfterRotationHasCompleted = showingExpandedWidgetView() || presentedViewController() != nullptr;
    _isRotating = true;
    p_releaseOverscrollViews();
    RVAInteractiveCanvasController* icc = interactiveCanvasController();
    if (inFlowMode()) {
        // Moving the scroll view into the backdrop is bookkeeping and must not be seen as an
        // animation of its own.
        performBlockWithActionsAndAnimationsDisabled([this] { p_buildWhiteBackground(); });
    } else if (inPaginatedMode()) {
        // The animating step computes its target from this rect, so it has to be taken before the
        // canvas is laid out for the new size below.
        if (icc) mVisibleUnscaledRectBeforeRotation = icc->visibleUnscaledRect();
        if (isViewLoaded()) view()->setClipsToBounds(true);
    }
    // Without a deferral the canvas takes its new layout now, over the rotation's duration. With
    // one, p_performDelayedLayoutAndRotation does it later with a duration of 0.
    if ((showingExpandedWidgetView() || currentChapter() != OBNotFound) && !_deferCanvasLayoutToAfterRotationHasCompleted)
        p_layoutCanvasForSize_duration_forceBackgroundLayout(size, duration, false);
    if (scroll) scroll->setClipsToBounds(false);
    p_dismissActiveAnimated(false);
    tellVantageReason("vantageWillChangeBy:reason:", HXVantageChangeReasonRotation.data());
}

// The backdrop the flow canvas turns in: 1024 square, white, under the status bar, behind the scroll view.
void HXDocumentViewController::p_buildWhiteBackground() {
    RVDScrollView* scroll = canvasScrollView();
    if (!isViewLoaded() || !scroll) return;
    if (mWhiteBackground) {
        RVU_ASSERT_FAILURE("-[HXDocumentViewController bookViewWillRotateTransitionToSize:duration:]",
                           "expected nil value for '%s'", "mWhiteBackground");
        mWhiteBackground->removeFromSuperview();
        mWhiteBackground = nullptr;
    }
    mWhiteBackground = UXView::make(GFRectMake(0, 0, 1024, 1024));
    mWhiteBackground->setClipsToBounds(true);
    mWhiteBackground->setBackgroundColor(UXColor::whiteColor().get());
    // The backdrop has to be centred and in the view hierarchy before the scroll view's frame is
    // converted below, as the result depends on where the backdrop stands.
    p_centreWhiteBackground();
    UXView* scrollParent = scroll->superview();
    if (scrollParent == view()) view()->insertSubview_belowSubview(mWhiteBackground.get(), scroll);
    else view()->addSubview(mWhiteBackground.get());
    // Converting keeps the scroll view still on screen as its parent changes. With the backdrop's
    // origin at (-128, 20) in the view, a scroll view at (0, 20) gets the origin (128, 0).
    const GFRect frame = scrollParent ? scrollParent->convertRect_toView(scroll->frame(), mWhiteBackground.get()) : scroll->frame();
    // Holds the scroll view across the change of parent, in case the old parent's reference is the
    // last one.
    Ref<RVDScrollView> keep(scroll);
    mWhiteBackground->addSubview(scroll);
    scroll->setFrame(frame);
}

void HXDocumentViewController::p_centreWhiteBackground() {
    if (!mWhiteBackground || !isViewLoaded()) return;
    const double top = statusBarTop();
    // Adding half the height puts the top edge right at the status bar's lower edge. For a view
    // 768 wide and a bar of 20, the centre is (384, 20 + 512 = 532), so the backdrop overhangs by
    // 128 on each side.
    mWhiteBackground->setCenter({GFRectGetMidX(view()->bounds()), GFFloat(top + mWhiteBackground->bounds().size.height / 2)});
}

// Runs inside the coordinator's animation block. In paginated mode it works out a centre in
// unscaled canvas units, turns it into a scaled offset and sets scale and offset together; in flow
// it lays the content out again instead.
void HXDocumentViewController::bookViewWillAnimateRotationToSize_duration(GFSize size, double duration) {
    if (!isDocumentLoaded()) return;
    RVAInteractiveCanvasController* icc = interactiveCanvasController();
    RVDScrollView* scroll = canvasScrollView();
    if (inPaginatedMode() && icc && scroll) {
        const GFSize max = p_maxScrollViewSizeForViewSize(size);
        p_updateScrollViewAndZoomSettingsForSize(size);
        // Read after the zoom settings have been updated for the new size, as every conversion
        // below uses it.
        const double s = zoomedOutViewScale();
        const GFRect v = mVisibleUnscaledRectBeforeRotation;
        // s is a divisor below, so a scale or size that cannot be used skips the zoom; the
        // backdrop and flow steps further down still run.
        if (std::isfinite(s) && s > 0 && finiteSize(max)) {
            double cx = GFRectGetMidX(v);
            // Measured from the top of what was shown, not its middle, so the top edge holds. With
            // the top at 100, a new height of 1000 and a scale of 2, cy is 100 + 250 = 350.
            const double cy = v.origin.y + (max.height / s) / 2;
            const bool singlePage = p_isSinglePageChapter();
            if (singlePage) p_layoutSinglePageChapter();
            if (_fromTwoUpToOneUp) {
                // From two pages to one: a shown centre of 683 and a new width of 1024 give 683 -
                // 512 = 171.
                cx -= max.width / 2;
            } else if (_fromOneUpToTwoUp) {
                HXDocumentNavigationModel* model = navigationModel();
                const uint64_t relative = model && _lastAbsolutePageIndex != OBNotFound
                                              ? model->navigationUnitRelativePageIndexForAbsolutePageIndex_forPresentationType(
                                                    _lastAbsolutePageIndex, currentPresentationType())
                                              : OBNotFound;
                // Page indexes within a unit start at 0, so an odd one stands on the right of a
                // pair. Page 1, shown with its centre at 768 and a width of 512, gives 256; page 2
                // starts a new pair and is not moved. An index that was not found is ruled out
                // first, since its parity means nothing.
                if (relative != OBNotFound && relative % 2 == 1) cx -= v.size.width;
                if (singlePage) {
                    UXView* canvasView = icc->canvasView();
                    GFRect f = canvasView->frame();
                    // Uses the scale the canvas still has, because the new one is set only further
                    // down. With cx at 200 and a scale of 1.5, the frame moves left by 300 before
                    // its width is doubled for two pages.
                    f.origin.x -= GFFloat(cx * icc->viewScale());
                    f.size.width *= 2;
                    canvasView->setFrame(f);
                }
            }
            // Kept before clamping, so near the edge of the canvas it can differ from the centre
            // finally shown.
            _rotationTargetCentre = {GFFloat(cx), GFFloat(cy)};
            const GFSize bounds{GFFloat(scroll->bounds().size.width / s), GFFloat(scroll->bounds().size.height / s)};
            // From centre to top-left corner, in unscaled units. A scroll view 1024 wide at scale
            // 2 shows 512, so a centre of 600 gives 344, and the scaled offset is 688.
            GFPoint unscaled{GFFloat(cx - bounds.width / 2), GFFloat(cy - bounds.height / 2)};
            const GFPoint scaled = interactiveCanvasController_clampContentOffset_forViewScale(
                icc, {GFFloat(unscaled.x * s), GFFloat(unscaled.y * s)}, s);
            // The offset is already clamped for the new scale, so clamping is turned off here. A
            // duration of zero sets it without animation.
            icc->setViewScale_contentOffset_clampOffset_animated(GFFloat(s), scaled, false, duration > 0);
        }
    }
    // The view's bounds may have changed since the backdrop was built; moving it here lets it
    // slide along with the rotation.
    p_centreWhiteBackground();
    if (inFlowMode()) {
        if (icc) icc->recreateAllLayoutsAndReps();
        p_updateCanvasSize();
        p_resizeViewsForSize_duration_maintainPageIndex(size, 0, true);
    }
}

void HXDocumentViewController::bookViewDidRotateTransitionToSize(GFSize size) {
    if (isDocumentLoaded()) {
        if (_deferCanvasLayoutToAfterRotationHasCompleted) {
            // Cancelling looks the old request up by _previousTransitionSize and then clears it,
            // so it must come before the new size is stored.
            p_cancelDelayedLayout();
            _previousTransitionSize = size;
            // The stored size and the argument must be equal, or a later cancel would not find
            // this request. Two rotations less than half a second apart, to 1024 by 768 and then
            // 768 by 1024, thus leave only the second one's layout.
            obPerformSelectorAfterDelay(this, delayedLayoutSel(), sizeValue(size), 0.5);
        } else {
            p_didFinishTransitionWithSize(size);
        }
    }
    if (OBObject* layer = hostCanvasLayer()) {
        if (obRespondsToSelector(layer, obSel("setCenteredInScrollView:"))) obSend<void>(layer, obSel("setCenteredInScrollView:"), true);
        tellIfAnswered(layer, "adjustContentInsets");
    }
}

// One delayed layout at most: a new rotation or deferral replaces the one pending, found by its size.
void HXDocumentViewController::p_cancelDelayedLayout() {
    // Requests match on selector and argument together, so cancelling with any other size would
    // leave the pending one in place.
    obCancelPreviousPerformRequests(this, delayedLayoutSel(), sizeValue(_previousTransitionSize));
    _previousTransitionSize = GFSizeZero;
}

void HXDocumentViewController::p_performDelayedLayoutAndRotation(OBValue value) {
    const GFSize size = sizeOfValue(value);
    // Cleared ahead of the checks below, so nothing counts as pending or deferred even when the
    // document has gone or the size is unusable.
    _previousTransitionSize = GFSizeZero;
    _deferCanvasLayoutToAfterRotationHasCompleted = false;
    if (!isDocumentLoaded() || !finiteSize(size)) return;
    // Counts only the layouts that go ahead, not those cancelled or turned down; the tests read
    // it.
    ++_delayedLayoutCount;
    p_layoutCanvasForSize_duration_forceBackgroundLayout(size, 0, true);
    p_didFinishTransitionWithSize(size);
    // Comes last, so the scroll view is stopped at the offset the layout and the finishing steps
    // have left.
    p_forceStopCanvasScrolling();
}

// The scroll view comes to rest where it is: its motion ends and a drag under way is let go.
void HXDocumentViewController::p_forceStopCanvasScrolling() {
    RVDScrollView* scroll = canvasScrollView();
    if (!scroll) return;
    // Setting the present offset without animation ends a deceleration without moving the content.
    scroll->setContentOffset_animated(scroll->contentOffset(), false);
    if (UXPanGestureRecognizer* pan = scroll->panGestureRecognizer(); pan && scroll->isDragging()) {
        // Disabling a recogniser cancels the gesture it is tracking; enabling it again lets the
        // next touch start a fresh drag.
        pan->setEnabled(false);
        pan->setEnabled(true);
    }
}

// The common end of every rotation, called directly or after the delayed layout. Until it runs,
// isRotating stays true and the flow canvas stays in its backdrop.
void HXDocumentViewController::p_didFinishTransitionWithSize(GFSize size) {
    _isRotating = false;
    RVDScrollView* scroll = canvasScrollView();
    // The scroll view goes back where it stood in the controller's view.
    if (mWhiteBackground && scroll && scroll->superview() == mWhiteBackground.get() && isViewLoaded()) {
        // Undoes the conversion made in p_buildWhiteBackground, and has to happen while the
        // backdrop is still in the view. Were the backdrop removed first, the scroll view would
        // leave the screen with it.
        const GFRect frame = mWhiteBackground->convertRect_toView(scroll->frame(), view());
        Ref<RVDScrollView> keep(scroll);
        view()->insertSubview_belowSubview(scroll, mWhiteBackground.get());
        scroll->setFrame(frame);
    }
    p_setUpPageNumberViews();  // sets the overlay container up too
    p_updateScrollViewAndZoomSettingsForSize(size);
    if (mWhiteBackground) mWhiteBackground->removeFromSuperview();
    mWhiteBackground = nullptr;
    p_updatePageNumberingForce(true);
    // Sets up again what p_releaseOverscrollViews let go before the rotation.
    p_setupOverscrollViews();
    p_resetPageDisplacment();
    p_updateWidgetInteractionMode();
    // Answers the vantageWillChange message of the before step; under a deferral it is sent only
    // after the delayed layout.
    tellVantageReason("vantageDidChangeBy:reason:", HXVantageChangeReasonRotation.data());
}

// Page reps re-place themselves when a single-page chapter goes from one page to two side by side or back.
void HXDocumentViewController::p_layoutSinglePageChapter() {
    // Only a change in the number of pages side by side moves the pages, so with neither flag set
    // there is nothing to invalidate.
    if ((!_fromOneUpToTwoUp && !_fromTwoUpToOneUp) || !_pageViewProvider) return;
    HXPageViewProvider* provider = _pageViewProvider.get();
    // The block runs before the call returns, so the plain provider pointer is enough.
    provider->syncPerformBlock([provider] {
        provider->enumeratePageHostsUsingBlock([](HXPageLayerAndSubviewHost* host) {
            RVDRep* rep = host->rep();
            RVDLayout* layout = rep ? rep->layout() : nullptr;
            if (!layout) return;
            // Sent by name because not every layout has this method; the general invalidation
            // below goes to all of them.
            tellIfAnswered(layout, "invalidatePosition");
            layout->invalidate();
        });
    });
}

// The page-view displacement (made by name) puts every page back when pages may not be displaced.
void HXDocumentViewController::p_resetPageDisplacment() {
    static const OBSel reset = obSel("resetAnimationsWithEnumerator:");
    OBObject* displacement = _pageViewDisplacement.get();
    // Where displacement is allowed the pages are left as they stand. Flow mode, or a missing
    // provider or displacement object, also ends here.
    if (p_allowsPageDisplacement() || !inPaginatedMode() || !_pageViewProvider || !displacement ||
        !obRespondsToSelector(displacement, reset))
        return;
    HXPageViewProvider* provider = _pageViewProvider.get();
    // The displacement object gets a way to walk the page hosts without knowing the provider, and
    // the walk stays inside the provider's syncPerformBlock.
    std::function<void(std::function<void(OBObject*)>)> enumerator = [provider](std::function<void(OBObject*)> each) {
        provider->syncPerformBlock([&] { provider->enumeratePageHostsUsingBlock([&](HXPageLayerAndSubviewHost* h) { each(h); }); });
    };
    obSend<void>(displacement, reset, enumerator);
}

void HXDocumentViewController::p_updateWidgetInteractionMode() {
    // A canvas controller of another class, or none, fails the cast and nothing is sent.
    if (auto* icc = dynamic_cast<HXInteractiveCanvasController*>(interactiveCanvasController()))
        icc->makeRepsRecursivelyPerformSelectorIfImplemented("widgetInteractionModeChanged");
}

void HXDocumentViewController::impl_traitCollectionDidChange(UXTraitCollection* previous) {
    obSendSuper<void>(this, obClassOf<RVADocumentViewController>(), OB_SEL("traitCollectionDidChange:"), previous);
    // The configuration depends on traits such as the reading mode, so it is discarded once the
    // superclass has taken the change.
    invalidateConfiguration();
    p_updateScrollViewDecelerationRate();
    _compactFlowState = 0;
}

Ref<UXTraitCollection> HXDocumentViewController::traitCollection() const {
    Ref<UXTraitCollection> base = baseTraitCollection();
    // Before the view is loaded the base traits are given alone, without a reading mode. With no
    // base the result is an empty collection, never null.
    if (!isViewLoaded()) return base ? base : UXTraitCollection::make();
    if (!base) return UXTraitCollection::make();
    // Where collections disagree the later one wins, so the reading mode goes after the base: 2 in
    // flow, 1 in pages. Everything else, such as the size class, comes through from the base.
    return UXTraitCollection::traitCollectionWithTraitsFromCollections(
        {base, fl_traitCollectionWithReadingMode(inFlowMode() ? 2 : 1)});
}

// Stacked widgets in flow stand within the scroll view's height, less a margin of 10 above and below.
GFSize HXDocumentViewController::widgetStackMaxContainerSizeForSize(GFSize size) {
    // With a scroll view 900 high the limit is 880: a height of 2000 becomes 880 and one of 10
    // stays. The width is not touched, and in paginated mode the size comes back whole.
    if (inFlowMode()) size.height = std::min<GFFloat>(size.height, p_maxScrollViewSize().height - 20);
    return size;
}

// The two dispatched entries are overrides that pass the call on to the superclass by the same
// selector. Renaming an exposed selector breaks callers that use it by name, among them the
// delayed perform, without an error from the compiler.
void obRegisterHXDocumentViewControllerSizeTransitions(OBRegistry& r) {
    using C = HXDocumentViewController;
    r.extend<C>()
        .dispatched("viewWillTransitionToSize:withTransitionCoordinator:", &C::impl_viewWillTransitionToSize)
        .dispatched("traitCollectionDidChange:", &C::impl_traitCollectionDidChange)
        .exposed("bookViewWillTransitionToSize:", &C::bookViewWillTransitionToSize)
        .exposed("bookViewDidTransitionToSize:", &C::bookViewDidTransitionToSize)
        .exposed("bookViewWillRotateTransitionToSize:duration:", &C::bookViewWillRotateTransitionToSize_duration)
        .exposed("bookViewWillAnimateRotationToSize:duration:", &C::bookViewWillAnimateRotationToSize_duration)
        .exposed("bookViewDidRotateTransitionToSize:", &C::bookViewDidRotateTransitionToSize)
        .exposed("p_performDelayedLayoutAndRotation:", &C::p_performDelayedLayoutAndRotation)
        .exposed("p_didFinishTransitionWithSize:", &C::p_didFinishTransitionWithSize)
        .exposed("p_layoutSinglePageChapter", &C::p_layoutSinglePageChapter)
        .exposed("p_resetPageDisplacment", &C::p_resetPageDisplacment)
        .exposed("p_updateWidgetInteractionMode", &C::p_updateWidgetInteractionMode)
        .exposed("isTransitioning", &C::isTransitioning)
        .exposed("previousTransitionSize", &C::previousTransitionSize)
        .exposed("deferCanvasLayoutToAfterRotationHasCompleted", &C::deferCanvasLayoutToAfterRotationHasCompleted)
        .exposed("visibleUnscaledRectBeforeRotation", &C::visibleUnscaledRectBeforeRotation)
        .exposed("lastLayoutSize", &C::lastLayoutSize)
        .exposed("baseTraitCollection", &C::baseTraitCollection)
        .adopts("HXWWidgetStackHosting")
        .exposed("widgetStackMaxContainerSizeForSize:", &C::widgetStackMaxContainerSizeForSize);
}
