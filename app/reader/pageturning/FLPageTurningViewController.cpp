/*
 * Stands between the touch-handling container view, the curl manager and the reader that acts as
 * delegate, and hosts up to two content controllers. Taps and drags arrive through the
 * bookContainerView_ methods; the reader decides whether a page may turn and supplies its pages,
 * and the manager, made on first use, runs the curl in a clear view over the content. The
 * manager's begin and finish calls lock and unlock touches on the pages and move a count that
 * decides when the shared spine gutter is drawn and removed. The containers exist only once the
 * view has loaded, so setters check for them.
 */
#include "FLPageTurningViewController.h"

#include "FLBookContainerView.h"
#include "FLPageBookCurlView.h"
#include "FLPageView.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/shell/navigation/FLPageCurl.h"
#include "app/reader/shell/navigation/FLPageCurlManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXGestureRecognizer.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXGradientLayer.h"
#include "platform/ui/UXMediaTiming.h"
#include "platform/ui/UXMediaTimingFunction.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXWindow.h"

#include <cmath>

OB_REGISTERS(FLPageTurningViewController);

// The container view and the manager can outlive this controller if something else still holds
// them, so their delegate links are cut before it goes.
FLPageTurningViewController::~FLPageTurningViewController() {
    if (_bookContainerView) _bookContainerView->setDelegate(nullptr);
    if (_curlManager) _curlManager->setDelegate(nullptr);
}

// --- Views -------------------------------------------------------------------------------------

void FLPageTurningViewController::impl_loadView() {
    // Without a key window the main screen's size serves as a first guess; the resizing mask and
    // later layout passes correct it.
    UXWindow* window = UXApplication::sharedApplication() ? UXApplication::sharedApplication()->keyWindow() : nullptr;
    const GFRect frame = window ? window->bounds() : UXScreen::mainScreen()->bounds();
    _bookContainerView = UXView::makeWithFrame<FLBookContainerView>(frame);
    _bookContainerView->setDelegate(this);
    // setSpineLocation passes the value on only to objects that exist, so a spine chosen before
    // loading is handed over here.
    _bookContainerView->setSpineLocation(_spineLocation);
    _bookContainerView->setMultipleTouchEnabled(false);
    _bookContainerView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    if (theme()) _bookContainerView->setBackgroundColor(theme()->contentBackgroundColor().get());
    setView(_bookContainerView.get());
}

void FLPageTurningViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("viewDidLoad"));
    const GFRect bounds = view()->bounds();
    _pageContainer = UXView::makeWithFrame<FLPageView>(bounds);
    _pageContainer->setClipsToBounds(false);
    // Order decides what lies on top: the curl container is added after the page container, so
    // curls are drawn over the content. It takes no touches, which therefore reach the pages below
    // it.
    view()->addSubview(_pageContainer.get());
    _curlContainer = UXView::makeWithFrame<UXView>(bounds);
    _curlContainer->setBackgroundColor(UXColor::clearColor());
    _curlContainer->setOpaque(false);
    _curlContainer->setUserInteractionEnabled(false);
    view()->addSubview(_curlContainer.get());
    // Both slots start hidden and with no size; the first layout pass gives them their frames.
    for (Ref<UXView>* container : {&_primaryContentContainer, &_secondaryContentContainer}) {
        *container = UXView::makeWithFrame<UXView>(GFRectZero);
        (*container)->setHidden(true);
        _pageContainer->addSubview(container->get());
    }
    paintContainers();
    // Controllers set before the view existed take their places now.
    if (_primaryContentController) install(_primaryContentController.get(), _primaryContentContainer.get(), true);
    if (_secondaryContentController) install(_secondaryContentController.get(), _secondaryContentContainer.get(), false);
    // Controllers set before loading had no container to show, so visibility is worked out again
    // here from the slots.
    _primaryContentContainer->setHidden(!_primaryContentController);
    _secondaryContentContainer->setHidden(!_secondaryContentController);
}

