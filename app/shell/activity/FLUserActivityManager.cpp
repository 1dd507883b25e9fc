/*
 * Publishes the book being read as the system's current user activity, and opens a book when the
 * system hands such an activity or a search result back. Publishing starts on the caller's queue,
 * reads the book on a background context and returns to the main queue, where a generation number
 * decides whether the result is still wanted. Continuing runs in two steps: the announcement of a
 * type holds the launch screen, then the activity itself is checked, looked up in the library and
 * passed to the book presenter. Both steps share one hold, kept under a lock because a timer on a
 * background queue may release it too.
 */
#include "app/shell/activity/FLUserActivityManager.h"

#include "app/library/services/FLLibraryIndexer.h"
#include "app/shell/launch/FLAppLaunchAssertion.h"
#include "app/shell/launch/FLAppLaunchCoordinating.h"
#include "platform/core/OBBlock.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/system/searchindex/PSSearchAttributeSet.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXUserActivity.h"

OB_REGISTERS(FLUserActivityManager);

namespace {

const Ref<OBLog>& activityLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("Folians", "activity");
    return log;
}

// The application delegate, which builds after this folder: asked by name, only what it answers.
OBValue askDelegate(std::string_view selector, const OBArray& arguments = {}) {
    // With no application, no delegate or no such method the answer is an empty value, so callers
    // treat a missing delegate and a delegate that has nothing to give alike.
    UXApplication* app = UXApplication::sharedApplication();
    OBObject* delegate = app ? app->delegateObject() : nullptr;
    const OBSel sel = obSel(selector);
    if (!delegate || !obRespondsToSelector(delegate, sel)) return OBValue();
    return obSendBoxed(delegate, sel, arguments);
}

// The returned pointer is a plain one into the object that keep holds, so it may be used only
// while the caller's keep lives. It is null when the delegate gives no object or one that is not a
// coordinator.
FLAppLaunchCoordinating* launchCoordinator(Ref<OBObject>& keep) {
    keep = askDelegate("appLaunchCoordinator").object();
    return dynamic_cast<FLAppLaunchCoordinating*>(keep.get());
}

// The two types accepted here are the ones assetIDOfActivity can read a book from; a type added to
// one belongs in the other, or a launch would be held for an activity that then names no book.
bool isContinuedType(const std::string& type) {
    return type == kContinuationActivityReadBookType || type == UXSearchableItemActionType;
}

}  // namespace

FLUserActivityManager* FLUserActivityManager::sharedInstance() {
    // Built once, on the first call, and leaked on purpose of lifetime: the observers registered
    // below are never removed, so the manager has to last as long as the process.
    static FLUserActivityManager* shared = [] {
        FLUserActivityManager* manager = adopt(new FLUserActivityManager()).leak();
        // The app's moves to the background and back reach the manager by themselves; the delegate's own
        // calls of the same steps change nothing more.
        OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
        center->addObserver_selector_name_object(manager, OB_SEL("_applicationDidEnterBackground:"), UXApplicationDidEnterBackgroundNotification, nullptr);
        center->addObserver_selector_name_object(manager, OB_SEL("_applicationWillEnterForeground:"), UXApplicationWillEnterForegroundNotification, nullptr);
        return manager;
    }();
    return shared;
}

