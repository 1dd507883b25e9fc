/*
 * Runs changes to the navigation stack of the selected tab, or of a named one, and calls the
 * caller back once the stack has settled. Tabs, stacks, the main controller and the overlay are
 * reached through a weakly held delegate, so each operation copes with its absence. Pushes, pops
 * and replacements go through one transition primitive, which stores the animator, runs the
 * change, updates the tab bar and then waits on a coordinator or on the didShow callback. The
 * navigation delegate callbacks share that state: willShow saves or restores overlay state around
 * asset presenters, and didShow releases the waiting completions. Presenting a series stores what
 * its dismissal later needs to build the matching transition.
 */
#include "app/shell/root/FLMainFlowController.h"

#include "app/library/Purchases/TolanoVLAPClient.h"
#include "app/library/screen/FLSeriesLibraryViewController.h"
#include "app/shell/flow/FLCrossFadeTransition.h"
#include "app/mediacore/imaging/UXView+VXAdditions.h"
#include "app/mediacore/imaging/UXViewController+VXAdditions.h"
#include "app/shell/presenting/FLAssetPresentingViewController.h"
#include "app/shell/presenting/FLSeriesPresentation.h"
#include "app/shell/root/FLOverlayState.h"
#include "app/store/FLVKTabBarInfo.h"
#include "platform/core/OBBlock.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/fllibrary/FLCollection.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/vxcommoncore/BCUserAccount.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXTabBarController.h"
#include "platform/ui/UXTransitionCoordinator.h"
#include "platform/ui/UXView.h"

#include <algorithm>

OB_REGISTERS(FLMainFlowController);

namespace {

// Protocol name by which bookCollectible and firstVisibleLibraryCollectible recognise a
// controller; the end-of-line searches below compare conformance, not class.
constexpr std::string_view kLibraryBookCollectible = "FLLibraryBookCollectible";
// Why the purchase history is asked again as the library comes back.
constexpr int32_t kShowLibraryUpdateReason = 4;

// Accepts null, because callers pass the top of a stack that may be empty, or a leaving controller
// that may not exist.
bool isAssetPresenter(UXViewController* controller) {
    return controller && obConformsToProtocol(controller, FLAssetPresentingProtocolName);
}

// Compares by identity, and nav must not be null. The willShow handling uses it to tell a covered
// controller, which is still in the stack, from a removed one.
bool inStack(UXNavigationController* nav, UXViewController* controller) {
    const std::vector<Ref<UXViewController>> stack = nav->viewControllers();
    return std::any_of(stack.begin(), stack.end(), [&](const Ref<UXViewController>& c) { return c.get() == controller; });
}

// The coordinator of the transition the stack is in: its own, else its new top's.
UXTransitionCoordinator* coordinatorOf(UXNavigationController* nav) {
    if (UXTransitionCoordinator* c = nav->transitionCoordinator()) return c;
    UXViewController* top = nav->topViewController();
    return top ? top->transitionCoordinator() : nullptr;
}

// What is presented over the controller: a presentation asked of a tab's stack is made by the controller that
// defines the presentation context above it.
UXViewController* presentedOver(UXViewController* controller) {
    // The walk begins at the controller itself, so the nearest presentation wins. If the stack
    // presents nothing but the tab bar controller above it does, the second step finds that one. A
    // null start skips the loop and gives null, which covers the case of no selected stack.
    for (UXViewController* c = controller; c; c = c->parentViewController())
        if (UXViewController* presented = c->presentedViewController()) return presented;
    return nullptr;
}

}  // namespace

// The library is held weakly: the series methods lock it when they need it and give up if it has
// gone, so this object does not prolong its life.
Ref<FLMainFlowController> FLMainFlowController::initWithLibraryAssetProvider(FLLibrary* provider) {
    Ref<FLMainFlowController> flow = adopt(new FLMainFlowController());
    flow->_provider = Weak<FLLibrary>(provider);
    return flow;
}

// --- The primitive ----------------------------------------------------------------------------------------------------

UXNavigationController* FLMainFlowController::selectedNavigationController() {
    // Asked afresh on each call, so the answer follows the tab that is selected at that moment. It
    // is null without a delegate, and callers check for that.
    auto d = _delegate.lock();
    return d ? d->mainFlowControllerSelectedNavigationController(this) : nullptr;
}

// The stack is resolved here, once. A tab switch made while the transition runs does not move the
// rest of the work to another stack.
void FLMainFlowController::_transition_animator_completion(NavigationBlock block, OBObject* animator, Done completion) {
    _transition_navigationController_animator_completion(std::move(block), selectedNavigationController(), animator, std::move(completion));
}

