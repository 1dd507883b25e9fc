// The animator of every push and pop on the tabs' stacks: the change's explicit one, the mini bar's reveal, the
// cover flying between the shelf (or the store's overlay) and the open book, or a cross-fade; and the pinch's
// interactive close of a book.
#include "app/shell/root/FLMainFlowController.h"

#include "app/library/booksviews/BCCoverCache+FLLibraryAsset.h"
#include "app/library/booksviews/FLLibraryAsset+FLBookshelf.h"
#include "app/mediacore/imaging/UXViewController+VXAdditions.h"
#include "app/reader/bookmodel/DXBookInfo.h"  // the EPUB plug-in's header uses it whole
#include "app/reader/epub/DXEpubPlugin.h"
#include "app/reader/pdf/DXPDFPlugin.h"
#include "app/reader/picturebook/DXEPubPictureBookPlugin.h"
#include "app/reader/registry/DXAssetViewController.h"
#include "app/shell/flow/FLCrossFadeTransition.h"
#include "app/shell/presenting/FLAssetPresentingViewController.h"
#include "app/shell/presenting/FLBookOpenAnimator.h"
#include "app/shell/presenting/FLBookSlideOpenAnimator.h"
#include "app/shell/presenting/FLMinibarRevealAnimator.h"
#include "app/shell/presenting/FLReaderAssetFields.h"
#include "app/shell/presenting/UXImage+FLGenericBookCover.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/vxcommoncore/BCBookCoverSource.h"
#include "platform/frameworks/vxcommoncore/BCCoverCache.h"
#include "platform/frameworks/vxcommoncore/FLBookCoverSource.h"
#include "platform/frameworks/vxcommoncore/VXAssertionHandler.h"
#include "platform/frameworks/vxcommoncore/VXTilehomeWallpaperManager.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTabBarController.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>

