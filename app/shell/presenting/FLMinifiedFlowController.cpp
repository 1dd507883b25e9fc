/*
 * Keeps at most one book's presenter installed in the mini bar and shows, hides and lays out the
 * bar's container. A caller first prepares, which closes another book if one is installed, and
 * then opens the new presenter. The installed presenter, the visible flag and the container's
 * frame are the shared state: nearly all movement comes down to layoutMinibar, which turns them
 * and the delegate's bottom guide into a frame. Full-screen transitions use the animator methods
 * at the end, which move the same container inside the animator's own timing.
 */
#include "app/shell/presenting/FLMinifiedFlowController.h"

#include "app/shell/presenting/FLAssetPresentingViewController.h"
#include "app/shell/presenting/FLMinifiedAssetPresenter.h"
#include "app/shell/presenting/FLMinifiedAssetPresenting.h"
#include "app/shell/presenting/FLPresenting.h"
#include "platform/core/OBBlock.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewController.h"

OB_REGISTERS(FLMinifiedFlowController);

namespace {
// A null object gives null, so callers can pass the installed presenter unchecked and test the
// result once.
FLMinifiedAssetPresenting* asPresenter(OBObject* object) { return FLMinifiedAssetPresenting::of(object); }
}  // namespace

Ref<FLMinifiedFlowController> FLMinifiedFlowController::initWithLibraryAssetProvider(FLLibrary* provider) {
    return adopt(new FLMinifiedFlowController(provider));
}

FLMinifiedFlowController::FLMinifiedFlowController(FLLibrary* provider) : _provider(provider) {
    // The container starts with no height, so no bar shows until a layout gives it one. The width
    // of 100 serves until the container has a superview to take its width from.
    _containerView = UXView::make({{0, 0}, {100, 0}});
    // Clipping is what hides the bar. The bar's view keeps its full height while the container
    // collapses to 0, and without clipping it would still be drawn.
    _containerView->setClipsToBounds(true);
    _barButtonItem = UXBarButtonItem::makeWithImage_style_target_action(UXImage::imageNamed("fl_audiobooks_library_grid_icon"), UXBarButtonItemStylePlain,
                                                                        this, OB_SEL("toggleMinibarVisibility:"));
}

FLMinifiedFlowController::~FLMinifiedFlowController() = default;

bool FLMinifiedFlowController::installedIs(const std::string& assetID) const {
    FLMinifiedAssetPresenting* p = asPresenter(_installed.get());
    return p && p->minifiedAssetPresenterAssetID() == assetID;
}

void FLMinifiedFlowController::minifiedPresenterAssetPresenterForAssetID_options_completion(const std::string& assetID, const OBDictionary& options,
                                                                                          std::function<void(Ref<OBObject>)> completion) {
    // The installed presenter is reused for its own book, so the reader it has loaded isn't loaded
    // again by a second presenter. The completion then runs before this method returns.
    if (installedIs(assetID)) {
        if (completion) completion(_installed);
        return;
    }
    FLMinifiedAssetPresenter::minimizedPresenterWithAssetID_options_presenter_completion(assetID, options, this, std::move(completion));
}

Ref<OBObject> FLMinifiedFlowController::minifiedPresenterAssetCurrentPresenterForAssetID(const std::string& assetID) {
    return installedIs(assetID) ? _installed : nullptr;
}

void FLMinifiedFlowController::minifiedPresenterPrepareToOpen_animated_completion(OBObject* presenter, bool, std::function<void()> completion) {
    // A different book has to leave first, and the completion waits for its bar to slide away.
    // With no book installed, or this same presenter, the completion runs at once. Installing the
    // new presenter is left to minifiedPresenterOpen.
    if (_installed && _installed.get() != presenter) return closePresenter(_installed.get(), std::move(completion));
    if (completion) completion();
}