void FLPageTurningViewController::impl_viewDidLayoutSubviews() {
    const GFRect bounds = view()->bounds();
    _pageContainer->setFrame(bounds);
    _curlContainer->setFrame(bounds);
    // The primary slot spans the page (a controller alone there shows the whole spread); around a
    // middle spine the secondary takes the right half, and a primary beside it the left half.
    const GFFloat half = std::floor(bounds.size.width / 2);
    _primaryContentContainer->setFrame({{0, 0}, bounds.size});
    // The right half takes whatever rounding leaves over: a width of 1025 gives x 512 and width
    // 513, so no strip stays empty at the right edge.
    _secondaryContentContainer->setFrame(_spineLocation == SpineMid
                                             ? GFRect{{half, 0}, {bounds.size.width - half, bounds.size.height}}
                                             : GFRect{{0, 0}, bounds.size});
    // Has to follow the container frames above, since the content frames are computed from them.
    adjustContentControllerFrames();
    // The reader hears of the layout last, when the frames are final.
    if (auto d = reader()) d->pageTurningViewControllerDidLayoutSubviews(this);
}

void FLPageTurningViewController::impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator) {
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("viewWillTransitionToSize:withTransitionCoordinator:"),
                      size, coordinator);
    // A resize ends every curl at once.
    if (_bookContainerView) _bookContainerView->killCurl();
    // Uses the field and not pageCurlManager(), so a resize does not create a manager just to find
    // that it has no curls.
    if (_curlManager) _curlManager->killAllCurls();
}

// Only an existing manager is recoloured; one made later picks up the theme's colours in
// pageCurlManager().
void FLPageTurningViewController::impl_themeDidChange() {
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("vx_themeDidChange"));
    if (_curlManager && theme()) {
        _curlManager->setPageColor(theme()->contentBackgroundColor().get());
        _curlManager->setBackColor(theme()->pageCurlBackPageColor().get());
    }
    paintContainers();
}

// Without a theme or a colour the containers keep what they have. The curl container is left out,
// because it must stay clear for the content to show through.
void FLPageTurningViewController::paintContainers() {
    UXColor* color = theme() ? theme()->contentBackgroundColor().get() : nullptr;
    if (!color) return;
    if (_bookContainerView) _bookContainerView->setBackgroundColor(color);
    for (UXView* container : {_primaryContentContainer.get(), _secondaryContentContainer.get()})
        if (container) container->setBackgroundColor(color);
}

// Drops the views but keeps both content controllers and the curl manager. If the view is loaded
// again, viewDidLoad installs the controllers in the new containers. The delegate link is cut
// before the container view is let go.
void FLPageTurningViewController::impl_releaseViews() {
    if (_bookContainerView) _bookContainerView->setDelegate(nullptr);
    _bookContainerView = nullptr;
    _curlContainer = _primaryContentContainer = _secondaryContentContainer = nullptr;
    _pageContainer = nullptr;
    _configuration = nullptr;
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("releaseViews"));
}

// The value is stored first so that later-made views and managers can read it. The layout request
// is needed because the secondary slot's frame depends on the spine.
void FLPageTurningViewController::setSpineLocation(int64_t spine) {
    _spineLocation = spine;
    if (_curlManager) _curlManager->setSpineLocation(spine);
    if (_bookContainerView) _bookContainerView->setSpineLocation(spine);
    if (isViewLoaded()) view()->setNeedsLayout();
}

// --- Content -----------------------------------------------------------------------------------

OBArray FLPageTurningViewController::pageViewControllers() const {
    // The primary comes first and empty slots are skipped, so the list has no null entries.
    OBArray shown;
    for (const Ref<UXViewController>& c : {_primaryContentController, _secondaryContentController})
        if (c) shown.push_back(OBValue(Ref<OBObject>(c)));
    return shown;
}

// Works out a controller's frame inside its container, then lets the reader change it. Without a
// container the proposal is an empty rectangle.
GFRect FLPageTurningViewController::adjustedFrame(UXViewController* controller, bool primary) {
    UXView* container = primary ? _primaryContentContainer.get() : _secondaryContentContainer.get();
    GFRect frame = container ? container->bounds() : GFRectZero;
    // The primary container spans the whole page, so its content must be narrowed when a second
    // page stands beside it. On a page 1000 wide with a middle spine, the primary gets 500 next to
    // a secondary and 1000 alone. This reads the secondary container's frame, which layout must
    // have set.
    if (primary && _spineLocation == SpineMid && _secondaryContentController && _secondaryContentContainer)
        frame.size.width = _secondaryContentContainer->frame().size.width;
    if (auto d = reader()) return d->pageTurningViewController_adjustFrame_forViewController_isPrimary(this, frame, controller, primary);
    return frame;
}

