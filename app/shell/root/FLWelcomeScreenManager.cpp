/*
 * Walks a list of welcome items and puts the screens of those that want to show into one
 * navigation controller. A shown screen gets a block that moves the sequence on when called; when
 * the items run out, the kept completion is told whether to open the store, judged by a count of
 * the library's books. The position in the list, the flag for a first screen and the completion
 * are the state that carries the sequence from one call to the next. A separate path asks the
 * store's bag for its welcome page and races the answer against a deadline, with both ends settled
 * on the main queue.
 */
#include "app/shell/root/FLWelcomeScreenManager.h"

#include "app/library/cloudbooks/FLWelcomeScreenItem.h"
#include "app/shell/flow/FLSlideTransition.h"
#include "app/shell/root/FLUpgradeViewController.h"
#include "app/shell/root/FLWelcomeNavigationController.h"
#include "app/store/VSURLBag+FLUtilities.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBPredicate.h"
#include "platform/frameworks/storeui/scriptkit/VKUIClientContext.h"
#include "platform/frameworks/tradewell/VSURLBag.h"
#include "platform/frameworks/vxcommoncore/BCMutableFutureValue.h"
#include "platform/ui/UXTransitionCoordinator.h"

#include <mutex>

OB_REGISTERS(FLWelcomeScreenManager);

namespace {

const Ref<OBLog>& welcomeLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("Folians", "welcome");
    return log;
}

// The class's own default, registered once, the first time the class is used.
void registerDefaults() {
    // Making a second manager comes through here again; the flag keeps the default from being
    // registered twice.
    static std::once_flag once;
    std::call_once(once, [] {
        OBUserDefaults::standardUserDefaults()->registerDefaults(
            {{std::string(FLWelcomeScreenManagerDidShowScreen), OBValue(false)}});
    });
}

// Counted, not fetched: a large library would make every book's record just to answer yes.
bool libraryHasBooks() {
    Ref<FLLibrary> library = FLLibrary::defaultLibrary();
    OBManagedObjectContext* context = library ? library->uiChildContext() : nullptr;
    // Without a library or its context the answer is no, which sends the user to the store.
    if (!context) return false;
    Ref<OBFetchRequest> request = OBFetchRequest::fetchRequestWithEntityName(std::string(kFLLibraryAssetEntityName));
    // One match is enough for a yes, so the count may stop there.
    request->setFetchLimit(1);
    Ref<OBError> error;
    const uint64_t count = context->countForFetchRequest_error(request.get(), &error);
    // A failed count reads as no books, whether it reports an error or the not-found value. That
    // value is tested by itself because it would otherwise pass as a count above zero.
    return !error && count != OBNotFound && count > 0;
}

}  // namespace

Ref<FLWelcomeScreenManager> FLWelcomeScreenManager::initWithItems(const OBArray& items) {
    registerDefaults();
    Ref<FLWelcomeScreenManager> manager = adopt(new FLWelcomeScreenManager());
    for (const OBValue& item : items) {
        // Items are checked once here, so the casts in itemAt find a welcome item at each index
        // below the size.
        if (dynamic_cast<FLWelcomeScreenItem*>(item.objectPointer())) manager->_items.push_back(item);
        else welcomeLog()->error("Not a welcome item, left out: %@", item.description());
    }
    Ref<FLUpgradeViewController> waiting = FLUpgradeViewController::make();
    manager->_navigationController = FLWelcomeNavigationController::makeWithRootViewController(waiting.get());
    // The bar is hidden without animation, before the controller is handed to anyone to present.
    manager->_navigationController->setNavigationBarHidden_animated(true, false);
    manager->_navigationController->setDelegate(manager.get());
    return manager;
}

FLWelcomeScreenItem* FLWelcomeScreenManager::itemAt(size_t index) const {
    // Null past the end is what stops the loop in _nextItem, so a position set too high through
    // setItemEnumerator ends the sequence rather than reading outside the list.
    return index < _items.size() ? dynamic_cast<FLWelcomeScreenItem*>(_items[index].objectPointer()) : nullptr;
}