void FLUserActivityManager::startReadingAsset(FLLibraryAsset* asset) {
    // Raised before anything can return early, so even a call that ends up clearing the activity
    // outdates the lookups still running. If A starts as 4 and B as 5, A's late result compares 4
    // with 5 and is dropped.
    const uint64_t generation = ++_generation;
    // Only the identifier crosses to the background block, which finds the book again in its own
    // context; a managed object must not be used outside the context it belongs to.
    const std::string assetID = asset && asset->isValid() ? asset->assetID() : std::string();
    Ref<FLLibrary> library = FLLibrary::defaultLibrary();
    if (assetID.empty() || !library) return setCurrentActivity(nullptr);
    Weak<FLUserActivityManager> weak(this);
    Weak<FLLibrary> weakLibrary(library.get());
    library->performBackgroundReadOnlyBlock([weak, weakLibrary, generation, assetID](OBManagedObjectContext* context) {
        Ref<FLLibrary> owner = weakLibrary.lock();
        Ref<FLLibraryAsset> book = owner ? owner->libraryAssetWithAssetID_inManagedObjectContext(assetID, context) : nullptr;
        if (!book) {
            OB_REPORT("-[FLUserActivityManager startReadingAsset:]", "invalid nil value for '%s'", "libraryAsset");
            return;
        }
        Ref<UXUserActivity> activity = UXUserActivity::initWithActivityType(std::string(kContinuationActivityReadBookType));
        activity->setTitle(book->title());
        activity->setUserInfo({{std::string(kContinuationActivityAssetIDKey), OBValue(assetID)}});
        activity->setRequiredUserInfoKeys({std::string(kContinuationActivityAssetIDKey)});
        activity->setEligibleForHandoff(false);
        activity->setEligibleForPublicIndexing(true);
        activity->setEligibleForSearch(true);
        // The activity becomes current only after its search attributes are set. The completion
        // hops to the main queue, so that the generation check and the switch happen there
        // together.
        FLLibraryIndexer::searchableItemAttributeSetForBook_completion(book.get(), [weak, generation, activity](Ref<PSSearchAttributeSet> set) {
            activity->setContentAttributeSet(std::move(set));
            obDispatchAsync(obDispatchGetMainQueue(), [weak, generation, activity] {
                if (Ref<FLUserActivityManager> self = weak.lock()) self->makeCurrentIfStill(generation, activity);
            });
        });
    });
}

void FLUserActivityManager::makeCurrentIfStill(uint64_t generation, Ref<UXUserActivity> activity) {
    if (generation == _generation) setCurrentActivity(activity.get());
}

// Clearing the activity alone would not be enough: a lookup still under way would make its book
// current after reading had ended. The new generation stops it.
void FLUserActivityManager::stopReadingCurrentAsset() {
    ++_generation;
    setCurrentActivity(nullptr);
}

void FLUserActivityManager::setCurrentActivity(UXUserActivity* activity) {
    // The old activity resigns before the new one takes over. Setting the same activity again
    // skips the resignation and just makes it current once more.
    if (_currentActivity && _currentActivity.get() != activity) _currentActivity->resignCurrent();
    _currentActivity = activity;
    if (activity) activity->becomeCurrent();
}

void FLUserActivityManager::didEnterBackground() {
    // The activity resigns but stays stored, which is what lets willEnterForeground make the same
    // one current again.
    if (_currentActivity) _currentActivity->resignCurrent();
}

void FLUserActivityManager::willEnterForeground() {
    if (_currentActivity) _currentActivity->becomeCurrent();
}

// --- Continuation -----------------------------------------------------------------------------------------

bool FLUserActivityManager::willContinueActivityWithType(const std::optional<std::string>& type) {
    if (!type || !isContinuedType(*type)) return false;
    Ref<OBObject> keep;
    FLAppLaunchCoordinating* coordinator = launchCoordinator(keep);
    // The launch stays at its launch screen while the book is found, not past the default screen.
    Ref<FLAppLaunchAssertion> hold = coordinator ? coordinator->appLaunchCoordinatorHoldAtLaunchingAssertion() : nullptr;
    // Stored even when null, so a hold left from an earlier continuation is released in either
    // case. The answer stays true without a hold, since the type alone decides it.
    setHoldAtLaunchScreenAssertion(hold);
    if (hold) {
        Weak<FLUserActivityManager> weak(this);
        // The timer names its own hold, so if a second continuation has replaced it meanwhile, the
        // newer hold stays. Capturing the hold strongly keeps its address from being reused, which
        // makes the pointer comparison reliable. The direct invalidate also ends the hold when the
        // manager no longer has it, so an assertion may be invalidated twice.
        obDispatchAfterSeconds(kLaunchHoldLimit, obDispatchGetGlobalQueue(OBDispatchQueuePriorityDefault), [weak, hold] {
            if (Ref<FLUserActivityManager> self = weak.lock()) self->releaseHold(hold.get());
            hold->invalidate();
        });
    }
    return true;
}