namespace {

// The host name is also what the registration at the end of the file uses, so the search for a
// host and the declared protocol share one spelling.
constexpr std::string_view kCoverAnimatingHost = "BCCoverAnimatingHost";
constexpr std::string_view kContentOpenAnimating = "FLContentOpenAnimating";
// The cover cache's options for the books whose plug-ins draw their covers flat, and for the others.
constexpr uint64_t kFlatCoverOptions = 80, kCoverOptions = 64;

// A side of the change counts what it shows, in a window or not yet: the destination of a push is not in the
// window when the animator is chosen, and that of a pop has left it. A stack shows its top, tabs their selected
// tab, another container its children; a hidden view shows nothing.
UXViewController* shownChildConformingToProtocol(UXViewController* controller, std::string_view protocol, int depth = 0) {
    // The depth limit ends the walk if containers ever refer to each other in a loop; levels 0 to
    // 64 are searched.
    if (!controller || depth > 64) return nullptr;
    // This test comes before the conformance test, so a hidden controller is skipped with its
    // whole subtree even when it conforms itself. viewIfLoaded does not create a view: a
    // controller whose view is not loaded yet, such as a push's destination, still counts as
    // shown.
    if (UXView* view = controller->viewIfLoaded(); view && view->isHidden()) return nullptr;
    // The outermost match wins, because a controller is tested before its children.
    if (obConformsToProtocol(controller, protocol)) return controller;
    // Strong references keep the children alive while the recursion asks them questions.
    std::vector<Ref<UXViewController>> children;
    if (auto* nav = dynamic_cast<UXNavigationController*>(controller)) {
        if (UXViewController* top = nav->topViewController()) children.emplace_back(top);
    } else if (auto* tabs = dynamic_cast<UXTabBarController*>(controller)) {
        if (UXViewController* selected = tabs->selectedViewController()) children.emplace_back(selected);
    } else {
        children = controller->childViewControllers();
    }
    // Depth first, in child order: the first child's subtree is searched to its end before the
    // second child is looked at.
    for (const Ref<UXViewController>& child : children)
        if (UXViewController* found = shownChildConformingToProtocol(child.get(), protocol, depth + 1)) return found;
    return nullptr;
}

// Compares by identity. A null navigation controller counts as an empty stack, so the answer is
// then false.
bool isInStack(UXNavigationController* nav, UXViewController* controller) {
    const std::vector<Ref<UXViewController>> stack = nav ? nav->viewControllers() : std::vector<Ref<UXViewController>>{};
    return std::any_of(stack.begin(), stack.end(), [&](const Ref<UXViewController>& c) { return c.get() == controller; });
}

// A cover animation source's or host's answer, when it gives one.
OBValue ask(OBObject* object, std::string_view selector, std::vector<OBValue> arguments = {}) {
    // A null object, or one that does not implement the selector, gives a null value instead of a
    // failed send. Callers that must tell "no" from "no answer" test isNull() before they unbox.
    const OBSel sel = obSel(selector);
    return object && obRespondsToSelector(object, sel) ? obSendBoxed(object, sel, std::move(arguments)) : OBValue();
}

// Accepts either image type a presenter or source may hand over: a UXImage is returned as it is, a
// GFImage is wrapped. Null or any other object gives null, which lets the caller try its next
// choice.
Ref<UXImage> imageOf(OBObject* object) {
    if (auto* image = dynamic_cast<UXImage*>(object)) return Ref<UXImage>(image);
    if (auto* drawn = dynamic_cast<GFImage*>(object)) return UXImage::imageWithGFImage(Ref<GFImage>(drawn));
    return nullptr;
}

// A cover source's image, waiting until it is drawn.
Ref<UXImage> drawnCoverOf(OBObject* coverSource) {
    // Only an FLBookCoverSource can be drawn here; any other object, or null, gives no image.
    auto* source = dynamic_cast<FLBookCoverSource*>(coverSource);
    Ref<GFImage> image = source ? source->coverImageState_flags(nullptr, 1) : nullptr;
    return image ? UXImage::imageWithGFImage(image) : nullptr;
}

// The asset's type is matched against the three plug-ins' own types. An empty type is ruled out
// first, so an asset without a type takes the ordinary options.
uint64_t coverOptionsFor(UXViewController* assetVC) {
    const std::string type = flReaderAssetType(flReaderAssetOf(assetVC).get());
    const bool flat = !type.empty() && (type == DXEpubPlugin::classAssociatedAssetType() || type == DXEPubPictureBookPlugin::classAssociatedAssetType() ||
                                        type == DXPDFPlugin::classAssociatedAssetType());
    return flat ? kFlatCoverOptions : kCoverOptions;
}

}  // namespace

// --- The choice -------------------------------------------------------------------------------------------------------

Ref<OBObject> FLMainFlowController::navigationController_animationControllerForOperation_fromViewController_toViewController(
    UXNavigationController* nav, UXNavigationControllerOperation, UXViewController* from, UXViewController* to) {
    // The direction is read from the stack, not from the operation.
    _restoreOverlayStateIfNeeded(nav, from);
    // The controller being left is handled before the arriving one, so a state given back for the
    // old book cannot overwrite what is saved for the new one.
    _saveOverlayStateIfNeeded_toViewController(nav, to);
    // The first answer wins: the explicit animator, the mini bar opening the destination, the mini
    // bar closing the source, then the cover or cross-fade. Each later step, with its side
    // effects, runs only while there is no animator. If all decline, null is returned.
    Ref<OBObject> animator = _animator;
    if (!animator) animator = _minibarRevealAnimatorWithViewController_opening(to, true);
    if (!animator) animator = _minibarRevealAnimatorWithViewController_opening(from, false);
    if (!animator) animator = _bookAndCoverAnimatorFrom_to_navigationController(from, to, nav);
    static const OBSel configure = obSel("configureWithFromViewController:toViewController:");
    // Configures the animator with both ends of the change if it conforms to the protocol, and
    // gives a weak reference to it, or an empty one. It runs once per protocol, so an animator
    // conforming to both receives the configure message twice.
    const auto styling = [&](std::string_view protocol) {
        const bool styles = animator && obConformsToProtocol(animator.get(), protocol);
        if (styles && obRespondsToSelector(animator.get(), configure))
            obSendBoxed(animator.get(), configure, {OBValue(Ref<OBObject>(from)), OBValue(Ref<OBObject>(to))});
        return Weak<OBObject>(styles ? animator.get() : nullptr);
    };
    // Both references are assigned on every change, so a change whose animator has no styling role
    // clears what the previous one left. Being weak, they also empty themselves when the animator
    // goes away.
    _statusBarStyling = styling("FLContentOpenStatusBarStyling");
    _whitePointAdaptivityStyling = styling("FLContentOpenWhitePointAdaptivityStyling");
    // This must follow the assignment of _statusBarStyling, which viewControllerForStatusBarStyle
    // and viewControllerForStatusBarHidden consult first.
    if (nav) nav->setNeedsStatusBarAppearanceUpdate();
    return animator;
}