// The step order matters: the animator and old top are stored before the change, the tab bar is
// updated after it, and the clean-up is handed to whenSettled last. With a null stack the block is
// skipped, yet the completion still runs, so a caller waiting on it is not left hanging.
void FLMainFlowController::_transition_navigationController_animator_completion(NavigationBlock block, UXNavigationController* nav,
                                                                                OBObject* animator, Done completion) {
    // Holds the stack for the whole call, since the block may drop other references to it and the
    // lines below still use it.
    Ref<UXNavigationController> keep(nav);
    _animator = Ref<OBObject>(animator);
    // Must be read before the block runs; afterwards topViewController would already give the new
    // top.
    _transitionPreviousTopViewController = Ref<UXViewController>(nav ? nav->topViewController() : nullptr);
    if (nav && block) block(nav);
    // Follows the block on purpose: the coordinator exists once the change has started a
    // transition, and the tab bar can then move together with it.
    if (nav)
        if (UXTabBarController* tabs = nav->tabBarController()) vx_updateTabBarVisibleWithTransitionCoordinator(tabs, coordinatorOf(nav));
    Weak<FLMainFlowController> weak(this);
    // The completion runs even if this controller has died; only the field reset depends on it
    // being alive. The fields are cleared first, so that a completion which starts another
    // transition does not have its new animator wiped afterwards.
    Done end = [weak, completion = std::move(completion)] {
        if (Ref<FLMainFlowController> self = weak.lock()) {
            self->_animator = nullptr;
            self->_transitionPreviousTopViewController = nullptr;
        }
        if (completion) completion();
    };
    if (!nav) return end();
    whenSettled(nav, std::move(end));
}

// A transition's completion runs when it ends, finished or cancelled; without one, at once.
void FLMainFlowController::whenSettled(UXNavigationController* nav, Done done) {
    // Tries three ways in turn: the coordinator's completion, then the pending list emptied by
    // didShow, then a direct call. The callable must not be empty, since the last step calls it
    // unchecked; that is why the primitive passes its own wrapper even when the caller gave no
    // completion.
    if (UXTransitionCoordinator* coordinator = coordinatorOf(nav)) {
        // The callable sits in shared storage because the coordinator may decline the block. If it
        // does, the callable is taken back out below and the next way is tried; moved straight
        // into the lambda, it would be lost.
        auto shared = std::make_shared<Done>(std::move(done));
        if (coordinator->animateAlongsideTransition_completion(nullptr, [shared](UXViewControllerTransitionCoordinatorContext*) {
                // Emptying the holder before the call means a second invocation finds nothing to
                // run, and what the callable captured is released once it returns.
                if (*shared) std::exchange(*shared, nullptr)();
            }))
            return;
        done = std::move(*shared);
    }
    // The stack reports a transition but no coordinator took the callable, so it waits for
    // navigationController_didShowViewController_animated. The stack is held weakly; an entry
    // whose stack has died is released there too.
    if (nav->isTransitioning()) return _pending.push_back({Weak<UXNavigationController>(nav), std::move(done)});
    done();
}

// --- Presenter operations ------------------------------------------------------------------------------------------

void FLMainFlowController::presenterPushViewController_animated_completion(UXViewController* controller, bool animated, Done completion) {
    // The reference travels inside the block, so the controller stays alive until the push has
    // handed it to the stack.
    Ref<UXViewController> pushed(controller);
    _transition_animator_completion([pushed, animated](UXNavigationController* nav) { nav->pushViewController_animated(pushed.get(), animated); },
                                    nullptr, std::move(completion));
}

void FLMainFlowController::presenterPushViewController_tabIdentifier_animated_completion(UXViewController* controller, const std::string& tab,
                                                                                         bool animated, Done completion) {
    // Pushes onto the named tab's stack without selecting that tab. If the delegate is gone, or
    // the tab's controller is not a navigation controller, nothing is pushed and the completion
    // runs at once.
    auto d = _delegate.lock();
    auto* nav = d ? dynamic_cast<UXNavigationController*>(d->mainFlowController_viewControllerForTabWithIdentifier(this, tab)) : nullptr;
    if (!nav) {
        if (completion) completion();
        return;
    }
    Ref<UXViewController> pushed(controller);
    _transition_navigationController_animator_completion(
        [pushed, animated](UXNavigationController* n) { n->pushViewController_animated(pushed.get(), animated); }, nav, nullptr,
        std::move(completion));
}

void FLMainFlowController::popTo(UXViewController* target, bool animated, Done completion) {
    Ref<UXViewController> to(target);
    _transition_animator_completion(
        [to, animated](UXNavigationController* nav) {
            // With a stack of A, B, C, a target of B pops C, while a target of C leaves the stack
            // alone. The completion still passes through the primitive in the second case, so it
            // waits for a transition already in progress.
            if (nav->topViewController() != to.get()) nav->popToViewController_animated(to.get(), animated);
        },
        nullptr, std::move(completion));
}

// The delegate decides where the pop lands, given the controller to leave. No delegate or no
// target means no pop, and the completion runs straight away.
void FLMainFlowController::presenterPopViewController_animated_completion(UXViewController* controller, bool animated, Done completion) {
    auto d = _delegate.lock();
    UXViewController* target = d ? d->mainFlowController_viewControllerToPopToFromViewController(this, controller) : nullptr;
    if (!target) {
        if (completion) completion();
        return;
    }
    popTo(target, animated, std::move(completion));
}