void FLPageTurningViewController::install(UXViewController* controller, UXView* container, bool primary) {
    // A view already in this container is left alone, so it does not get a second round of
    // appearance calls. Asking isViewLoaded first keeps the check itself from loading the view.
    if (!controller || !container || (controller->isViewLoaded() && controller->view()->superview() == container)) return;
    controller->view()->setFrame(adjustedFrame(controller, primary));
    // The begin and end calls have to enclose the insertion, so the controller learns that it is
    // about to appear before its view is in place and that it has appeared afterwards.
    controller->beginAppearanceTransition_animated(true, false);
    // Index 0 puts the page beneath anything else the container holds.
    container->insertSubview_atIndex(controller->view(), 0);
    controller->endAppearanceTransition();
}

// Swaps the controller in one slot: takes the old one out, stores the new one, shows or hides the
// container, then adopts and installs the newcomer. It also works before the view is loaded; the
// slot is then only filled and viewDidLoad does the installing.
void FLPageTurningViewController::replace(Ref<UXViewController>& slot, UXViewController* controller, UXView* container,
                                          bool primary) {
    if (slot.get() == controller) return;
    if (Ref<UXViewController> old = slot) {
        // The old view is removed only if it still sits in this container; one that has since been
        // moved elsewhere stays where it is.
        if (old->isViewLoaded() && container && old->view()->superview() == container) {
            old->beginAppearanceTransition_animated(false, false);
            old->view()->removeFromSuperview();
            old->endAppearanceTransition();
        }
        if (old->parentViewController() == this) old->removeFromParentViewController();
    }
    // Stored before install runs, so a reader asked for the frame there already finds the new
    // controller in the slot.
    slot = Ref(controller);
    if (container) container->setHidden(!controller);
    if (!controller) return;
    // Web content stays inside its page.
    static const OBSel webViewSel = obSel("webView");
    // The controller's class is not known here, so the web view is looked up by name at run time.
    // The controller's view is loaded first, since the web view may only exist after that. The
    // clipping covers the web view and its direct subviews.
    if (obRespondsToSelector(controller, webViewSel)) {
        controller->loadViewIfNeeded();
        const Ref<OBObject> answer = obSendBoxed(controller, webViewSel).object();
        if (auto* web = dynamic_cast<UXView*>(answer.get())) {
            web->setClipsToBounds(true);
            for (const Ref<UXView>& sub : web->subviews()) sub->setClipsToBounds(true);
        }
    }
    // The parent link comes before the view goes in, and a controller that is already a child is
    // not added again.
    if (controller->parentViewController() != this) addChildViewController(controller);
    install(controller, container, primary);
}

void FLPageTurningViewController::setPrimaryContentController(UXViewController* controller) {
    replace(_primaryContentController, controller, _primaryContentContainer.get(), true);
}

void FLPageTurningViewController::setSecondaryContentController(UXViewController* controller) {
    // Read before the swap, which overwrites the slot. The primary is resized only when a second
    // page arrives or leaves; exchanging one secondary for another does not change its width.
    const bool hadOne = _secondaryContentController != nullptr;
    replace(_secondaryContentController, controller, _secondaryContentContainer.get(), false);
    // The primary page's width follows whether a second page stands beside it.
    if (hadOne != (controller != nullptr) && _primaryContentController && _primaryContentController->isViewLoaded())
        _primaryContentController->view()->setFrame(adjustedFrame(_primaryContentController.get(), true));
}

// Controllers whose views are not loaded are passed over, so a layout pass does not force them to
// load; they get their frame in install.
void FLPageTurningViewController::adjustContentControllerFrames() {
    if (_primaryContentController && _primaryContentController->isViewLoaded())
        _primaryContentController->view()->setFrame(adjustedFrame(_primaryContentController.get(), true));
    if (_secondaryContentController && _secondaryContentController->isViewLoaded())
        _secondaryContentController->view()->setFrame(adjustedFrame(_secondaryContentController.get(), false));
}

// --- Curls -------------------------------------------------------------------------------------