Ref<OBObject> FLMainFlowController::_minibarRevealAnimatorWithViewController_opening(UXViewController* controller, bool opening) {
    // While a pinch drives the close there is no mini bar reveal, so the choice moves on to the
    // cover animator.
    if (_interactiveTransitioning || !controller || !obConformsToProtocol(controller, FLAssetPresentingProtocolName)) return nullptr;
    auto* presenter = dynamic_cast<FLAssetPresentingViewController*>(controller);
    auto d = _delegate.lock();
    // The delegate decides by asset ID whether this book belongs to the mini bar; without a
    // delegate there is no reveal.
    if (!presenter || !d || !d->mainFlowController_shouldAnimateAssetWithAssetIDFromMinibar(this, presenter->assetPresenterAssetID())) return nullptr;
    return FLMinibarRevealAnimator::initWithOpening(opening);
}

// Null means the change is not a book's, a cross-fade means a book without a usable cover
// animation, and otherwise the result is a fully configured FLBookOpenAnimator. All early returns
// come before the source is told to prepare, so a prepared source is always given its cleanup
// block.
Ref<OBObject> FLMainFlowController::_bookAndCoverAnimatorFrom_to_navigationController(UXViewController* from, UXViewController* to,
                                                                                     UXNavigationController* nav) {
    // Whatever the answer, the end-of-book source served this decision only.
    Ref<OBObject> endOfBookSource = std::exchange(_endOfBookCoverAnimationSource, nullptr);
    auto d = _delegate.lock();
    // An overlay with a visible cover host takes precedence over the stack's own controllers as
    // the host, in both directions.
    Ref<UXViewController> overlay(d ? d->mainFlowControllerOverlayViewController(this) : nullptr);
    UXViewController* overlayHost = overlay ? vx_firstVisibleChildConformingToProtocol(overlay.get(), kCoverAnimatingHost) : nullptr;

    // The direction: a book pushed over a cover host (the source stays in the stack) opens; a change whose
    // source left the stack closes whatever book the source shows; any other change is no book's.
    UXViewController* openingHost = overlayHost ? overlayHost : shownChildConformingToProtocol(from, kCoverAnimatingHost);
    // Four cases follow. Shelf pushes a book: host and presenter found, source still in the stack,
    // so it opens. Book popped to the shelf: no such pair, source gone, so it may be a close.
    // Plain page pushed: no pair but the source stays, so null. A host replaced in the stack by a
    // book: a pair but the source is gone, so null.
    UXViewController* openingPresenter = shownChildConformingToProtocol(to, FLAssetPresentingProtocolName);
    const bool fromInStack = isInStack(nav, from);
    const bool both = openingHost && openingPresenter;
    if (both != fromInStack) return nullptr;
    const bool opening = both;
    // A close looks for its host in the destination, where an open looks in the source; the
    // overlay's host still comes first.
    Ref<UXViewController> host(opening ? openingHost : overlayHost ? overlayHost : shownChildConformingToProtocol(to, kCoverAnimatingHost));
    auto* presenter = dynamic_cast<FLAssetPresentingViewController*>(
        opening ? openingPresenter : shownChildConformingToProtocol(from, FLAssetPresentingProtocolName));
    // A plain page being popped passes the direction test as a close and leaves here, as its
    // source shows no book.
    if (!presenter) return nullptr;
    // Only a close can get here, since an open was recognised by having a host.
    if (!host) return FLCrossFadeTransition::transition();

    Ref<FLLibrary> library = _provider.lock();
    Ref<FLLibraryAsset> book = library ? library->libraryAssetOnMainQueueWithAssetID(presenter->assetPresenterAssetID()) : nullptr;
    // The cover's source is taken in order from the end of the book, the presenter, and the host's
    // item for this book. It may still be null; the questions put to it through ask() then come
    // back empty.
    Ref<OBObject> source = endOfBookSource ? endOfBookSource : presenter->assetPresenterCoverAnimationSource();
    if (!source) source = ask(host.get(), "coverAnimationHostSourceForItem:", {OBValue(Ref<OBObject>(book))}).object();
    Ref<UXViewController> assetVC(presenter->assetPresenterAssetViewController());

    Ref<OBObject> chosen;
    // The matching cover animation needs both a reader controller and a valid library book.
    // Without them an open slides in, while a close leaves chosen null and becomes a cross-fade
    // below.
    if (assetVC && book && book->isValid()) {
        chosen = FLAssetPresentingViewController::animatorForAsset_opening_largeCover(flReaderAssetOf(assetVC.get()).get(), opening,
                                                                                     ask(source.get(), "coverAnimationSourceUseLargeCover").boolValue());
    } else if (opening) {
        Ref<FLBookSlideOpenAnimator> slide = FLBookSlideOpenAnimator::initOpening(true);
        slide->setDontReveal(true);
        chosen = slide;
    }
    // Everything after this needs the FLBookOpenAnimator interface, so a chosen object of another
    // class is given up for a cross-fade.
    auto* animator = dynamic_cast<FLBookOpenAnimator*>(chosen.get());
    if (!animator) return FLCrossFadeTransition::transition();

    const bool fromOverlay = overlayHost && host.get() == overlayHost;
    if (fromOverlay) animator->setOverlayViewController(overlay.get());
    DXAssetViewController* reader = DXAssetViewController::of(assetVC.get());
    // The reader is handed the animator for an open only; the cleanup block takes it away again in
    // either direction.
    if (opening && reader) reader->setContentOpenAnimator(chosen);
    presenter->setAssetPresenterAnimator(animator);
    // Paired with coverAnimationSourceFinalize in the cleanup block.
    ask(source.get(), "coverAnimationSourcePrepare");

    // The cleanup block holds these weakly so that it does not keep a closed book's controllers
    // alive. The source is captured strongly instead, because it still has to be told to finalize.
    Weak<UXViewController> weakAssetVC(assetVC.get()), weakOverlay(fromOverlay ? overlay.get() : nullptr), weakPresenter(presenter);
    Weak<FLMainFlowController> weakSelf(this);
    Weak<UXNavigationController> weakNav(nav);
    // With completed == opening, a finished open (true, true) and a cancelled close (false, false)
    // hide the overlay; a cancelled open and a finished close leave it as it is.
    animator->setCleanupBlock([weakSelf, weakNav, weakPresenter, weakAssetVC, weakOverlay, fromOverlay, opening, source](bool completed) {
        if (Ref<UXViewController> vc = weakAssetVC.lock())
            if (DXAssetViewController* r = DXAssetViewController::of(vc.get())) r->setContentOpenAnimator(nullptr);
        // An open that finished, or a close that was cancelled: the book stays on screen over the overlay.
        if (Ref<UXViewController> shownOver = weakOverlay.lock(); fromOverlay && shownOver && completed == opening) {
            // The close that began gave the overlay's state back: the book that stays keeps it again (as the
            // overlay shows now), so the overlay comes back when the book does close.
            Ref<FLMainFlowController> self = weakSelf.lock();
            if (!opening && self) self->_saveOverlayStateIfNeeded_toViewController(weakNav.lock().get(), weakPresenter.lock().get());
            // Hiding comes after the save above, which has to see the overlay as it still shows.
            shownOver->view()->setHidden(true);
        }
        // Sent whether the change completed or was cancelled, and also when the controllers are
        // already gone.
        ask(source.get(), "coverAnimationSourceFinalize");
    });

    // The destination's size is used for opening and closing alike. Asking for its view loads it
    // if needed, and a missing destination gives a zero size.
    const GFSize size = to ? to->view()->bounds().size : GFSize{};
    animator->setCoverImage(_coverImageForAssetID_withSize_forAssetViewController_source_coverImage_coverSource(
        presenter->assetPresenterAssetID(), size, assetVC.get(), source.get(), presenter->assetPresenterCoverImage().get(),
        presenter->assetPresenterCoverSource().get()));
    // The aspect is height over width: a cover of 200 by 300 gives 1.5. The test for positive
    // sizes keeps out a division by zero and a meaningless aspect of 0.
    if (Ref<UXImage> cover = animator->coverImage(); cover && cover->size().width > 0 && cover->size().height > 0)
        presenter->setAssetPresenterCoverAspect(cover->size().height / cover->size().width);
    // The frame is asked for when the animator calls the block, not now, because the
    // pre-transition block may scroll the shelf and move the cover first. A source that gives no
    // frame yields an empty rectangle.
    animator->setClosedCoverFrameBlock([source] {
        const OBValue frame = ask(source.get(), "coverAnimationSourceFrame");
        return frame.isNull() ? GFRect{} : obUnbox<GFRect>(frame);
    });
    // This question is optional in the host protocol, so without an answer the animator's backdrop
    // is left untouched.
    if (Ref<UXView> backdrop = ask(host.get(), "coverAnimationHostBackgroundTransitionView").objectAs<UXView>()) animator->setBackgroundTransitionView(backdrop);
    Weak<UXViewController> weakHost(host.get());
    // Scrolls only when the host explicitly answers that the cover is not fully visible. No
    // answer, or a host that has gone away, leaves the shelf where it is.
    animator->setPreTransitionBlock([weakHost, source] {
        Ref<UXViewController> h = weakHost.lock();
        const OBValue visible = ask(h.get(), "coverAnimationHostIsFullyVisible:", {OBValue(source)});
        if (h && !visible.isNull() && !visible.boolValue()) ask(h.get(), "coverAnimationHostScrollToMakeVisible:", {OBValue(source)});
    });
    // The wallpaper pause is handed to the animator, which ties it to the transition instead of to
    // this method.
    animator->setAssertions({VXTilehomeWallpaperManager::sharedManager()->pauseAnimation()});
    return chosen;
}

