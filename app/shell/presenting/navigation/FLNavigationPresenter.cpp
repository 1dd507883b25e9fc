/*
 * Keeps one navigation controller as a child, acts as its delegate and turns presenting requests
 * into pushes, pops and stack replacements on it. Completions of pushes and pops on this stack go
 * through after(), which queues them while a transition runs; the did-show call then drops the
 * series transition and runs the queue. The navigation controller asks its delegate for animators
 * and interactions, so the matching field has to be filled before the stack is changed. Requests
 * from the library screen arrive here too, and open books through the flow or push a series
 * screen.
 */
#include "app/shell/presenting/navigation/FLNavigationPresenter.h"

#include "app/shell/presenting/navigation/FLBookTransitionAnimator.h"

#include "app/library/screen/FLLibraryViewController.h"
#include "app/shell/presenting/FLAssetPresentingViewController.h"
#include "app/shell/presenting/FLBookFlowController.h"
#include "app/shell/presenting/FLSeriesPresentation.h"
#include "app/library/screen/FLSeriesLibraryViewController.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/BCTransaction.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXView.h"

OB_REGISTERS(FLNavigationPresenter);

Ref<FLNavigationPresenter> FLNavigationPresenter::makeWithRoot(UXViewController* root) {
    Ref<FLNavigationPresenter> p = makeController<FLNavigationPresenter>();
    p->_nav = UXNavigationController::makeWithRootViewController(root);
    p->_nav->setNavigationBarHidden(true);
    p->_nav->setDelegate(p.get());
    p->addChildViewController(p->_nav.get());
    p->_nav->didMoveToParentViewController(p.get());
    p->_nav->view()->setFrame(p->view()->bounds());
    // Flexible in both directions, so the frame copied once above keeps following the presenter's
    // own size.
    p->_nav->view()->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    p->view()->addSubview(p->_nav->view());
    // Only a library screen at the root gets its host here; a series screen gets it when it is
    // presented.
    if (auto* screen = dynamic_cast<FLLibraryViewController*>(root)) screen->setScreenHost(p.get());
    return p;
}

void FLNavigationPresenter::setBookFlow(FLBookFlowController* flow) { _flow = Weak<FLBookFlowController>(flow); }

Ref<UXImage> FLNavigationPresenter::plainCover() { return flPlainBookCover(); }

// Runs the completion at once when the stack is still, otherwise leaves it for the next did-show
// call. Callers change the stack first, so that isTransitioning can already reflect their own push
// or pop.
void FLNavigationPresenter::after(Done done) {
    if (!done) return;
    if (_nav->isTransitioning()) _pending.push_back(std::move(done));
    else done();
}

void FLNavigationPresenter::navigationController_didShowViewController_animated(UXNavigationController*, UXViewController*, bool) {
    // Dropped before the completions run, so that a push made by one of them is not handed the
    // finished series transition.
    _seriesTransition = nullptr;
    // The queue is swapped for an empty one before the first completion runs. A completion that
    // pushes again can therefore add to _pending without disturbing this loop, and what it adds
    // waits for the next did-show call.
    for (Done& d : std::exchange(_pending, {})) d();
}

Ref<OBObject> FLNavigationPresenter::navigationController_animationControllerForOperation_fromViewController_toViewController(
    UXNavigationController*, UXNavigationControllerOperation op, UXViewController* from, UXViewController* to) {
    // A series transition in progress wins over the book animator, whatever the operation. Without
    // one, anything other than a push counts as closing, so the book container is looked for on
    // the from side.
    if (_seriesTransition) return _seriesTransition;
    return flBookTransitionAnimator(op == UXNavigationControllerOperationPush, from, to);
}

FLLibraryViewController* FLNavigationPresenter::libraryScreen_presentSeriesWithBook_viewType(FLLibraryViewController* screen, FLLibraryAsset* book,
                                                                                          int64_t viewType) {
    Ref<FLSeriesLibraryViewController> series = flSeriesLibraryViewControllerForBook(book, screen ? screen->mainLibrary() : nullptr, _nav.get());
    if (!series) return nullptr;
    series->setScreenHost(this);
    // The book and the regular screen are kept for the way back, where the dismissal builds its
    // transition from them.
    _seriesBook = Ref<FLLibraryAsset>(book);
    _regularScreen = Ref<FLLibraryViewController>(screen);
    // Set before the push, because the delegate method above reads it when asked for the animator.
    _seriesTransition = flSeriesTransition(book, screen, series.get(), viewType, false);
    _nav->pushViewController_animated(series.get(), true);
    return series.get();
}