// The ending "completiond" matches the selector string registered below, and code that sends the
// message by name depends on that string.
void FLMainFlowController::presenterPopToViewController_animated_completiond(UXViewController* controller, bool animated, Done completion) {
    popTo(controller, animated, std::move(completion));
}

void FLMainFlowController::presenterPopToRootAnimated_completion(bool animated, Done completion) {
    _transition_animator_completion([animated](UXNavigationController* nav) { nav->popToRootViewControllerAnimated(animated); }, nullptr,
                                    std::move(completion));
}

void FLMainFlowController::presenterReplaceViewController_withViewController_animated_completion(UXViewController* old, UXViewController* replacement,
                                                                                                 bool animated, Done completion) {
    Ref<UXViewController> held(replacement);
    _transition_animator_completion(
        [old, held, animated](UXNavigationController* nav) {
            std::vector<Ref<UXViewController>> stack = nav->viewControllers();
            // The old controller is used for pointer comparison and is not dereferenced, so a bare
            // pointer is enough. A, old, C becomes A, replacement, C; if the old one is not in the
            // stack, the same list is set again.
            std::replace_if(stack.begin(), stack.end(), [old](const Ref<UXViewController>& c) { return c.get() == old; }, held);
            nav->setViewControllers_animated(std::move(stack), animated);
        },
        nullptr, std::move(completion));
}

// Alerts go over the main controller rather than the selected stack. With no delegate or no main
// controller the alert is dropped silently, and there is no completion to tell the caller.
void FLMainFlowController::presenterShowAlertController_animated(UXViewController* alert, bool animated) {
    auto d = _delegate.lock();
    if (UXViewController* main = d ? d->mainViewController() : nullptr) main->presentViewController_animated_completion(alert, animated);
}

// Without a selected stack nothing is presented but the completion still runs, so it does not
// prove that the modal appeared.
void FLMainFlowController::presenterShowModalController_animated_completion(UXViewController* modal, bool animated, Done completion) {
    if (UXNavigationController* nav = selectedNavigationController()) return nav->presentViewController_animated_completion(modal, animated, std::move(completion));
    if (completion) completion();
}

void FLMainFlowController::presenterDismissModalControllerAnimated_completion(bool animated, Done completion) {
    UXViewController* presented = presentedOver(selectedNavigationController());
    auto d = _delegate.lock();
    // A second request that arrives while the same controller is being dismissed must not dismiss
    // it again. It falls through to the end, where its completion runs at once instead of waiting
    // for the first dismissal.
    const bool dismissing = presented && _dismissing.refersTo(presented);
    if (presented && !dismissing && d && d->mainFlowController_canDismissModalViewController(this, presented)) {
        // Set before the dismissal starts. If the completion ran inside that call, setting the
        // mark afterwards would leave it behind and block later dismissals of the same controller.
        _dismissing = Weak<UXViewController>(presented);
        Weak<FLMainFlowController> weak(this);
        return presented->dismissViewControllerAnimated_completion(animated, [weak, completion = std::move(completion)] {
            // Cleared before the caller's completion, so that the completion may itself ask for
            // another dismissal.
            if (Ref<FLMainFlowController> self = weak.lock()) self->_dismissing = Weak<UXViewController>();
            if (completion) completion();
        });
    }
    // Reached when nothing is presented, a dismissal is already running, the delegate is gone or
    // the delegate refuses. Callers must therefore not read the completion as proof that the modal
    // has closed.
    if (completion) completion();
}

// Lets a running modal animation finish before the caller goes on; the child dismissal further
// down puts this step ahead of its stack changes.
void FLMainFlowController::presenterFinishModalTransitionsWithCompletion(Done completion) {
    if (UXNavigationController* nav = selectedNavigationController()) return vx_finishOngoingModalTransitionAnimations(nav, std::move(completion));
    if (completion) completion();
}

Ref<UXViewController> FLMainFlowController::presenterFirstVisibleChildConformingToProtocol(std::string_view protocol) {
    UXNavigationController* nav = selectedNavigationController();
    return Ref<UXViewController>(nav ? vx_firstVisibleChildConformingToProtocol(nav, protocol) : nullptr);
}

std::vector<Ref<UXViewController>> FLMainFlowController::presenterChildrenConformingToProtocol(std::string_view protocol) {
    std::vector<Ref<UXViewController>> found;
    if (UXNavigationController* nav = selectedNavigationController())
        vx_enumerateChildrenConformingToProtocol(nav, protocol, [&](UXViewController* c, bool*) { found.emplace_back(c); });
    return found;
}

void FLMainFlowController::presenterEnumerateTabs(const TabBlock& block) {
    if (auto d = _delegate.lock(); d && block) d->mainFlowController_enumerateTabs(this, block);
}

void FLMainFlowController::presenterSelectTabWithIdentifier(const std::string& identifier) {
    if (auto d = _delegate.lock()) d->mainFlowController_selectTabWithIdentifier(this, identifier);
}

void FLMainFlowController::presenterEnsureLibraryTabSelected() {
    if (auto d = _delegate.lock()) d->mainFlowControllerEnsureLibraryTabIsSelected_completion(this, nullptr);
}