// Tries, in order, the image given, the cover source given, the cover cache, the animation
// source's image and a generic cover. The source's own image therefore comes after the cache, and
// is asked for only when the earlier steps produced nothing.
Ref<UXImage> FLMainFlowController::_coverImageForAssetID_withSize_forAssetViewController_source_coverImage_coverSource(
    const std::string& assetID, GFSize size, UXViewController* assetVC, OBObject* source, OBObject* coverImage, OBObject* coverSource) {
    Ref<FLLibrary> library = _provider.lock();
    Ref<FLLibraryAsset> book = library ? library->libraryAssetOnMainQueueWithAssetID(assetID) : nullptr;
    Ref<UXImage> image = imageOf(coverImage);
    // Drawing may block the main thread, so it is skipped when an image was already given.
    if (!image && coverSource) image = drawnCoverOf(coverSource);
    if (!image && book) {
        Ref<BCBookCoverSource> cached =
            coverSourceForBook_size_options_identifier(BCCoverCache::sharedInstance(), book.get(), size, coverOptionsFor(assetVC), {});
        // Reported each time the cache has to be used, even if the cover turns out to be ready. A
        // caller avoids it by supplying a coverImage or a coverSource that yields an image.
        VXAssertionHandler::currentHandler()->report(
            "-[FLMainFlowController _coverImageForAssetID:withSize:forAssetViewController:source:coverImage:coverSource:]", "FLMainFlowController",
            __LINE__, "waiting for cover on main thread; this means there's a book-open path that doesn't specify coverImage; please file bug.");
        image = drawnCoverOf(cached.get());
    }
    if (!image) image = imageOf(ask(source, "coverAnimationSourceImage").object().get());
    // The last resort also covers an asset that is not in the library, for which book is null
    // here.
    if (!image) image = fl_genericCoverImageForLibraryAsset_size(book.get(), size);
    return image;
}