void FLMinifiedFlowController::minifiedPresenterOpen(OBObject* presenter) {
    // Opening the installed presenter again changes nothing, so its bar isn't added twice and it
    // isn't told twice that it opens.
    if (presenter == _installed.get()) return;
    // The local reference keeps the old presenter alive while its bar is detached and it is told
    // of the close. By then the new presenter is already the installed one.
    Ref<OBObject> old = std::exchange(_installed, Ref<OBObject>(presenter));
    if (FLMinifiedAssetPresenting* p = asPresenter(old.get())) {
        if (UXViewController* bar = p->minifiedAssetPresenterMinibar()) {
            bar->removeFromParentViewController();
            // Asking for the view could load it, so the check avoids creating a view just to
            // remove it.
            if (bar->isViewLoaded()) bar->view()->removeFromSuperview();
        }
        p->minifiedAssetPresenterDidCloseAssetMinified();
    }
    if (FLMinifiedAssetPresenting* p = asPresenter(presenter)) {
        p->minifiedAssetPresenterWillOpenAssetMinified();
        if (UXViewController* bar = p->minifiedAssetPresenterMinibar()) {
            // The bar becomes a child of the delegate's host before its view is added. Without a
            // delegate or host the view still goes into the container.
            if (auto d = _delegate.lock())
                if (UXViewController* host = d->minifiedFlowControllerMinibarContainingViewController()) host->addChildViewController(bar);
            // layoutMinibar sets the bar's frame itself. With autoresizing on, collapsing the
            // container would squash the bar instead of clipping it.
            bar->view()->setAutoresizingMask(UXViewAutoresizingNone);
            _containerView->addSubview(bar->view());
        }
        // Opening doesn't change the visible flag. If the bar is currently hidden, the new bar is
        // installed in a collapsed container and appears when something shows it.
        layoutMinibar();
    }
    OBNotificationCenter::defaultCenter()->postNotificationName_object(kFLMinifiedPresentersUpdatedNotification, this);
}

void FLMinifiedFlowController::minifiedPresenterClose(OBObject* presenter) { closePresenter(presenter, nullptr); }

void FLMinifiedFlowController::closePresenter(OBObject* presenter, std::function<void()> completion) {
    // Clearing the installed presenter below may drop the last other reference, and the presenter
    // is needed until its bar has gone.
    Ref<OBObject> held(presenter);
    if (presenter && presenter == _installed.get()) {
        // The field is cleared before the hide animation, so lookups stop finding this book at
        // once. Layout then has no presenter to size, and the departing bar keeps its frame while
        // the container closes over it.
        _installed = nullptr;
        Ref<FLMinifiedFlowController> self(this);
        setMinibarVisible(false, [self, held, completion] { self->finishClosing(held, completion); });
        // Observers are told without waiting for the animation to end, and they already find no
        // presenter installed.
        OBNotificationCenter::defaultCenter()->postNotificationName_object(kFLMinifiedPresentersUpdatedNotification, this);
        return;
    }
    // A presenter that isn't installed has no visible bar to slide away, so it is finished right
    // away. A null presenter also ends here, and its completion still runs.
    updateToolbars();
    finishClosing(held, std::move(completion));
}

// Works on the presenter it is handed and not on the installed one, because another book may have
// been installed while the hide animation ran.
void FLMinifiedFlowController::finishClosing(const Ref<OBObject>& presenter, std::function<void()> completion) {
    if (FLMinifiedAssetPresenting* p = asPresenter(presenter.get())) {
        if (UXViewController* bar = p->minifiedAssetPresenterMinibar()) {
            bar->removeFromParentViewController();
            if (bar->isViewLoaded()) bar->view()->removeFromSuperview();
        }
        p->minifiedAssetPresenterDidCloseAssetMinified();
    }
    if (completion) completion();
}

void FLMinifiedFlowController::minifiedPresenterDidOpenAssetID(const std::string& assetID) {
    if (!installedIs(assetID)) return;
    // installedIs has already shown that the cast succeeds, so the result is used without a check.
    // The presenter hears of the opening before the bar starts to hide.
    asPresenter(_installed.get())->minifiedAssetPresenterDidOpenAssetFully();
    setMinibarVisible(false, nullptr);
}