// The library tab alone is not enough: an asset presenter among the children of the selected stack
// makes the answer false. A stack of library and open book therefore counts as not showing the
// library.
bool FLMainFlowController::presenterIsShowingLibrary() {
    auto d = _delegate.lock();
    return d && d->mainFlowControllerIsShowingLibrary(this) && presenterChildrenConformingToProtocol(FLAssetPresentingProtocolName).empty();
}

// Same rule as for the library: an asset presenter in the selected stack hides the store.
bool FLMainFlowController::presenterIsShowingStore() {
    auto d = _delegate.lock();
    return d && d->mainFlowControllerIsShowingStore(this) && presenterChildrenConformingToProtocol(FLAssetPresentingProtocolName).empty();
}

bool FLMainFlowController::presenterIsUsingPartialScreen() {
    auto d = _delegate.lock();
    UXViewController* main = d ? d->mainViewController() : nullptr;
    return main && vx_isPartialScreen(main->view());
}

// One compact dimension is enough for true. Without a main controller the answer is false, which
// callers cannot tell apart from a regular size.
bool FLMainFlowController::presenterIsCompactWidthOrHeight() {
    auto d = _delegate.lock();
    UXViewController* main = d ? d->mainViewController() : nullptr;
    return main && (vx_isCompactWidth(main->view()) || vx_isCompactHeight(main->view()));
}

// There is nothing to prepare here, but the continuation has to run, as the caller's next step
// hangs on it. The presenter argument is unused.
void FLMainFlowController::presenterPrepareEndOfBookExperienceWithAssetPresenter_continuation(OBObject*, Done continuation) {
    if (continuation) continuation();
}

void FLMainFlowController::restoreAndDropOverlayState() {
    // The member is emptied before restore() runs, so a nested call from inside it finds no state
    // and cannot restore twice. The local reference keeps the state alive for the length of the
    // call.
    if (Ref<FLOverlayState> state = std::exchange(_overlayState, nullptr)) state->restore();
}

// Puts back state saved for an asset presenter before another overlay presentation begins, which
// also leaves the slot free for a new save.
void FLMainFlowController::presenterPrepareForOverlayPresentation() { restoreAndDropOverlayState(); }

void FLMainFlowController::presenterDismissOverlay_completion(bool animated, Done completion) {
    // The saved state goes back first, before the delegate is asked to start the dismissal.
    restoreAndDropOverlayState();
    if (auto d = _delegate.lock()) return d->mainFlowController_dismissOverlayAnimated_completion(this, animated, std::move(completion));
    if (completion) completion();
}

// Visits the tabs the delegate lists, not just the selected one, and skips those that are not
// navigation controllers. The stacks are set directly and unanimated, outside the transition
// primitive, so no animator is stored and no completion is offered.
void FLMainFlowController::presenterDismissAllAssetPresenters() {
    presenterEnumerateTabs([](UXViewController* tab, bool, bool, const std::string&) {
        auto* nav = dynamic_cast<UXNavigationController*>(tab);
        if (!nav) return;
        std::vector<Ref<UXViewController>> stack = nav->viewControllers();
        auto book = std::find_if(stack.begin(), stack.end(), [](const Ref<UXViewController>& c) { return isAssetPresenter(c.get()); });
        if (book == stack.end()) return;
        // Cuts from the lowest asset presenter upwards, so what was pushed over the book goes too:
        // library, series, book, notes becomes library, series.
        stack.erase(book, stack.end());
        nav->setViewControllers_animated(std::move(stack), false);
    });
}

// --- Main presenter ------------------------------------------------------------------------------------------------

bool FLMainFlowController::isBookCurrentlyOpen() {
    // Looks through the enumerated tabs, so a book open in an unselected tab counts as well,
    // unlike in presenterIsShowingLibrary. After the first hit the remaining tabs are still
    // visited but no longer searched.
    bool open = false;
    presenterEnumerateTabs([&](UXViewController* tab, bool, bool, const std::string&) {
        open = open || vx_firstVisibleChildConformingToProtocol(tab, FLAssetPresentingProtocolName);
    });
    return open;
}

void FLMainFlowController::showLibraryAnimated_completion(bool animated, Done completion) {
    // The history request is made on the side: it gets no completion, and showing the library does
    // not wait for it.
    if (BCUserAccount::isUserSignedInToMelodex())
        if (TolanoVLAPClient* client = TolanoVLAPClient::sharedClient()) client->updatePolitely_reason_completion(true, kShowLibraryUpdateReason, nullptr);
    auto d = _delegate.lock();
    if (!d) {
        if (completion) completion();
        return;
    }
    Weak<FLMainFlowController> weak(this);
    // The pop waits for the tab switch because it acts on whichever stack is selected when it
    // runs; popping earlier could empty another tab's stack down to its root. If this controller
    // dies in between, the completion still runs, without a pop.
    d->mainFlowControllerEnsureLibraryTabIsSelected_completion(this, [weak, animated, completion = std::move(completion)]() mutable {
        Ref<FLMainFlowController> self = weak.lock();
        if (!self) {
            if (completion) completion();
            return;
        }
        self->presenterPopToRootAnimated_completion(animated, std::move(completion));
    });
}