// Reads only the explicit _animator. The cover animator chosen for a change stays in a local of
// that method and is not reported here.
Ref<OBObject> FLMainFlowController::bookOpenAnimator() const {
    return _animator && obConformsToProtocol(_animator.get(), kContentOpenAnimating) ? _animator : nullptr;
}

// --- Status bar and white point ---------------------------------------------------------------------------------------

UXViewController* FLMainFlowController::viewControllerForStatusBarStyle() {
    // A live styling animator has the final say: even a null answer from it is returned, without
    // falling back to the navigation controller.
    if (Ref<OBObject> styling = _statusBarStyling.lock())
        return dynamic_cast<UXViewController*>(ask(styling.get(), "viewControllerForStatusBarStyle").object().get());
    UXNavigationController* nav = selectedNavigationController();
    return nav ? nav->childViewControllerForStatusBarStyle() : nullptr;
}

UXViewController* FLMainFlowController::viewControllerForStatusBarHidden() {
    // Same precedence as for the style, so the bar's look and its visibility come from the same
    // object during a change.
    if (Ref<OBObject> styling = _statusBarStyling.lock())
        return dynamic_cast<UXViewController*>(ask(styling.get(), "viewControllerForStatusBarHidden").object().get());
    UXNavigationController* nav = selectedNavigationController();
    return nav ? nav->childViewControllerForStatusBarHidden() : nullptr;
}