std::optional<std::string> FLUserActivityManager::assetIDOfActivity(const UXUserActivity* activity) {
    if (!activity) return std::nullopt;
    const std::string& type = activity->activityType();
    std::string_view key;
    if (type == kContinuationActivityReadBookType) key = kContinuationActivityAssetIDKey;
    else if (type == UXSearchableItemActionType) key = UXSearchableItemActivityIdentifier;
    else return std::nullopt;
    // Both kinds of activity carry the book's identifier as a string, under different keys, and
    // pass the same checks.
    return libraryKeyInUserInfo(activity->userInfo(), key);
}

std::optional<std::string> FLUserActivityManager::libraryKeyInUserInfo(const OBDictionary& userInfo, std::string_view key) {
    // Outside data: only a string that can be a library key counts; it is looked up, never used as a path.
    const OBValue* value = userInfo.find(key);
    if (!value || !value->isString()) return std::nullopt;
    const std::string& id = value->string();
    // The length is counted in bytes, and an identifier of exactly the maximum length still
    // passes. An embedded zero is refused because code reading a C string would stop at it: the
    // three bytes A, zero, B would be read as just A.
    if (id.empty() || id.size() > kMaximumAssetIDLength || id.find('\0') != std::string::npos) return std::nullopt;
    return id;
}

// True means that the book was found and the presenter was asked to show it, not that it is open
// already; the presenter's completion does the rest later.
bool FLUserActivityManager::continueActivity(UXUserActivity* activity) {
    std::optional<std::string> assetID = assetIDOfActivity(activity);
    if (!assetID) {
        if (activity) activityLog()->error("a continued activity of type %s names no book", activity->activityType().c_str());
        releaseHold();
        return false;
    }
    Ref<FLLibrary> library = FLLibrary::defaultLibrary();
    // Not in the library: the 2 s time-out lets the launch go on.
    if (!library || !library->libraryAssetOnMainQueueWithAssetID(*assetID)) return false;
    Ref<OBObject> keepCoordinator;
    FLAppLaunchCoordinating* coordinator = launchCoordinator(keepCoordinator);
    // Taken once, before the book is shown, and used later by the completion. Without a
    // coordinator there is no launch to wait for, so the app counts as launched.
    const bool launched = !coordinator || coordinator->appLaunchCoordinatorHasAppLaunched();
    Ref<OBObject> presenter = askDelegate("bookPresenter").object();
    const OBSel show = obSel("showAssetWithTransaction:assetID:location:options:completion:");
    if (!presenter || !obRespondsToSelector(presenter.get(), show)) {
        activityLog()->error("no book presenter to open the continued book %s", assetID->c_str());
        releaseHold();
        return false;
    }
    Weak<FLUserActivityManager> weak(this);
    // The first two results are ignored, so the launch hold is released whether or not the opening
    // succeeded. The coordinator's object is captured because the plain pointer from above must
    // not outlive this call.
    std::function<void(bool, Ref<OBObject>, Ref<OBObject>)> opened = [weak, keepCoordinator, launched](bool, Ref<OBObject>, Ref<OBObject> value) {
        auto finish = [weak, keepCoordinator, value] {
            // The presenter's hold lasts until the app has launched.
            auto* coordinator = dynamic_cast<FLAppLaunchCoordinating*>(keepCoordinator.get());
            if (coordinator && value)
                coordinator->appLaunchCoordinatorPerformBlockWhenLaunched([value] {
                    if (obRespondsToSelector(value.get(), obSel("invalidate"))) obSendBoxed(value.get(), obSel("invalidate"), {});
                });
            if (Ref<FLUserActivityManager> self = weak.lock()) self->releaseHold();
        };
        // During a launch the release waits a little after the completion; once launched, it runs
        // at once on the queue that called the completion.
        if (launched) finish();
        else obDispatchAfterSeconds(kLaunchingReleaseDelay, obDispatchGetMainQueue(), finish);
    };
    const OBDictionary options{{std::string(FLUserActivityUseLargeCoverIfNeededKey), OBValue(true)},
                               {std::string(FLUserActivityShouldNotAutoplayKey), OBValue(false)}};
    obSendBoxed(presenter.get(), show,
                {askDelegate("newShowAssetTransaction"), OBValue(*assetID), OBValue(), OBValue(options),
                 OBValue(Ref<OBObject>(OBBlock::make(std::move(opened))))});
    return true;
}