// Answers only while the library tab is the selected one; for another tab, or without a delegate,
// the result is null.
UXViewController* FLMainFlowController::bookCollectible() {
    auto d = _delegate.lock();
    if (!d || d->mainFlowControllerSelectedTabIdentifier(this) != kFLVKTabBarInfoIdentifierLibrary) return nullptr;
    UXNavigationController* nav = selectedNavigationController();
    // When the delegate names no selected stack, the library tab's own controller is looked up by
    // identifier instead.
    if (!nav) nav = dynamic_cast<UXNavigationController*>(d->mainFlowController_viewControllerForTabWithIdentifier(this, std::string(kFLVKTabBarInfoIdentifierLibrary)));
    if (!nav) return nullptr;
    const std::vector<Ref<UXViewController>> stack = nav->viewControllers();
    // Searches from the top of the stack down, testing the controller itself before its visible
    // children. With library, series and book stacked, the book is tried first, then the series,
    // so a conforming series is returned ahead of the library beneath it.
    for (auto c = stack.rbegin(); c != stack.rend(); ++c) {
        if (obConformsToProtocol(c->get(), kLibraryBookCollectible)) return c->get();
        if (UXViewController* inner = vx_firstVisibleChildConformingToProtocol(c->get(), kLibraryBookCollectible)) return inner;
    }
    return nullptr;
}

void FLMainFlowController::_fixSeriesForDismissingViewController(UXViewController* closing) {
    // Taken out before the checks, so the remembered ID is used up by this call even when it
    // returns early, and cannot affect a later one.
    const std::string leaving = std::exchange(_assetIDForEndOfBookExperience, std::string());
    auto* presenter = dynamic_cast<FLAssetPresentingViewController*>(closing);
    if (!presenter || presenter->assetPresenterAssetID() == leaving || !presenterIsShowingLibrary()) return;
    Ref<FLLibrary> library = _provider.lock();
    Ref<FLLibraryAsset> asset = library ? library->libraryAssetOnMainQueueWithAssetID(presenter->assetPresenterAssetID()) : nullptr;
    UXViewController* collectible = bookCollectible();
    // The collectible is known only as a plain view controller, so the message is sent by
    // selector, and the respond check skips one without that method. The selector is looked up
    // once and then reused.
    static const OBSel setForBook = obSel("setCollectionForBook:");
    if (asset && asset->isValid() && collectible && obRespondsToSelector(collectible, setForBook))
        obSendBoxed(collectible, setForBook, {OBValue(Ref<OBObject>(asset))});
}

// Works in three stages: let modal transitions finish, select the library tab if the store may not
// be shown, then change the stack. The stages may run later, so the child is held strongly while
// this controller is held weakly.
void FLMainFlowController::vx_dismissChildViewController_animated(UXViewController* child, bool animated) {
    Ref<UXViewController> held(child);
    Weak<FLMainFlowController> weak(this);
    Done dismiss = [weak, held, animated] {
        Ref<FLMainFlowController> self = weak.lock();
        // The stack is read when this stage runs, not when the dismissal was requested, since the
        // stage before it may have switched tabs.
        UXNavigationController* nav = self ? self->selectedNavigationController() : nullptr;
        if (!nav) return;
        self->_fixSeriesForDismissingViewController(held.get());
        std::vector<Ref<UXViewController>> stack = nav->viewControllers();
        auto at = std::find_if(stack.begin(), stack.end(), [&](const Ref<UXViewController>& c) { return c == held; });
        // A child that is not in the stack has nothing to remove, and the root is left in place so
        // that the stack does not become empty.
        if (at == stack.end() || at == stack.begin()) return;
        if (nav->topViewController() == held.get())
            return self->_transition_animator_completion([animated](UXNavigationController* n) { n->popViewControllerAnimated(animated); }, nullptr, nullptr);
        // The child lies below the top, so it goes together with what covers it: A, child, C
        // becomes A. This path sets the stack unanimated, whatever the caller asked for.
        stack.erase(at, stack.end());
        self->_transition_animator_completion([stack](UXNavigationController* n) { n->setViewControllers_animated(stack, false); }, nullptr, nullptr);
    };
    Done then = [weak, dismiss = std::move(dismiss)]() mutable {
        Ref<FLMainFlowController> self = weak.lock();
        // The decltype is not evaluated, so a null self is not touched there; it merely supplies
        // an empty pointer of the type that lock() returns.
        auto d = self ? self->_delegate.lock() : decltype(self->_delegate.lock()){};
        // Calling dismiss without a delegate does no harm: it finds no selected stack and returns.
        if (!d || d->mainFlowControllerCanShowStore(self.get())) return dismiss();
        d->mainFlowControllerEnsureLibraryTabIsSelected_completion(self.get(), std::move(dismiss));
    };
    presenterFinishModalTransitionsWithCompletion(std::move(then));
}

// --- Series --------------------------------------------------------------------------------------------------------