FLLibraryViewController* FLNavigationPresenter::libraryScreen_dismissSeriesIncludingAllBooks(FLLibraryViewController* screen, bool includeAll) {
    // Both references are taken out of the fields, so a second dismissal of the same series finds
    // no regular screen and returns null.
    Ref<FLLibraryViewController> regular = std::exchange(_regularScreen, nullptr);
    Ref<FLLibraryAsset> book = std::exchange(_seriesBook, nullptr);
    if (!regular || _nav->topViewController() != screen) return nullptr;
    // The regular screen comes first and the series screen second, the same order as at the push.
    // The view type is the regular screen's present one, not the one passed when the series was
    // opened.
    _seriesTransition = flSeriesTransition(book.get(), regular.get(), screen, regular->viewType(), includeAll);
    _nav->popViewControllerAnimated(true);
    return regular.get();
}

std::vector<Ref<UXViewController>> FLNavigationPresenter::presenterChildrenConformingToProtocol(std::string_view protocol) {
    std::vector<Ref<UXViewController>> found;
    for (const Ref<UXViewController>& c : _nav->viewControllers())
        if (obConformsToProtocol(c.get(), protocol)) found.push_back(c);
    return found;
}

Ref<UXViewController> FLNavigationPresenter::presenterFirstVisibleChildConformingToProtocol(std::string_view protocol) {
    // Only the top of the stack is considered; a conforming controller beneath it is not reported.
    UXViewController* top = _nav->topViewController();
    return top && obConformsToProtocol(top, protocol) ? Ref<UXViewController>(top) : nullptr;
}

void FLNavigationPresenter::presenterDismissModalControllerAnimated_completion(bool animated, Done completion) {
    if (presentedViewController()) return dismissViewControllerAnimated_completion(animated, std::move(completion));
    if (completion) completion();
}

// Nothing is dismissed; the completion runs at once so that a waiting caller can go on.
void FLNavigationPresenter::presenterDismissOverlay_completion(bool, Done completion) {
    if (completion) completion();
}

void FLNavigationPresenter::presenterPopToRootAnimated_completion(bool animated, Done completion) {
    _nav->popToRootViewControllerAnimated(animated);
    after(std::move(completion));
}

void FLNavigationPresenter::presenterPushViewController_animated_completion(UXViewController* controller, bool animated, Done completion) {
    _heard.push_back("push");
    _nav->pushViewController_animated(controller, animated);
    after(std::move(completion));
}

void FLNavigationPresenter::presenterPopToViewController_animated_completiond(UXViewController* controller, bool animated, Done completion) {
    // When the controller is already on top there is no pop, yet the completion still goes through
    // after() and waits if another transition is under way.
    if (_nav->topViewController() != controller) _nav->popToViewController_animated(controller, animated);
    after(std::move(completion));
}

void FLNavigationPresenter::presenterReplaceViewController_withViewController_animated_completion(UXViewController* old, UXViewController* replacement,
                                                                                                  bool, Done completion) {
    std::vector<Ref<UXViewController>> stack = _nav->viewControllers();
    // Entries are swapped in a copy of the stack, which is then set back whole. If old is not in
    // it, the same stack is set again and the completion still runs.
    for (Ref<UXViewController>& c : stack)
        if (c.get() == old) c = replacement;
    _nav->setViewControllers(stack);
    if (completion) completion();
}

void FLNavigationPresenter::presenterPopViewController_animated_completion(UXViewController* controller, bool animated, Done completion) {
    _heard.push_back("pop");
    std::vector<Ref<UXViewController>> stack = _nav->viewControllers();
    // Starts at 1 because the root has nothing beneath it to pop to. Going to the controller under
    // the given one removes everything above as well: with root, A, B, popping A returns to root
    // and takes B along. For the root or an unknown controller the stack stays as it is.
    for (size_t i = 1; i < stack.size(); ++i)
        if (stack[i].get() == controller) {
            _nav->popToViewController_animated(stack[i - 1].get(), animated);
            break;
        }
    after(std::move(completion));
}