void FLMinifiedFlowController::minifiedPresenterDidCloseAssetID(const std::string& assetID) {
    if (!installedIs(assetID)) return;
    // The presenter may unload its reader on this call. The bar comes back either way, since the
    // book stays installed.
    asPresenter(_installed.get())->minifiedAssetPresenterDidCloseAssetFully();
    setMinibarVisible(true, nullptr);
}

Ref<OBObject> FLMinifiedFlowController::minifiedPresenterBarButtonItem() {
    FLMinifiedAssetPresenting* p = asPresenter(_installed.get());
    // The toggle button is offered only when there is a bar to toggle: a presenter without a
    // minibar gets none.
    return p && p->minifiedAssetPresenterMinibar() ? Ref<OBObject>(_barButtonItem) : nullptr;
}

void FLMinifiedFlowController::toggleMinibarVisibility(OBObject*) { setMinibarVisible(!_visible, nullptr); }

bool FLMinifiedFlowController::shouldAnimateAssetWithAssetIDFromMinibar(const std::string& assetID) {
    return installedIs(assetID) && asPresenter(_installed.get())->minifiedAssetPresenterShouldAnimateFromMinibar();
}

// Changes the visible flag and animates the container to match. The completion runs in both cases:
// at once if the flag already has this value, otherwise when the animation ends, even if it was
// interrupted.
void FLMinifiedFlowController::setMinibarVisible(bool visible, std::function<void()> completion) {
    // The closures hold the controller, so it survives until the animation has ended.
    Ref<FLMinifiedFlowController> self(this);
    auto done = [self, completion] {
        // Toolbars are refreshed before the completion, so the caller's next step sees them in
        // their new state.
        self->updateToolbars();
        if (completion) completion();
    };
    if (visible == _visible) return done();
    UXView::animateWithDuration_animations_completion(
        kBarAnimationDuration,
        [self, visible] {
            // The flag and the layout change inside the animation block, which is what makes the
            // new frame slide instead of jump.
            self->_visible = visible;
            self->layoutMinibar();
        },
        [done](bool) { done(); });
}

void FLMinifiedFlowController::layoutMinibar() { layoutMinibar(_visible, nullptr); }

void FLMinifiedFlowController::layoutMinibar(bool visible, UXViewController* controller) {
    FLMinifiedAssetPresenting* p = asPresenter(_installed.get());
    auto d = _delegate.lock();
    // The guide is the y at which the bar's bottom edge rests. It depends on the controller passed
    // in, so a transition can lay the bar out for the screen it is going to.
    const double guide = d ? d->minifiedFlowControllerMinibarBottomGuideWithViewController(controller) : 0;
    const double width = _containerView->superview() ? _containerView->superview()->bounds().size.width : _containerView->bounds().size.width;
    const double height = p ? p->minifiedAssetPresenterMinibarHeight() : 0;
    if (p)
        if (UXViewController* bar = p->minifiedAssetPresenterMinibar()) bar->view()->setFrame({{0, 0}, {width, height}});
    // The bottom edge stays on the guide in both states. With a guide of 975, a width of 768 and a
    // height of 64, the shown frame is {0, 911, 768, 64} and the hidden one {0, 975, 768, 0}.
    _containerView->setFrame(visible ? GFRect{{0, guide - height}, {width, height}} : GFRect{{0, guide}, {width, 0}});
}

void FLMinifiedFlowController::updateToolbars() {
    FLPresenting* presenter = FLPresenting::of(_presenter.lock().get());
    if (!presenter) return;
    // The runtime finds the children by protocol name, while the call needs the C++ class, so a
    // child that conforms by name alone is skipped.
    for (const Ref<UXViewController>& c : presenter->presenterChildrenConformingToProtocol(FLAssetPresentingProtocolName))
        if (auto* container = dynamic_cast<FLAssetPresentingViewController*>(c.get())) container->assetPresenterUpdateToolbars();
}

