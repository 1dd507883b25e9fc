#include "FLUpdatesStorePageViewController.h"

#include "FLConstructUpdatesRequestOperation.h"
#include "FLStoreController.h"

#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAssetProvider.h"
#include "platform/frameworks/storeui/VUSection.h"
#include "platform/ui/UXTabBarItem.h"

OB_REGISTERS(FLUpdatesStorePageViewController);

FLUpdatesStorePageViewController::FLUpdatesStorePageViewController() : _queue(OBOperationQueue::make()) {}

FLUpdatesStorePageViewController::~FLUpdatesStorePageViewController() {
    if (_updatesObservation) OBNotificationCenter::defaultCenter()->removeObserver(_updatesObservation.get());
    if (_constructRequestOperation) _constructRequestOperation->cancel();
}

Ref<FLUpdatesStorePageViewController> FLUpdatesStorePageViewController::initWithSection_libraryAssetProvider(VUSection* section,
                                                                                                           FLLibraryAssetProvider* provider) {
    Ref<FLUpdatesStorePageViewController> page = makeWithSection<FLUpdatesStorePageViewController>(section);
    page->_flSection = section;
    page->_libraryAssetProvider = Weak<FLLibraryAssetProvider>(provider);
    Weak<FLUpdatesStorePageViewController> weak(page.get());
    // The badge follows the store controller's count, on the main queue where that notice is posted.
    page->_updatesObservation = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        FLStoreNumberOfUpdatesAvailableChangedNotification, nullptr, nullptr, [weak](OBNotification*) {
            if (Ref<FLUpdatesStorePageViewController> self = weak.lock()) self->_reloadBadgeFromStoreController();
        });
    page->_reloadBadgeFromStoreController();
    return page;
}

bool FLUpdatesStorePageViewController::isUpdatesSection(const VUSection* section) {
    return section && (section->type() == 3 || section->URLBagKey() == "available-book-updates");
}

bool FLUpdatesStorePageViewController::_URLRequestPropertiesAreForUpdates(const VSURLRequestProperties* properties) {
    return properties && (properties->URLBagKey() == "available-book-updates" || properties->URLBagKey() == "available-book-updates-html");
}

Ref<FLLibraryAssetProvider> FLUpdatesStorePageViewController::libraryAssetProvider() const { return _libraryAssetProvider.lock(); }
void FLUpdatesStorePageViewController::setLibraryAssetProvider(FLLibraryAssetProvider* provider) {
    _libraryAssetProvider = Weak<FLLibraryAssetProvider>(provider);
}

void FLUpdatesStorePageViewController::enqueueFetchOperation() {
    if (!isUpdatesSection(_flSection.get())) {
        reloadData();
        return;
    }
    VSURLRequestProperties* current = URLRequestProperties();
    if (current && !_URLRequestPropertiesAreForUpdates(current)) {
        reloadData();
        return;
    }
    _constructUpdatesRequestWithProperties(nullptr);
}

void FLUpdatesStorePageViewController::_constructUpdatesRequestWithProperties(VSURLRequestProperties* properties) {
    if (_constructRequestOperation && _constructRequestOperation->isCancelled()) _constructRequestOperation = nullptr;
    if (_constructRequestOperation) return;
    Ref<FLConstructUpdatesRequestOperation> builder =
        FLConstructUpdatesRequestOperation::initWithRequestProperties_libraryAssetProvider(properties, libraryAssetProvider().get());
    _constructRequestOperation = builder;
    Weak<FLUpdatesStorePageViewController> weak(this);
    Weak<FLConstructUpdatesRequestOperation> weakBuilder(builder.get());
    builder->setCompletionBlock([weak, weakBuilder] {
        obDispatchAsync(obDispatchGetMainQueue(), [weak, weakBuilder] {
            Ref<FLUpdatesStorePageViewController> self = weak.lock();
            Ref<FLConstructUpdatesRequestOperation> done = weakBuilder.lock();
            if (self && done) self->constructionFinished(done.get());
        });
    });
    _queue->addOperation(builder.get());
}

// The built request becomes the page's, and the page loads it as any other; a failed build keeps the badge.
void FLUpdatesStorePageViewController::constructionFinished(FLConstructUpdatesRequestOperation* operation) {
    if (operation != _constructRequestOperation.get()) return;
    Ref<FLConstructUpdatesRequestOperation> builder = std::move(_constructRequestOperation);
    if (builder->isCancelled()) return;
    if (Ref<VSURLRequestProperties> built = builder->updatesRequestProperties()) setURLRequestProperties(built.get());
    reloadData();
}

void FLUpdatesStorePageViewController::_reloadBadgeFromStoreController() {
    Ref<VUClientApplicationController> shared = VUClientApplicationController::sharedController();
    auto* store = dynamic_cast<FLStoreController*>(shared.get());
    const size_t count = store ? store->storeIDsWithAvailableUpdates().value_or(FLStoreIDSet{}).size() : 0;
    tabBarItem()->setBadgeValue(count ? std::to_string(count) : std::string());
}

void FLUpdatesStorePageViewController::obRegister(OBRegistry& r) {
    r.def<FLUpdatesStorePageViewController, VUStorePageViewController>("FLUpdatesStorePageViewController")
        .classMethod("isUpdatesSection:", +[](VUSection* section) { return isUpdatesSection(section); })
        .exposed("enqueueFetchOperation", &FLUpdatesStorePageViewController::enqueueFetchOperation)
        .exposed("shouldExcludeFromNavigationHistory", &FLUpdatesStorePageViewController::shouldExcludeFromNavigationHistory)
        .exposed("_reloadBadgeFromStoreController", &FLUpdatesStorePageViewController::_reloadBadgeFromStoreController);
}