void FLNavigationPresenter::presenterEnumerateTabs(const TabBlock& block) {
    if (!block) return;
    block(_nav.get(), true, false, "library");
    for (const auto& [identifier, tab] : _otherTabs) block(tab.get(), false, false, identifier);
}

void FLNavigationPresenter::presenterPushViewController_tabIdentifier_animated_completion(UXViewController* controller, const std::string& tab,
                                                                                        bool animated, Done completion) {
    UXNavigationController* nav = tab == "library" ? _nav.get() : nullptr;
    // The loop does not stop at a match, so the last tab added under a name wins, even over the
    // built-in "library". A match that is no navigation controller leaves nav null: nothing is
    // pushed, but the completion is called.
    for (const auto& [identifier, other] : _otherTabs)
        if (identifier == tab) nav = dynamic_cast<UXNavigationController*>(other.get());
    if (!nav) {
        if (completion) completion();
        return;
    }
    _heard.push_back(std::string(animated ? "push " : "push without animation ") + tab);
    nav->pushViewController_animated(controller, animated);
    // The presenter makes itself delegate of its own stack only, so a completion for another tab
    // is not queued for a did-show call but runs straight after the push.
    if (nav == _nav.get()) return after(std::move(completion));
    if (completion) completion();
}

void FLNavigationPresenter::libraryScreen_showAssetWithID_completion(FLLibraryViewController*, const std::string& assetID,
                                                                     std::function<void(bool)> completion) {
    // The flow is held strongly for the length of this call; one that was never set or has gone is
    // answered with false.
    Ref<FLBookFlowController> flow = _flow.lock();
    if (!flow) {
        if (completion) completion(false);
        return;
    }
    Ref<BCTransaction> transaction = BCTransaction::makeWithName_info_queue("showAsset", OBValue(), Ref<OBDispatchQueue>(obDispatchGetMainQueue()));
    // Only the opened flag is passed on; the error and the object from the flow are dropped.
    flow->showAssetWithTransaction_assetID_location_options_completion(transaction, assetID, nullptr, {},
                                                                       [completion](bool opened, Ref<OBError>, Ref<OBObject>) {
                                                                           if (completion) completion(opened);
                                                                       });
}

void FLNavigationPresenter::presenterPopViewController_withInteractiveTranstioning(UXViewController* controller, OBObject* transition) {
    // Only the top of the stack can follow a finger back to the controller under it.
    if (!controller || !transition || _nav->topViewController() != controller || _nav->viewControllers().size() < 2) return;
    _heard.push_back("interactive pop");
    // Filled just for the length of the pop call, so the delegate's question about the interaction
    // has to come within it. Left set, it would also be handed to a later ordinary pop.
    _popInteraction = Ref<OBObject>(transition);
    _nav->popViewControllerAnimated(true);
    _popInteraction = nullptr;
}

Ref<OBObject> FLNavigationPresenter::navigationController_interactionControllerForAnimationController(UXNavigationController*, OBObject*) {
    return _popInteraction;
}

OBArray FLNavigationPresenter::flowControllers() const {
    Ref<FLBookFlowController> flow = _flow.lock();
    return flow ? OBArray{OBValue(Ref<OBObject>(flow))} : OBArray{};
}

void FLNavigationPresenter::obRegister(OBRegistry& r) {
    using C = FLNavigationPresenter;
    // The strings are the names that callers send at run time, so they have to match letter for
    // letter, spelling included, whatever the C++ methods are called.
    r.def<C, UXViewController>("FLNavigationPresenter")
        .adopts(FLPresentingProtocolName)
        .adopts("UXNavigationControllerDelegate")
        .adopts(FLLibraryScreenHostProtocolName)
        .exposed("navigationController:didShowViewController:animated:", &C::navigationController_didShowViewController_animated)
        .exposed("navigationController:animationControllerForOperation:fromViewController:toViewController:",
                 &C::navigationController_animationControllerForOperation_fromViewController_toViewController)
        .exposed("presenterPushViewController:animated:completion:", &C::presenterPushViewController_animated_completion)
        .adopts("VXFlowControllerHosting")
        .exposed("flowControllers", &C::flowControllers)
        .exposed("presenterPopViewController:withInteractiveTranstioning:", &C::presenterPopViewController_withInteractiveTranstioning)
        .exposed("navigationController:interactionControllerForAnimationController:",
                 &C::navigationController_interactionControllerForAnimationController);
}