FLPageCurlManager* FLPageTurningViewController::pageCurlManager() {
    // Made on first use and brought up to date with the theme and spine of that moment. Later
    // changes reach it through impl_themeDidChange and setSpineLocation.
    if (!_curlManager) {
        _curlManager = FLPageCurlManager::makeWithContext(this);
        _curlManager->setDelegate(this);
        if (theme()) {
            _curlManager->setPageColor(theme()->contentBackgroundColor().get());
            _curlManager->setBackColor(theme()->pageCurlBackPageColor().get());
        }
        _curlManager->setSpineLocation(_spineLocation);
    }
    return _curlManager.get();
}

void FLPageTurningViewController::curlPages_backPage_direction_animated(const std::vector<Ref<UXView>>& pages,
                                                                       UXView* backPage, int64_t direction, bool) {
    // The curl container is created in viewDidLoad, so a curl asked for before the view was shown
    // would otherwise have nowhere to go.
    loadViewIfNeeded();
    // A right spine mirrors the book: going forward a page curls back in.
    const bool curlAway = _spineLocation == SpineMax ? direction == DirectionReverse : direction == DirectionForward;
    // Forward gives curlAway true for a left or middle spine and false for a right one; reverse
    // gives the opposite.
    pageCurlManager()->curlPages_backPage_inContainer_curlPage(pages, backPage, _curlContainer.get(), curlAway);
}

// Locks touches on the pages, then sets up the gutter for the curl's direction. A finger curl's
// page receives the gutter last, since the layer is made in the switch before it; from then on the
// page's updateCurlPercent moves both opacities.
void FLPageTurningViewController::pageCurlManager_willBeginCurl(FLPageCurlManager* manager, FLPageCurl* curl) {
    if (_pageContainer) _pageContainer->setUserInteractionEnabled(false);
    // Overlapping curls share one gutter: a later one is only counted.
    if (manager && manager->numberOfQueuedCurls() > 1) {
        // Counted although nothing is drawn, because the end of each curl lowers the count by one.
        // Without this the first curl to end would take the gutter from those still running.
        if (_addsGutterOnPageTurn) ++_gutterCount;
        return;
    }
    // Forward curls put the gutter left of the spine and backward ones right of it. Automatic
    // curls fade it in, while finger curls start it at opacity 0. A missing or other type gets no
    // gutter.
    switch (curl ? curl->type() : -1) {
        case FLPageCurlTypeAutomaticForward: _addFullScreenLandscapeGutter(false, true); break;
        case FLPageCurlTypeAutomaticBackward: _addFullScreenLandscapeGutter(true, true); break;
        case FLPageCurlTypeManualForward: _addFullScreenLandscapeGutter(false, false); break;
        case FLPageCurlTypeManualBackward: _addFullScreenLandscapeGutter(true, false); break;
        default: break;
    }
    // The finger's page raises the gutter with its curl.
    if (curl && curl->isManual() && _smallGradientLayer && !curl->curlPages().empty())
        if (auto* page = dynamic_cast<FLPageBookCurlView*>(curl->curlPages().front().get()))
            page->setSmallGradientLayer(_smallGradientLayer.get());
}

namespace {
constexpr double kGutterFadeSeconds = 0.3, kGutterCancelSeconds = 0.1;
constexpr GFFloat kGutterWidth = 110, kSpineLineWidth = 2;
// The last two keys mark fades that end with the layer's removal; animationDidStop_finished looks
// under just those two.
constexpr std::string_view kGutterOrderInKey = "smallGradientOrderIn", kGutterRemovedKey = "smallGradientRemoved",
                           kGutterCancelKey = "smallGradientOrderOut";

// Builds the fade only. Callers that need it to last after its end, or to report that end, add the
// fill mode and delegate themselves.
Ref<UXBasicAnimation> gutterFade(double from, double to, double seconds) {
    Ref<UXBasicAnimation> fade = UXBasicAnimation::animationWithKeyPath("opacity");
    fade->setFromValue(OBValue(from));
    fade->setToValue(OBValue(to));
    fade->setDuration(seconds);
    fade->setTimingFunction(UXMediaTimingFunction::functionWithName(UXMediaTimingFunctionEaseInEaseOut));
    return fade;
}
}  // namespace