// Walks from the host down the last children, taken as the visible ones, and lets the first one
// below the host that has a visibility style decide. With no host, or no such controller, the bar
// may show.
bool FLMinifiedFlowController::barMustBeHidden() {
    auto d = _delegate.lock();
    UXViewController* host = d ? d->minifiedFlowControllerMinibarContainingViewController() : nullptr;
    if (!host) return false;
    static const OBSel hidden = obSel("minifiedBarVisibilityStyleIsHidden");
    for (UXViewController* c = host; c;) {
        // The search stops at this controller even if it doesn't implement the selector, which
        // counts as not hidden. Controllers deeper down aren't asked.
        if (c != host && obConformsToProtocol(c, "FLMinifiedBarVisibilityStyling")) return obRespondsToSelector(c, hidden) && obSendBoxed(c, hidden).boolValue();
        const auto& children = c->childViewControllers();
        c = children.empty() ? nullptr : children.back().get();
    }
    return false;
}

void FLMinifiedFlowController::visibleViewControllersUpdatedPreTranstionAnimated(bool) {
    // Before a transition the bar can only be hidden, and it returns in the step after the
    // transition. The hidden property is separate from the visible flag, which still remembers
    // whether the bar is wanted.
    if (barMustBeHidden() && !_containerView->isHidden()) _containerView->setHidden(true);
}

void FLMinifiedFlowController::visibleViewControllersUpdatedPostTranstionAnimated(bool) {
    if (!barMustBeHidden() && _containerView->isHidden()) {
        // The wanted state is saved because the flag is about to be forced to false.
        const bool wanted = _visible;
        UXView::performWithoutAnimation([&] {
            // The container is collapsed before it is unhidden, so the bar slides in. If the flag
            // stayed true, setMinibarVisible would see no change and return early, and the bar
            // would pop up at full height.
            _visible = false;
            layoutMinibar();
        });
        _containerView->setHidden(false);
        setMinibarVisible(wanted, nullptr);
    }
    // The layout is repeated even if the bar was never hidden, because the new screen may have a
    // different bottom guide.
    layoutMinibar();
}

// --- FLMinifiedBarAnimating -------------------------------------------------------------------------------------

namespace {

// The open book a controller shows: itself, or down its visible (last) children.
UXViewController* visibleAssetPresenter(UXViewController* controller) {
    // The controller passed in is tested too, unlike in barMustBeHidden, which skips its starting
    // point. A null controller gives null.
    for (UXViewController* c = controller; c;) {
        if (obConformsToProtocol(c, FLAssetPresentingProtocolName)) return c;
        const auto& children = c->childViewControllers();
        c = children.empty() ? nullptr : children.back().get();
    }
    return nullptr;
}

}  // namespace

UXView* FLMinifiedFlowController::minifiedBarAnimatorMinibarView() {
    FLMinifiedAssetPresenting* p = asPresenter(_installed.get());
    UXViewController* bar = p ? p->minifiedAssetPresenterMinibar() : nullptr;
    return bar ? bar->view() : nullptr;
}

UXView* FLMinifiedFlowController::minifiedBarAnimatorTabBarView() {
    auto d = _delegate.lock();
    return d ? d->minifiedFlowControllerTabBarView() : nullptr;
}

void FLMinifiedFlowController::minifiedBarAnimatePrepareTransitionToViewController(UXViewController* controller) {
    // Only the flag is set here, with no animation or toolbar update. The frame follows when the
    // animator calls the hide or show steps.
    _visible = !visibleAssetPresenter(controller);
}

void FLMinifiedFlowController::minifiedBarAnimatorAnimateHideIfNeededFromViewController(UXViewController* controller) {
    // The container fades as it collapses. It stays transparent until the prepare-show step sets
    // the alpha back to 1, so a show has to begin with that step.
    _containerView->setAlpha(0);
    layoutMinibar(false, controller);
}

void FLMinifiedFlowController::minifiedBarAnimatorFinalizeHideIfNeededToViewController(UXViewController* controller) {
    // Repeats the collapsed layout against the destination's guide, which may differ from the one
    // used when the hide began.
    layoutMinibar(false, controller);
}

void FLMinifiedFlowController::minifiedBarAnimatorPrepareShowIfNeededToViewController(UXViewController* controller) {
    // Gives the show its starting point: opaque, but collapsed on the guide, so that the following
    // layout can grow the bar from there.
    _containerView->setAlpha(1);
    layoutMinibar(false, controller);
}