UXViewController* FLMainFlowController::firstVisibleLibraryCollectible() {
    // Unlike bookCollectible, this is not tied to the library tab and searches the selected
    // stack's visible children. The series dismissals call it after starting their pop.
    UXNavigationController* nav = selectedNavigationController();
    return nav ? vx_firstVisibleChildConformingToProtocol(nav, kLibraryBookCollectible) : nullptr;
}

FLLibraryViewController* FLMainFlowController::presentSeriesWithBook_regularLibraryViewController_viewType_animated_completion(
    FLLibraryAsset* book, FLLibraryViewController* regular, int64_t viewType, bool animated, Done completion) {
    // Checked before a field is touched, so a refused request leaves the details of an earlier
    // series in place. The completion runs and the result is null.
    Ref<FLLibrary> library = _provider.lock();
    UXNavigationController* nav = selectedNavigationController();
    if (!book || !library || !nav) {
        if (completion) completion();
        return nullptr;
    }
    // Kept for the dismissal, which needs the same book, library controller and view type to build
    // the transition back. The series controller is stored as well, and the bare pointers returned
    // below rely on such references.
    _regularLibraryViewController = Ref<FLLibraryViewController>(regular);
    _viewType = viewType;
    _seriesBook = Ref<FLLibraryAsset>(book);
    Ref<FLSeriesLibraryViewController> series = flSeriesLibraryViewControllerForBook(book, library.get(), nav);
    _showingSeriesLibraryViewController = series;
    // With a book on top, the series is slipped in beneath it: library, book becomes library,
    // series, book. What the reader sees stays put, and closing the book then uncovers the series.
    // The change is made unanimated, whatever was asked for.
    if (isAssetPresenter(nav->topViewController())) {
        _transition_animator_completion(
            [series](UXNavigationController* n) {
                std::vector<Ref<UXViewController>> stack = n->viewControllers();
                // The top was just found to be an asset presenter, so the stack is not empty and
                // end() - 1 is a valid position.
                stack.insert(stack.end() - 1, series);
                n->setViewControllers_animated(std::move(stack), false);
            },
            nullptr, std::move(completion));
        return series.get();
    }
    // From the grid the folder grows into the series; from the list the series fades in.
    Ref<OBObject> transition = flSeriesTransition(book, regular, series.get(), viewType, false);
    _transition_animator_completion([series, animated](UXNavigationController* n) { n->pushViewController_animated(series.get(), animated); },
                                    transition.get(), std::move(completion));
    return series.get();
}

UXViewController* FLMainFlowController::dismissSeriesAnimated_includeAllBooksInSeries_completion(bool animated, bool includeAll, Done completion) {
    // The three references move into locals, which leaves the members empty while the objects live
    // long enough to build the transition.
    Ref<FLLibraryViewController> regular = std::exchange(_regularLibraryViewController, nullptr);
    Ref<FLLibraryViewController> series = std::exchange(_showingSeriesLibraryViewController, nullptr);
    Ref<FLLibraryAsset> book = std::exchange(_seriesBook, nullptr);
    Ref<OBObject> transition = flSeriesTransition(book.get(), regular.get(), series.get(), _viewType, includeAll);
    // The pop removes whatever is on top, so the series has to be the top controller when this is
    // called.
    _transition_animator_completion([animated](UXNavigationController* n) { n->popViewControllerAnimated(animated); }, transition.get(),
                                    std::move(completion));
    return firstVisibleLibraryCollectible();
}

UXViewController* FLMainFlowController::dismissSeriesRevealingCollection_animated(FLCollection* collection, bool animated) {
    // The library underneath is moved to the collection first and without animation, so that the
    // cross-fade uncovers it already in place.
    if (Ref<FLLibraryViewController> regular = std::exchange(_regularLibraryViewController, nullptr)) regular->setCollection_animated(collection, false);
    _transition_animator_completion([animated](UXNavigationController* n) { n->popViewControllerAnimated(animated); },
                                    FLCrossFadeTransition::transition().get(), nullptr);
    return firstVisibleLibraryCollectible();
}

// --- Visible-controller updates -------------------------------------------------------------------------------------

void FLMainFlowController::presenterVisibleViewControllerWillChangeAnimated(bool animated) {
    auto d = _delegate.lock();
    if (!d) return;
    if (UXViewController* main = d->mainViewController(); main && vx_tabBarVisible(vx_effectiveViewControllerForTabBarVisibility(main)))
        d->mainFlowController_setLightLevelObservingEnabled_animated(this, true, animated);
    d->mainFlowController_visibleViewControllerWillChangeAnimated(this, animated);
}

void FLMainFlowController::presenterVisibleViewControllerDidChangeAnimated(bool animated) {
    auto d = _delegate.lock();
    if (!d) return;
    // The reverse test of the one before the change: observing stops once the change has ended and
    // the tab bar is found hidden.
    if (UXViewController* main = d->mainViewController(); main && !vx_tabBarVisible(vx_effectiveViewControllerForTabBarVisibility(main)))
        d->mainFlowController_setLightLevelObservingEnabled_animated(this, false, animated);
    d->mainFlowController_visibleViewControllerDidChangeAnimated(this, animated);
}