// Draws the gutter for the first running curl and merely counts the others.
void FLPageTurningViewController::_addFullScreenLandscapeGutter(bool rightOfSpine, bool animate) {
    // The count comes last in the test, so it does not rise when gutters are off or the view is
    // not loaded. The first curl finds 0, raises it to 1 and goes on; a second finds 1, raises it
    // to 2 and returns.
    if (!_addsGutterOnPageTurn || !_curlContainer || _gutterCount++ != 0) return;
    // Black stands in when there is no theme colour, so the gutter still shows.
    Ref<UXColor> base = theme() && theme()->contentBackgroundColor() ? theme()->contentBackgroundColor() : UXColor::blackColor();
    const GFSize size = _curlContainer->bounds().size;
    if (!_smallGradientLayer) {
        _smallGradientLayer = UXGradientLayer::make();
        _smallGradientLayer->setStartPoint({0, 0.5});
        _smallGradientLayer->setEndPoint({1, 0.5});
        // The spine line stays clear: the page colour at no alpha.
        Ref<UXLayer> spine = UXLayer::make();
        // The line lies on the gutter's spine side: at x 0 when the gutter is right of the spine,
        // at 110 - 2 = 108 when it is left of it.
        spine->setFrame({{rightOfSpine ? 0 : kGutterWidth - kSpineLineWidth, 0}, {kSpineLineWidth, size.height}});
        spine->setBackgroundColor(base->colorWithAlphaComponent(0)->gfColor());
        _smallGradientLayer->addSublayer(spine.get());
    }
    // 110 points beside the spine, darkest at it.
    OBArray colors;
    // The first colour is the left end. Right of the spine the alpha runs from 0.09 down to 0,
    // left of it from 0 up to 0.09, so the stronger end meets the spine in both cases.
    colors.push_back(OBValue(base->colorWithAlphaComponent(rightOfSpine ? 0.09 : 0)));
    colors.push_back(OBValue(base->colorWithAlphaComponent(rightOfSpine ? 0 : 0.09)));
    _smallGradientLayer->setColors(OBValue(std::move(colors)));
    // On a container 1000 wide the gutter covers 390 to 500 on the left side, or 500 to 610 on the
    // right.
    _smallGradientLayer->setFrame(
        {{rightOfSpine ? size.width / 2 : size.width / 2 - kGutterWidth, 0}, {kGutterWidth, size.height}});
    // A finger curl raises it with its own progress; an automatic one fades it in, and out once it goes.
    _smallGradientLayer->setOpacity(animate ? 1 : 0);
    // Remembered for the removal, which fades out only a gutter that was faded in.
    _gutterFades = animate;
    // The layer's own opacity is already 1, so the gutter stays visible when this animation ends
    // and is dropped.
    if (animate) _smallGradientLayer->addAnimation_forKey(gutterFade(0, 1, kGutterFadeSeconds).get(), std::string(kGutterOrderInKey));
    _curlContainer->layer()->addSublayer(_smallGradientLayer.get());
}

// Lowers the count and takes the gutter away with the last curl. Even with immediately set, an
// automatic curl's gutter still fades; only one that was not faded in, or is no longer in the
// layer tree, leaves at once.
void FLPageTurningViewController::_removeFullScreenLandscapeGutter(bool immediately, UXView* page) {
    // With two overlapping curls the first end takes the count from 2 to 1 and keeps the gutter,
    // and the second takes it to 0 and goes on. The check for 0 or less keeps the count from going
    // negative when a curl ends that was never counted.
    if (!_addsGutterOnPageTurn || _gutterCount <= 0 || --_gutterCount != 0) return;
    // Moving the layer out empties the field, so a curl that begins during the fade builds a
    // gutter of its own instead of reusing the fading one.
    Ref<UXGradientLayer> gutter = std::move(_smallGradientLayer);
    if (!gutter) return;
    if (immediately && (!_gutterFades || !gutter->superlayer())) {
        gutter->removeFromSuperlayer();
        return;
    }
    // Taken away, an automatic curl's gutter fades out over its removal action's 0.3 s; a falling-back
    // finger curl's fades with its page in 0.1 s. Each leaves when its fade stops.
    Ref<UXBasicAnimation> fade = gutterFade(1, 0, immediately ? kGutterFadeSeconds : kGutterCancelSeconds);
    // A finger may have raised the gutter only part of the way; a fixed start at 1 would make it
    // flash before fading.
    if (!immediately) fade->setFromValue(OBValue());
    // The finished fade is held in place until the delegate call, which finds it by key and only
    // then removes the layer. Dropped on completion, it could not be matched there.
    fade->setFillMode(std::string(UXFillModeForwards));
    fade->setRemovedOnCompletion(false);
    fade->setDelegate(Ref<OBObject>(this));
    gutter->setOpacity(0);
    gutter->addAnimation_forKey(fade.get(), std::string(immediately ? kGutterRemovedKey : kGutterCancelKey));
    // The field no longer holds this layer, so the list is what lets animationDidStop_finished
    // find it.
    _fadingGutterLayers.push_back(gutter);
    // A view that is not a curling page, or no view at all, fails the cast and is skipped;
    // otherwise its large shade fades along with the gutter.
    if (!immediately)
        if (auto* curlPage = dynamic_cast<FLPageBookCurlView*>(page)) curlPage->pageCurlWillCancel();
}

