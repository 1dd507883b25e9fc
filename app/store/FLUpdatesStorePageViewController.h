#pragma once
// The store page of the updates section: before each load it builds its request
// (the library's store books posted to the updates page) off the main thread,
// then loads as any store page; its tab's badge is the number of books with
// updates, kept as that number changes. It is never kept in the store's
// navigation history.

#include "platform/frameworks/storeui/VUStorePageViewController.h"

class FLConstructUpdatesRequestOperation;
class FLLibraryAssetProvider;
class OBOperationQueue;
class OBRegistry;
class VUSection;

class FLUpdatesStorePageViewController : public VUStorePageViewController {
public:
    static Ref<FLUpdatesStorePageViewController> initWithSection_libraryAssetProvider(VUSection* section, FLLibraryAssetProvider* provider);
    ~FLUpdatesStorePageViewController() override;

    // Type 3, or else the bag key "available-book-updates".
    static bool isUpdatesSection(const VUSection* section);
    static bool _URLRequestPropertiesAreForUpdates(const VSURLRequestProperties* properties);

    VUSection* fl_section() const noexcept { return _flSection.get(); }
    Ref<FLLibraryAssetProvider> libraryAssetProvider() const;
    void setLibraryAssetProvider(FLLibraryAssetProvider* provider);

    // Builds the request (at most one builder at a time), then loads the page.
    void enqueueFetchOperation();
    void _reloadBadgeFromStoreController();
    bool shouldExcludeFromNavigationHistory() const { return true; }

    static void obRegister(OBRegistry&);

protected:
    FLUpdatesStorePageViewController();
    friend class UXViewController;

private:
    void _constructUpdatesRequestWithProperties(VSURLRequestProperties* properties);
    void constructionFinished(FLConstructUpdatesRequestOperation* operation);

    Ref<VUSection> _flSection;
    Weak<FLLibraryAssetProvider> _libraryAssetProvider;
    Ref<FLConstructUpdatesRequestOperation> _constructRequestOperation;
    Ref<OBOperationQueue> _queue;
    Ref<OBObject> _updatesObservation;
};