// --- Overlay state -------------------------------------------------------------------------------------------------

void FLMainFlowController::_saveOverlayStateIfNeeded_toViewController(UXNavigationController*, UXViewController* to) {
    // The first save wins: while a state is held, a further asset presenter does not replace it,
    // so what is restored later is the overlay as it was before the first one.
    if (!isAssetPresenter(to) || _overlayState) return;
    auto d = _delegate.lock();
    UXViewController* overlay = d ? d->mainFlowControllerOverlayViewController(this) : nullptr;
    if (overlay) _overlayState = FLOverlayState::initWithOverlayViewController_assetPresenter(overlay, to);
}

void FLMainFlowController::_restoreOverlayStateIfNeeded(UXNavigationController* nav, UXViewController* leaving) {
    // A leaving presenter that is still in the stack has merely been covered, so its state is
    // kept. State that belongs to a different presenter is left alone too, and a null leaving
    // controller fails the presenter test.
    if (!_overlayState || !isAssetPresenter(leaving) || inStack(nav, leaving) || _overlayState->assetPresenter() != leaving) return;
    restoreAndDropOverlayState();
}

// --- Navigation-controller delegate ----------------------------------------------------------------------------------

// The controller the stack showed last (what leaves during this change); the shown one is remembered.
UXViewController* FLMainFlowController::disappearingViewController(UXNavigationController* nav, UXViewController* shown) {
    // Drops the records of stacks that have died, so the list does not grow with them.
    std::erase_if(_shown, [](const Shown& s) { return s.nav.expired(); });
    auto at = std::find_if(_shown.begin(), _shown.end(), [&](const Shown& s) { return s.nav.refersTo(nav); });
    // The first report from a stack has no predecessor, so it is recorded and null is returned. If
    // the stack shows A and then B, the second call returns A and remembers B; a repeated report
    // of B gives null.
    if (at == _shown.end()) {
        _shown.push_back({Weak<UXNavigationController>(nav), Weak<UXViewController>(shown)});
        return nullptr;
    }
    Ref<UXViewController> before = at->controller.lock();
    // Remembered weakly, so that this record does not keep a closed controller alive.
    at->controller = Weak<UXViewController>(shown);
    return before.get() == shown ? nullptr : before.get();
}

void FLMainFlowController::navigationController_willShowViewController_animated(UXNavigationController* nav, UXViewController* shown, bool animated) {
    Ref<UXViewController> leaving(disappearingViewController(nav, shown));
    // Restoring must come before saving, because the save is skipped while a state is held. When
    // one book replaces another, the first book's state is put back and dropped, and then a new
    // one can be taken for the second.
    _restoreOverlayStateIfNeeded(nav, leaving.get());
    _saveOverlayStateIfNeeded_toViewController(nav, shown);
    auto d = _delegate.lock();
    // A leaving controller that is still in the stack means a push rather than a pop. In the
    // library tab, what is pushed over a controller without a tab bar hides the bar as well, so it
    // does not reappear halfway down the stack.
    if (leaving && d && d->mainFlowController_tabIdentifierForViewController(this, nav) == kFLVKTabBarInfoIdentifierLibrary &&
        inStack(nav, leaving.get()) && !vx_tabBarVisible(vx_effectiveViewControllerForTabBarVisibility(leaving.get()))) {
        shown->setHidesBottomBarWhenPushed(true);
        vx_setTabBarVisible(shown, false);
    }
    // Comes after the lines above, as it reads the tab bar visibility they may have changed.
    presenterVisibleViewControllerWillChangeAnimated(animated);
}

void FLMainFlowController::navigationController_didShowViewController_animated(UXNavigationController* nav, UXViewController*, bool animated) {
    std::vector<Pending> ready;
    // Splits off the entries for this stack, along with those whose stack has died, since no later
    // callback would come for them. The stable partition keeps both groups in the order in which
    // they were queued.
    auto split = std::stable_partition(_pending.begin(), _pending.end(), [&](const Pending& p) { return !p.nav.refersTo(nav) && !p.nav.expired(); });
    std::move(split, _pending.end(), std::back_inserter(ready));
    // The ready entries leave the shared list before they run, because a completion may start
    // another transition and append to that list during the loop.
    _pending.erase(split, _pending.end());
    if (auto d = _delegate.lock()) d->adjustStoreAndTabBarVisibility(true);
    presenterVisibleViewControllerDidChangeAnimated(animated);
    // Runs last, so completions see the tab bar and visible-controller updates already made.
    for (Pending& p : ready) p.done();
}

namespace {
// The container asks for the end-of-book experience by name, with its continuation as a block: unwrapped here,
// since a closure does not box.
void prepareEndOfBookFromRuntime(OBObject* self, OBSel, OBObject* presenter, Ref<OBBlock> block) {
    FLMainFlowController::Done continuation;
    // The block is checked for a void() signature before it is wrapped, and the captured reference
    // keeps it alive until the continuation has run. A missing or unsuitable block leaves the
    // continuation empty, which the method accepts.
    if (block && block->function<void()>()) continuation = [block] { block->invoke<void>(); };
    static_cast<FLMainFlowController*>(self)->presenterPrepareEndOfBookExperienceWithAssetPresenter_continuation(presenter, std::move(continuation));
}
}  // namespace