// Finds the gutter whose fade has stopped by comparing the animation itself, since several gutters
// may be fading at the same time. Whether the fade ran to its end makes no difference: an
// interrupted one is cleaned up too. Animations that match no gutter change nothing.
void FLPageTurningViewController::animationDidStop_finished(UXAnimation* animation, bool) {
    std::erase_if(_fadingGutterLayers, [&](const Ref<UXGradientLayer>& gutter) {
        for (std::string_view key : {kGutterRemovedKey, kGutterCancelKey}) {
            Ref<UXAnimation> fade = gutter->animationForKey(key);
            if (!fade || fade.get() != animation) continue;
            gutter->removeAnimationForKey(key);
            gutter->removeFromSuperlayer();
            return true;
        }
        return false;
    });
}

// Tidies up after a curl in a set order: the container view hears about a finger curl, the
// snapshots are emptied, the reader is told, touches come back, and the gutter count falls.
void FLPageTurningViewController::pageCurlManager_didFinishCurl_transitionCompleted(FLPageCurlManager* manager,
                                                                                   FLPageCurl* curl, bool) {
    if (curl && curl->isManual() && _bookContainerView) _bookContainerView->manualCurlFinished(curl);
    // The snapshots the curl lay over and its back page let go of their images.
    if (curl) {
        // Clearing the layer's contents frees the bitmaps even if the views themselves are still
        // held somewhere.
        for (const Ref<UXView>& page : curl->existingPages())
            if (page) page->layer()->setContents(nullptr);
        if (curl->backPage()) curl->backPage()->layer()->setContents(nullptr);
    }
    // The reader tells a fallen-back finger curl from the curl's own state.
    if (auto d = reader()) d->pageTurningViewController_pageCurlManager_didFinishCurl_transitionCompleted(this, manager, curl, true);
    // A missing manager counts as an empty queue, so touches are not left locked.
    const auto& curls = manager ? manager->pageCurls() : std::deque<Ref<FLPageCurl>>{};
    // The ending curl may still be in the queue, so a queue holding just that one also counts as
    // done. If another curl is waiting or running, the pages stay locked until it ends.
    if (_pageContainer && (curls.empty() || (curls.size() == 1 && curls.front().get() == curl)))
        _pageContainer->setUserInteractionEnabled(true);
    UXView* first = curl && !curl->curlPages().empty() ? curl->curlPages().front().get() : nullptr;
    // The counterpart of the counting in pageCurlManager_willBeginCurl. If one of the two calls
    // were skipped, the gutter would stay too long or go too early.
    _removeFullScreenLandscapeGutter(true, first);
}

// --- The container view's calls, for the reader ------------------------------------------------------