// The bar comes back unless the screen shows the very book it plays.
void FLMinifiedFlowController::minifiedBarAnimatorAnimateShowIfNeededToViewController_force(UXViewController* controller, bool force) {
    // Force shows the bar whatever the flag says. Otherwise a false flag keeps it collapsed. The
    // flag itself isn't changed, so a later plain layout goes back to what it says.
    bool shown = force;
    if (!force && _visible) {
        auto* book = dynamic_cast<FLAssetPresentingViewController*>(visibleAssetPresenter(controller));
        FLMinifiedAssetPresenting* p = asPresenter(_installed.get());
        // The bar stays down in one case here: an open book and an installed presenter with equal
        // asset IDs. A different book, no open book or no presenter leaves it shown.
        shown = !book || !p || book->assetPresenterAssetID() != p->minifiedAssetPresenterAssetID();
    }
    layoutMinibar(shown, controller);
}

namespace {

// A cover's peek opens through the mini bar by name, handing its completion as a block.
void prepareToOpenByName(OBObject* self, OBSel, OBObject* presenter, bool animated, OBObject* completion) {
    // The block is held by reference because the completion may run after another book's hide
    // animation. An object that isn't a block counts as none, and the preparation still goes
    // ahead.
    Ref<OBBlock> block(dynamic_cast<OBBlock*>(completion));
    static_cast<FLMinifiedFlowController*>(self)->minifiedPresenterPrepareToOpen_animated_completion(
        presenter, animated, [block] {
            if (block) block->invoke<void>();
        });
}

}  // namespace

void FLMinifiedFlowController::obRegister(OBRegistry& r) {
    using C = FLMinifiedFlowController;
    // These strings are what callers by name use, and "toggleMinibarVisibility:" must also match
    // the action given to the bar button in the constructor. Prepare-to-open needs an adapter
    // because its completion arrives as an object, not as a std::function.
    r.def<C, OBObject>("FLMinifiedFlowController")
        .adopts(FLMinifiedPresentingProtocolName)
        .function("minifiedPresenterPrepareToOpen:animated:completion:", &prepareToOpenByName)
        .adopts("FLMinifiedBarAnimating")
        .exposed("toggleMinibarVisibility:", &C::toggleMinibarVisibility)
        .exposed("minifiedPresenterOpen:", &C::minifiedPresenterOpen)
        .exposed("minifiedPresenterClose:", &C::minifiedPresenterClose)
        .exposed("minifiedPresenterDidOpenAssetID:", &C::minifiedPresenterDidOpenAssetID)
        .exposed("minifiedPresenterDidCloseAssetID:", &C::minifiedPresenterDidCloseAssetID)
        .exposed("minifiedPresenterAssetCurrentPresenterForAssetID:", &C::minifiedPresenterAssetCurrentPresenterForAssetID)
        .exposed("minifiedPresenterBarButtonItem", &C::minifiedPresenterBarButtonItem)
        .exposed("minifiedBarAnimatorContainerView", &C::minifiedBarAnimatorContainerView)
        .exposed("minifiedBarAnimatorMinibarView", &C::minifiedBarAnimatorMinibarView)
        .exposed("minifiedBarAnimatorTabBarView", &C::minifiedBarAnimatorTabBarView)
        .exposed("minifiedBarAnimatePrepareTransitionToViewController:", &C::minifiedBarAnimatePrepareTransitionToViewController)
        .exposed("minifiedBarAnimatorAnimateHideIfNeededFromViewController:", &C::minifiedBarAnimatorAnimateHideIfNeededFromViewController)
        .exposed("minifiedBarAnimatorFinalizeHideIfNeededToViewController:", &C::minifiedBarAnimatorFinalizeHideIfNeededToViewController)
        .exposed("minifiedBarAnimatorPrepareShowIfNeededToViewController:", &C::minifiedBarAnimatorPrepareShowIfNeededToViewController)
        .exposed("minifiedBarAnimatorAnimateShowIfNeededToViewController:force:", &C::minifiedBarAnimatorAnimateShowIfNeededToViewController_force);
}