// Ties selector names to methods, so the strings are an interface in their own right: renaming a
// C++ method is harmless, while changing a string breaks senders that use it. The adopted protocol
// names are what conformance checks by name go by. Two selectors lead to bookCollectible, so a
// change there affects both.
void FLMainFlowController::obRegister(OBRegistry& r) {
    using C = FLMainFlowController;
    r.def<C, OBObject>("FLMainFlowController")
        .adopts(FLPresentingProtocolName)
        .adopts(FLMainPresentingProtocolName)
        .adopts("FLBookCollectiblePresenting")
        .adopts("FLSeriesPresenting")
        .adopts("UXNavigationControllerDelegate")
        .adopts("VXNavigationControllerDelegateAdditions")
        .exposed("navigationController:willShowViewController:animated:", &C::navigationController_willShowViewController_animated)
        .exposed("navigationController:didShowViewController:animated:", &C::navigationController_didShowViewController_animated)
        .exposed("navigationController:animationControllerForOperation:fromViewController:toViewController:",
                 &C::navigationController_animationControllerForOperation_fromViewController_toViewController)
        .exposed("vx_navigationController:dismissChildViewController:animated:", &C::vx_navigationController_dismissChildViewController_animated)
        .exposed("presenterPushViewController:animated:completion:", &C::presenterPushViewController_animated_completion)
        .exposed("presenterPopToRootAnimated:completion:", &C::presenterPopToRootAnimated_completion)
        .exposed("presenterPushViewController:tabIdentifier:animated:completion:", &C::presenterPushViewController_tabIdentifier_animated_completion)
        .exposed("presenterPopViewController:animated:completion:", &C::presenterPopViewController_animated_completion)
        .exposed("presenterPopToViewController:animated:completiond:", &C::presenterPopToViewController_animated_completiond)
        .exposed("presenterReplaceViewController:withViewController:animated:completion:",
                 &C::presenterReplaceViewController_withViewController_animated_completion)
        .exposed("presenterShowModalController:animated:completion:", &C::presenterShowModalController_animated_completion)
        .exposed("presenterDismissModalControllerAnimated:completion:", &C::presenterDismissModalControllerAnimated_completion)
        .exposed("presenterFinishModalTransitionsWithCompletion:", &C::presenterFinishModalTransitionsWithCompletion)
        .exposed("presenterDismissOverlay:completion:", &C::presenterDismissOverlay_completion)
        .exposed("presenterSelectTabWithIdentifier:", &C::presenterSelectTabWithIdentifier)
        .exposed("presenterIsCompactWidthOrHeight", &C::presenterIsCompactWidthOrHeight)
        .exposed("presenterCanOpenBookInCurrentContext:", &C::presenterCanOpenBookInCurrentContext)
        .exposed("presenterVisibleViewControllerWillChangeAnimated:", &C::presenterVisibleViewControllerWillChangeAnimated)
        .exposed("presenterVisibleViewControllerDidChangeAnimated:", &C::presenterVisibleViewControllerDidChangeAnimated)
        .function("presenterPrepareEndOfBookExperienceWithAssetPresenter:continuation:", &prepareEndOfBookFromRuntime)
        .exposed("presenterPrepareForOverlayPresentation", &C::presenterPrepareForOverlayPresentation)
        .exposed("presenterDismissAllAssetPresenters", &C::presenterDismissAllAssetPresenters)
        .exposed("presenterEnsureLibraryTabSelected", &C::presenterEnsureLibraryTabSelected)
        .exposed("presenterIsShowingLibrary", &C::presenterIsShowingLibrary)
        .exposed("presenterIsShowingStore", &C::presenterIsShowingStore)
        .exposed("presenterIsUsingPartialScreen", &C::presenterIsUsingPartialScreen)
        .exposed("presenterCanShowStoreProductOnCurrentContent", &C::presenterCanShowStoreProductOnCurrentContent)
        .exposed("isBookCurrentlyOpen", &C::isBookCurrentlyOpen)
        .exposed("showLibraryAnimated:completion:", &C::showLibraryAnimated_completion)
        .exposed("bookCollectiblePresenterBookCollectible", &C::bookCollectible)
        .exposed("bookCollectible", &C::bookCollectible)
        .exposed("overlayState", &C::overlayState)
        .exposed("presenterShowAlertController:animated:", &C::presenterShowAlertController_animated)
        .exposed("presentSeriesWithBook:regularLibraryViewController:viewType:animated:completion:",
                 &C::presentSeriesWithBook_regularLibraryViewController_viewType_animated_completion)
        .exposed("dismissSeriesAnimated:includeAllBooksInSeries:completion:", &C::dismissSeriesAnimated_includeAllBooksInSeries_completion)
        .exposed("dismissSeriesRevealingCollection:animated:", &C::dismissSeriesRevealingCollection_animated);
    obRegisterAnimators(r);
}
