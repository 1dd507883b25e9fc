#include "app/shell/activity/FLUserActivityManager.h"

#include "app/library/services/FLLibraryIndexer.h"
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

FLUserActivityManager* FLUserActivityManager::sharedInstance() {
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
    const uint64_t generation = ++_generation;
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

void FLUserActivityManager::stopReadingCurrentAsset() {
    ++_generation;
    setCurrentActivity(nullptr);
}

void FLUserActivityManager::setCurrentActivity(UXUserActivity* activity) {
    if (_currentActivity && _currentActivity.get() != activity) _currentActivity->resignCurrent();
    _currentActivity = activity;
    if (activity) activity->becomeCurrent();
}

void FLUserActivityManager::didEnterBackground() {
    if (_currentActivity) _currentActivity->resignCurrent();
}

void FLUserActivityManager::willEnterForeground() {
    if (_currentActivity) _currentActivity->becomeCurrent();
}

void FLUserActivityManager::obRegister(OBRegistry& r) {
    using C = FLUserActivityManager;
    r.def<C, OBObject>("FLUserActivityManager")
        .classMethod("sharedInstance", &C::sharedInstance)
        .exposed("startReadingAsset:", &C::startReadingAsset)
        .exposed("stopReadingCurrentAsset", &C::stopReadingCurrentAsset)
        .exposed("setCurrentActivity:", &C::setCurrentActivity)
        .exposed("currentActivity", &C::currentActivity)
        .exposed("didEnterBackground", &C::didEnterBackground)
        .exposed("willEnterForeground", &C::willEnterForeground)
        .exposed("generation", &C::generation)
        .function("_applicationDidEnterBackground:", +[](OBObject* self, OBSel, Ref<OBObject>) { static_cast<C*>(self)->didEnterBackground(); })
        .function("_applicationWillEnterForeground:", +[](OBObject* self, OBSel, Ref<OBObject>) { static_cast<C*>(self)->willEnterForeground(); });
}