Ref<FLAppLaunchAssertion> FLUserActivityManager::holdAtLaunchScreenAssertion() const {
    std::lock_guard hold(_holdLock);
    return _holdAtLaunchScreenAssertion;
}

void FLUserActivityManager::setHoldAtLaunchScreenAssertion(Ref<FLAppLaunchAssertion> hold) {
    Ref<FLAppLaunchAssertion> before;
    {
        std::lock_guard lock(_holdLock);
        // Swapping under the lock hands the old hold to exactly one caller. It is invalidated
        // after the lock is dropped, so code run by the invalidation can call back into these
        // methods without blocking on it.
        before = std::exchange(_holdAtLaunchScreenAssertion, std::move(hold));
    }
    if (before) before->invalidate();
}

// Without an argument whatever hold is stored is released; with one, only that very hold. With
// nothing stored the call does nothing, so the completion and the timer may come in either order.
void FLUserActivityManager::releaseHold(const FLAppLaunchAssertion* only) {
    Ref<FLAppLaunchAssertion> released;
    {
        std::lock_guard lock(_holdLock);
        if (only && _holdAtLaunchScreenAssertion.get() != only) return;
        released = std::exchange(_holdAtLaunchScreenAssertion, nullptr);
    }
    if (released) released->invalidate();
}

void FLUserActivityManager::obRegister(OBRegistry& r) {
    using C = FLUserActivityManager;
    // The names are looked up at run time: the two underscored ones must match the selectors given
    // to the notification center in sharedInstance.
    r.def<C, OBObject>("FLUserActivityManager")
        .classMethod("sharedInstance", &C::sharedInstance)
        .exposed("startReadingAsset:", &C::startReadingAsset)
        .exposed("stopReadingCurrentAsset", &C::stopReadingCurrentAsset)
        .exposed("setCurrentActivity:", &C::setCurrentActivity)
        .exposed("currentActivity", &C::currentActivity)
        .exposed("didEnterBackground", &C::didEnterBackground)
        .exposed("willEnterForeground", &C::willEnterForeground)
        .exposed("generation", &C::generation)
        .exposed("setGeneration:", &C::setGeneration)
        .function("willContinueActivityWithType:", +[](OBObject* self, OBSel, OBValue type) {
            // A type that is not a string becomes no type at all, which
            // willContinueActivityWithType answers with false.
            return static_cast<C*>(self)->willContinueActivityWithType(type.isString() ? std::optional<std::string>(type.string()) : std::nullopt);
        })
        .exposed("continueActivity:", &C::continueActivity)
        .exposed("holdAtLaunchScreenAssertion", &C::holdAtLaunchScreenAssertion)
        .exposed("setHoldAtLaunchScreenAssertion:", &C::setHoldAtLaunchScreenAssertion)
        .function("_applicationDidEnterBackground:", +[](OBObject* self, OBSel, Ref<OBObject>) { static_cast<C*>(self)->didEnterBackground(); })
        .function("_applicationWillEnterForeground:", +[](OBObject* self, OBSel, Ref<OBObject>) { static_cast<C*>(self)->willEnterForeground(); });
}