void FLPageTurningViewController::bookContainerView_turnPages(FLBookContainerView*, int64_t direction) {
    // These three pass the request on unchanged; without a reader nothing happens.
    if (auto d = reader()) d->pageTurningViewController_turnPages(this, direction);
}
void FLPageTurningViewController::bookContainerView_tapToTurnPages(FLBookContainerView*, int64_t side) {
    if (auto d = reader()) d->pageTurningViewController_tapToTurnPages(this, side);
}
void FLPageTurningViewController::bookContainerView_turnChapter(FLBookContainerView*, int64_t direction) {
    if (auto d = reader()) d->pageTurningViewController_turnChapter(this, direction);
}
// Asks the reader for the pages of a finger curl and starts it in the curl container. The result
// is null, meaning no curl, when there is no reader or the reader declines.
Ref<FLPageCurl> FLPageTurningViewController::bookContainerView_beginManualCurl_atLocation(FLBookContainerView*, bool rightSide,
                                                                                       GFPoint location) {
    auto d = reader();
    if (!d) return nullptr;
    // A right spine mirrors the book: from the right a page comes back.
    const bool forward = _spineLocation == SpineMax ? !rightSide : rightSide;
    // Out parameters for the reader to fill: the page that curls, the pages involved and the back
    // page. The back page may stay null, as the reader need not set it.
    Ref<UXView> page, back;
    std::vector<Ref<UXView>> pages;
    if (!d->pageTurningViewController_beginManualCurl_inPage_fromPages_backPage(this, forward, &page, &pages, &back)) return nullptr;
    return pageCurlManager()->beginManualCurl_atLocation_inPage_fromPages_backPage_inContainer(forward, location, page.get(),
                                                                                              pages, back.get(), _curlContainer.get());
}

void FLPageTurningViewController::bookContainerView_updateManualCurl_toLocation(FLBookContainerView*, FLPageCurl* curl,
                                                                               GFPoint location) {
    // Moves the curl only; the gradients' opacity is not set here.
    pageCurlManager()->updateManualCurl_toLocation(curl, location);
}

void FLPageTurningViewController::bookContainerView_finishManualCurl(FLBookContainerView*, FLPageCurl* curl) {
    pageCurlManager()->finishManualCurl(curl);
}

void FLPageTurningViewController::bookContainerView_cancelManualCurl(FLBookContainerView*, FLPageCurl* curl) {
    pageCurlManager()->cancelManualCurl(curl);
}

bool FLPageTurningViewController::bookContainerViewShouldTurnPage(FLBookContainerView*) {
    auto d = reader();
    // Without a reader the answer is no, so pages do not turn while nobody can supply them. The
    // two questions below follow the same rule.
    return d && d->pageTurningViewControllerShouldTurnPage(this);
}
bool FLPageTurningViewController::bookContainerViewShouldBeginManualCurl(FLBookContainerView*) {
    auto d = reader();
    return d && d->pageTurningViewControllerShouldBeginManualCurl(this);
}
bool FLPageTurningViewController::bookContainerView_pageTurnShouldRequireFailureOf(FLBookContainerView*,
                                                                                  UXGestureRecognizer* recognizer) {
    auto d = reader();
    return d && d->pageTurningViewController_pageTurnShouldRequireFailureOf(this, recognizer);
}
double FLPageTurningViewController::bookmarkHotspotDimensionForBookContainerView(FLBookContainerView*) {
    auto d = reader();
    // With no reader the hotspot has no size.
    return d ? d->bookmarkHotspotDimensionForPageTurningViewController(this) : 0;
}