void FLWelcomeScreenManager::runWithCompletion(Completion completion) {
    if (!completion) return;
    // The kept completion lets go of itself once called, so the caller's block and the manager do not
    // keep each other alive.
    Weak<FLWelcomeScreenManager> weak(this);
    // The wrapper holds the manager weakly because the manager stores the wrapper; a strong
    // reference would be a cycle. The caller's block runs first and the stored one is cleared
    // after it, so a later finish finds nothing to call.
    _completion = [weak, completion](bool showStore, Ref<OBURL> welcomeURL) {
        completion(showStore, std::move(welcomeURL));
        if (Ref<FLWelcomeScreenManager> self = weak.lock()) self->_completion = nullptr;
    };
    _nextItem();
}

// Shows the next item that wants to show, or finishes. With three items that answer yes, no, yes,
// the first call shows item 0 and leaves the position at 1; when that screen is done, the second
// call skips item 1, shows item 2 and leaves the position at 3; the third call finds no item and
// finishes.
void FLWelcomeScreenManager::_nextItem() {
    while (FLWelcomeScreenItem* item = itemAt(_itemEnumerator)) {
        // The position moves on before the item is asked, so an item that declines or gives no
        // screen is not asked again, and the screen's completion resumes at the following one.
        ++_itemEnumerator;
        if (!item->welcomeScreenShouldShow()) continue;
        // The item may keep this block for as long as it likes without keeping the manager alive;
        // once the manager is gone, the block does nothing.
        Weak<FLWelcomeScreenManager> weak(this);
        Ref<UXViewController> screen = item->welcomeScreenViewControllerWithCompletion([weak] {
            if (Ref<FLWelcomeScreenManager> self = weak.lock()) self->_nextItem();
        });
        if (!screen) {
            welcomeLog()->error("A welcome item that wanted to show gave no screen; going on");
            continue;
        }
        // The new screen replaces the whole stack, so there is no earlier screen to go back to.
        // The flag is still false for the first screen, which therefore takes the waiting screen's
        // place without animation; later ones slide. Setting the flag before this line would
        // animate the first one too.
        _navigationController->setViewControllers_animated({screen}, _didShowWelcome);
        // The new top screen may allow other orientations than the one it replaced, so the
        // rotation is tried again now.
        UXViewController::attemptRotationToDeviceOrientation();
        _didShowWelcome = true;
        return;
    }
    // Brings a position that was set beyond the end back to the size, for example from 10 to 3
    // with three items.
    _itemEnumerator = _items.size();
    _sequenceFinished();
}

void FLWelcomeScreenManager::_navigationTransitionCompletion(std::function<void(bool)> block) {
    if (!block) return;
    // The transition's coordinator is its controllers'; the top one's, or the stack's own when it has none.
    UXViewController* top = _navigationController->topViewController();
    UXTransitionCoordinator* coordinator = (top ? top : _navigationController.get())->transitionCoordinator();
    // A missing context counts as finished, not as cancelled.
    auto done = [block](UXViewControllerTransitionCoordinatorContext* context) { block(!(context && context->isCancelled())); };
    // When there is no transition to wait for, or the coordinator does not take the block, it runs
    // at once with true, so the caller still hears back.
    if (!coordinator || !coordinator->animateAlongsideTransition_completion(nullptr, done)) block(true);
}

void FLWelcomeScreenManager::_sequenceFinished() {
    // The call goes through a copy because the stored completion clears the member while it runs;
    // calling the member directly would destroy the function in the middle of its own call.
    Completion completion = _completion;
    if (completion) completion(!libraryHasBooks(), nullptr);
}

void FLWelcomeScreenManager::_showStore(Ref<OBURL> welcomeURL) {
    // The choice is recorded at once, before the completion is due and even if there is none.
    OBUserDefaults::standardUserDefaults()->setBool(true, FLWelcomeScreenManagerDidShowScreen);
    // The strong reference keeps the manager alive until the queued block has run. The completion
    // is read in that block, so the one set at that time is called.
    Ref<FLWelcomeScreenManager> self(this);
    obDispatchAsync(obDispatchGetMainQueue(), [self, welcomeURL] {
        Completion completion = self->_completion;
        if (completion) completion(true, welcomeURL);
    });
}