// The styling animator is asked first, then the controllers visible from the previous top
// controller. -1 is returned when the animator gives no answer or there is neither.
int64_t FLMainFlowController::whitePointAdaptivityStyle() {
    if (Ref<OBObject> styling = _whitePointAdaptivityStyling.lock()) {
        const OBValue style = ask(styling.get(), "whitePointAdaptivityStyling");
        return style.isNull() ? -1 : style.longLongValue();
    }
    if (_transitionPreviousTopViewController) return vx_whitePointAdaptivityStyleFromVisibleViewControllers(_transitionPreviousTopViewController.get());
    return -1;
}

// --- The interactive close ----------------------------------------------------------------------------------------------

UXViewController* FLMainFlowController::viewControllerToPopToFromTop() {
    UXNavigationController* nav = selectedNavigationController();
    auto d = _delegate.lock();
    return nav && d ? d->mainFlowController_viewControllerToPopToFromViewController(this, nav->topViewController()) : nullptr;
}

bool FLMainFlowController::viewControllerToPopToSupportsCurrentOrientation() {
    UXViewController* target = viewControllerToPopToFromTop();
    const UXInterfaceOrientation current = UXScreen::mainScreen()->interfaceOrientation();
    // The supported orientations are a bit mask indexed by orientation value: a current value of 3
    // tests the bit worth 8. Having no target counts as supported, so nothing is rotated on its
    // account.
    return !target || (target->supportedInterfaceOrientations() & (uint64_t(1) << current));
}

void FLMainFlowController::forcePortrait() {
    UXNavigationController* nav = selectedNavigationController();
    UXViewController* top = nav ? nav->topViewController() : nullptr;
    // Looks for a window through the top controller, then through what it presents, then takes the
    // application's key window. The isViewLoaded tests keep the search from loading a view just to
    // ask for its window.
    UXWindow* window = top && top->isViewLoaded() ? top->view()->window() : nullptr;
    if (UXViewController* presented = top ? top->presentedViewController() : nullptr; !window && presented && presented->isViewLoaded())
        window = presented->view()->window();
    if (UXApplication* app = UXApplication::sharedApplication(); !window && app) window = app->keyWindow();
    if (window) window->rotateToInterfaceOrientation(UXInterfaceOrientationPortrait);
}