// Publishes the class to the runtime. The lifecycle names are bound to the impl_ methods here, so
// a new impl_ method needs an entry of its own before a call by name can reach it.
void FLPageTurningViewController::obRegister(OBRegistry& r) {
    using C = FLPageTurningViewController;
    // Runs first because the class below adopts FLPageViewController by name.
    FLPageViewController::obRegister(r);
    r.def<C, VXViewController>("FLPageTurningViewController")
        .adopts("FLPageViewController")
        .ivar("_primaryContentController", &C::_primaryContentController)
        .ivar("_secondaryContentController", &C::_secondaryContentController)
        .ivar("_spineLocation", &C::_spineLocation)
        .ivar("_addsGutterOnPageTurn", &C::_addsGutterOnPageTurn)
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("viewDidLayoutSubviews", &C::impl_viewDidLayoutSubviews)
        .dispatched("viewWillTransitionToSize:withTransitionCoordinator:", &C::impl_viewWillTransitionToSize)
        .dispatched("vx_themeDidChange", &C::impl_themeDidChange)
        .dispatched("releaseViews", &C::impl_releaseViews)
        .property("delegate", &C::delegate, &C::setDelegate)
        .property("dataSource", &C::dataSource, &C::setDataSource)
        .property("configuration", &C::configuration, &C::setConfiguration)
        .property("addsGutterOnPageTurn", &C::addsGutterOnPageTurn, &C::setAddsGutterOnPageTurn)
        .property("spineLocation", &C::spineLocation, &C::setSpineLocation)
        .property("primaryContentController", &C::primaryContentController, &C::setPrimaryContentController)
        .property("secondaryContentController", &C::secondaryContentController, &C::setSecondaryContentController)
        .exposed("bookContainerView", &C::bookContainerView)
        .exposed("pageContainer", &C::pageContainer)
        .exposed("curlContainer", &C::curlContainer)
        .exposed("primaryContentContainer", &C::primaryContentContainer)
        .exposed("secondaryContentContainer", &C::secondaryContentContainer)
        .exposed("adjustContentControllerFrames", &C::adjustContentControllerFrames)
        .exposed("pageCurlManager", &C::pageCurlManager)
        .exposed("smallGradientLayer", &C::smallGradientLayer)
        .exposed("fullScreenLandscapeGutterCount", &C::fullScreenLandscapeGutterCount)
        .exposed("animationDidStop:finished:", &C::animationDidStop_finished)
        .exposed("curlPages:backPage:direction:animated:", &C::curlPages_backPage_direction_animated)
        .exposed("viewControllers", &C::viewControllersValue)
        .exposed("setViewControllers:direction:animated:completion:", &C::setViewControllersValue)
        .exposed("bookContainerView:turnPages:", &C::bookContainerView_turnPages)
        .exposed("bookContainerView:tapToTurnPages:", &C::bookContainerView_tapToTurnPages)
        .exposed("bookContainerView:turnChapter:", &C::bookContainerView_turnChapter)
        .exposed("bookContainerViewShouldTurnPage:", &C::bookContainerViewShouldTurnPage)
        .exposed("bookContainerView:beginManualCurl:atLocation:", &C::bookContainerView_beginManualCurl_atLocation)
        .exposed("bookContainerView:updateManualCurl:toLocation:", &C::bookContainerView_updateManualCurl_toLocation)
        .exposed("bookContainerView:finishManualCurl:", &C::bookContainerView_finishManualCurl)
        .exposed("bookContainerView:cancelManualCurl:", &C::bookContainerView_cancelManualCurl)
        .exposed("bookContainerViewShouldBeginManualCurl:", &C::bookContainerViewShouldBeginManualCurl)
        .exposed("bookContainerView:pageTurnShouldRequireFailureOf:", &C::bookContainerView_pageTurnShouldRequireFailureOf)
        .exposed("bookmarkHotspotDimensionForBookContainerView:", &C::bookmarkHotspotDimensionForBookContainerView)
        .exposed("pageCurlManager:willBeginCurl:", &C::pageCurlManager_willBeginCurl)
        .exposed("pageCurlManager:didFinishCurl:transitionCompleted:", &C::pageCurlManager_didFinishCurl_transitionCompleted)
        .exposed("pageCurlManager:durationForCurl:", &C::pageCurlManager_durationForCurl);
    // Declares what a reader must answer. Each signature has to match the C++ delegate method of
    // the same name, in argument order and in types, and all of the entries are required.
    r.protocol("FLPageTurningViewControllerDelegate")
        .required<GFRect(FLPageTurningViewController*, GFRect, UXViewController*, bool)>(
            "pageTurningViewController:adjustFrame:forViewController:isPrimary:")
        .required<void(FLPageTurningViewController*, FLPageCurlManager*, FLPageCurl*, bool)>(
            "pageTurningViewController:pageCurlManager:didFinishCurl:transitionCompleted:")
        .required<void(FLPageTurningViewController*)>("pageTurningViewControllerDidLayoutSubviews:")
        .required<void(FLPageTurningViewController*, int64_t)>("pageTurningViewController:turnPages:")
        .required<void(FLPageTurningViewController*, int64_t)>("pageTurningViewController:tapToTurnPages:")
        .required<void(FLPageTurningViewController*, int64_t)>("pageTurningViewController:turnChapter:")
        .required<bool(FLPageTurningViewController*)>("pageTurningViewControllerShouldBeginManualCurl:")
        .required<bool(FLPageTurningViewController*)>("pageTurningViewControllerShouldTurnPage:")
        .required<bool(FLPageTurningViewController*, UXGestureRecognizer*)>(
            "pageTurningViewController:pageTurnShouldRequireFailureOf:")
        .required<double(FLPageTurningViewController*)>("bookmarkHotspotDimensionForPageTurningViewController:");
}