void FLWelcomeScreenManager::_showLibrary() {
    // Unlike the store path this calls back before returning; the copy is needed for the same
    // reason as in _sequenceFinished.
    Completion completion = _completion;
    if (completion) completion(false, nullptr);
}

void FLWelcomeScreenManager::_loadBag(BagCompletion block) {
    Ref<VKUIClientContext> context = VKUIClientContext::initWithConfigurationDictionary({});
    Ref<VSURLBag> bag = context ? context->URLBag() : nullptr;
    loadWelcomeURLFromBag(bag.get(), std::move(block));
}

void FLWelcomeScreenManager::loadWelcomeURLFromBag(VSURLBag* bag, BagCompletion block) {
    // The future is shared by the bag's answer, the timer and the reader below, and the blocks'
    // references keep it alive after this method returns.
    Ref<BCMutableFutureValue> future = BCMutableFutureValue::make();
    fl_welcomeURLWithCompletion(bag, [future](Ref<OBURL> url) {
        // The answer is moved to the main queue, where the deadline also fires, so the two cannot
        // settle the future at the same moment. A null address is still set as a value with no
        // error.
        obDispatchAsync(obDispatchGetMainQueue(), [future, url] { future->set_error(OBValue(url), nullptr); });
    });
    // A bag that has not answered by the deadline counts as a failure; its later answer is dropped.
    obDispatchAfterSeconds(kBagTimeout, obDispatchGetMainQueue(), [future] { future->cancel(); });
    future->get([block](const OBValue& value, OBError* error) {
        if (!block) return;
        // Success says that the bag answered in time, not that it has a page: a bag without one
        // gives true and a null address, a missed deadline false and null.
        if (error) block(false, nullptr);
        else block(true, value.objectAs<OBURL>());
    });
}

Ref<OBObject> FLWelcomeScreenManager::navigationController_animationControllerForOperation_fromViewController_toViewController(
    UXNavigationController*, UXNavigationControllerOperation, UXViewController*, UXViewController*) {
    // The direction is read for each transition, so a change through setSlideDirection applies
    // from the next one; push and pop are treated alike.
    return FLSlideTransition::transitionWithDirection(_slideDirection);
}

void FLWelcomeScreenManager::obRegister(OBRegistry& r) {
    using C = FLWelcomeScreenManager;
    // The strings are matched to the methods by hand, so a change to a method's name or arguments
    // has to be followed here.
    r.def<C, OBObject>("FLWelcomeScreenManager")
        .adopts("UXNavigationControllerDelegate")
        .ivar("_navigationController", &C::_navigationController)
        .ivar("_items", &C::_items)
        .ivar("_slideDirection", &C::_slideDirection)
        .ivar("_didShowWelcome", &C::_didShowWelcome)
        .ivar("_itemEnumerator", &C::_itemEnumerator)
        .exposed("runWithCompletion:", &C::runWithCompletion)
        .exposed("_nextItem", &C::_nextItem)
        .exposed("_navigationTransitionCompletion:", &C::_navigationTransitionCompletion)
        .exposed("_sequenceFinished", &C::_sequenceFinished)
        .exposed("_showStore:", &C::_showStore)
        .exposed("_showLibrary", &C::_showLibrary)
        .exposed("_loadBag:", &C::_loadBag)
        .exposed("navigationController:animationControllerForOperation:fromViewController:toViewController:",
                 &C::navigationController_animationControllerForOperation_fromViewController_toViewController)
        .exposed("navigationController", &C::navigationController)
        .exposed("didShowWelcome", &C::didShowWelcome)
        .exposed("items", &C::items)
        .exposed("itemEnumerator", &C::itemEnumerator)
        .exposed("setItemEnumerator:", &C::setItemEnumerator)
        .exposed("slideDirection", &C::slideDirection)
        .exposed("setSlideDirection:", &C::setSlideDirection);
}