void FLMainFlowController::presenterPopViewController_withInteractiveTranstioning(UXViewController* controller, OBObject* driver) {
    _fixSeriesForDismissingViewController(controller);
    auto d = _delegate.lock();
    Ref<UXViewController> target(d ? d->mainFlowController_viewControllerToPopToFromViewController(this, controller) : nullptr);
    // The driver must be stored before the transition starts, as the animator choice and the
    // interaction controller question both read it. When the target cannot show in the current
    // orientation, the driver is not stored and the interface is turned to portrait instead.
    if (viewControllerToPopToSupportsCurrentOrientation()) _interactiveTransitioning = Ref<OBObject>(driver);
    else forcePortrait();
    Weak<FLMainFlowController> weak(this);
    _transition_animator_completion(
        [target](UXNavigationController* nav) {
            // Checked when the block runs, since the stack may have changed: a target no longer in
            // it, or already on top, needs no pop.
            if (target && isInStack(nav, target.get()) && nav->topViewController() != target.get()) nav->popToViewController_animated(target.get(), true);
        },
        nullptr, [weak] {
            // Clearing the driver on completion keeps it from being handed to later pushes and
            // pops, and lets mini bar reveals happen again.
            if (Ref<FLMainFlowController> self = weak.lock()) self->_interactiveTransitioning = nullptr;
        });
}

Ref<OBObject> FLMainFlowController::navigationController_interactionControllerForAnimationController(UXNavigationController*, OBObject*) {
    // Null outside a pinch, so the change then runs by itself.
    return _interactiveTransitioning;
}

void FLMainFlowController::obRegisterAnimators(OBRegistry& r) {
    using C = FLMainFlowController;
    // These strings are the selectors the methods are reached by at run time, so renaming a method
    // in C++ must leave its string as it is.
    r.extend<C>()
        .exposed("navigationController:interactionControllerForAnimationController:", &C::navigationController_interactionControllerForAnimationController)
        .exposed("presenterPopViewController:withInteractiveTranstioning:", &C::presenterPopViewController_withInteractiveTranstioning)
        .exposed("_minibarRevealAnimatorWithViewController:opening:", &C::_minibarRevealAnimatorWithViewController_opening)
        .exposed("_bookAndCoverAnimatorFrom:to:navigationController:", &C::_bookAndCoverAnimatorFrom_to_navigationController)
        .exposed("_coverImageForAssetID:withSize:forAssetViewController:source:coverImage:coverSource:",
                 &C::_coverImageForAssetID_withSize_forAssetViewController_source_coverImage_coverSource)
        .exposed("bookOpenAnimator", &C::bookOpenAnimator)
        .exposed("endOfBookCoverAnimationSource", &C::endOfBookCoverAnimationSource)
        .exposed("setEndOfBookCoverAnimationSource:", &C::setEndOfBookCoverAnimationSource)
        .exposed("interactiveTransitioning", &C::interactiveTransitioning)
        .exposed("viewControllerForStatusBarStyle", &C::viewControllerForStatusBarStyle)
        .exposed("viewControllerForStatusBarHidden", &C::viewControllerForStatusBarHidden)
        .exposed("whitePointAdaptivityStyle", &C::whitePointAdaptivityStyle);
    // The two roles a cover open animates between, as the animator choice above asks them.
    r.protocol(kCoverAnimatingHost)
        .required<Ref<OBObject>(OBObject*)>("coverAnimationHostSourceForItem:")
        .required<bool(OBObject*)>("coverAnimationHostIsFullyVisible:")
        .required<void(OBObject*)>("coverAnimationHostScrollToMakeVisible:")
        .optional<OBArray()>("coverAnimationHostTopViewsToFadeOut")
        .optional<Ref<UXView>()>("coverAnimationHostBackgroundTransitionView");
    // The registered types have to agree with how the answers are unboxed above: a GFRect for the
    // frame, an object for the image, a bool for the large cover.
    r.protocol("BCCoverAnimatingSource")
        .required<GFRect()>("coverAnimationSourceFrame")
        .required<Ref<UXImage>()>("coverAnimationSourceImage")
        .required<bool()>("coverAnimationSourceUseLargeCover")
        .required<void()>("coverAnimationSourcePrepare")
        .required<void()>("coverAnimationSourceFinalize");
}
