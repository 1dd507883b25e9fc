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
class UXRotationContentSettings;
class UXTabBarController;
class VUSection;

#include <functional>
#include <string_view>
#include <vector>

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
    // Also onto the More item while the page sits in the More list.
    void _reloadBadgeFromStoreController();
    // The store's tab bar changed: its More item carries this page's badge while the page is in its
    // More list, and none otherwise.
    void _tabConfigurationChanged(UXTabBarController* tabBar);
    // The store's tab bar got its first tabs: the updates page shows its count there.
    void _tabBarControllerDidLoad(OBObject* notification);
    // Hidden while it turns (it reflows), and the list keeps its place.
    void _getRotationContentSettings(UXRotationContentSettings* settings);
    bool shouldExcludeFromNavigationHistory() const { return true; }

    // Coming back to the foreground opens a window of kForegroundWindow seconds (dispatch clock) in which a
    // library change reloads the page at once; a change outside it drops the page at the next move to the
    // background, so it loads afresh when next shown.
    static constexpr double kForegroundWindow = 5;
    void applicationWillEnterForeground();
    void applicationDidEnterBackground();
    void _shelveryDidChange();
    bool isForegroundWindowOpen() const noexcept { return _foregroundTimer != 0; }
    bool invalidateOnNextBackground() const noexcept { return _invalidateOnNextBackground; }
    // The page was dropped; the next fetch loads it afresh.
    bool isInvalidated() const noexcept { return _invalidated; }

    // A tablet always shows the page's segmented control in the bar; elsewhere only the root page of its
    // navigation controller whose item lacks a left or a right button.
    bool _shouldDisplaySegmentedControlInNavigationBar();

    static void obRegister(OBRegistry&);

protected:
    FLUpdatesStorePageViewController();
    friend class UXViewController;

private:
    void _constructUpdatesRequestWithProperties(VSURLRequestProperties* properties);
    void constructionFinished(FLConstructUpdatesRequestOperation* operation);
    void cancelForegroundTimer();
    // A view made before it has a place gets the width of the first thing around it that has one.
    void impl_loadView();
    void observe(std::string_view name, void (FLUpdatesStorePageViewController::*handler)());
    void observe(std::string_view name, std::function<void(FLUpdatesStorePageViewController*, OBObject*)> handler);

    Ref<VUSection> _flSection;
    Weak<FLLibraryAssetProvider> _libraryAssetProvider;
    Ref<FLConstructUpdatesRequestOperation> _constructRequestOperation;
    Ref<OBOperationQueue> _queue;
    std::vector<Ref<OBObject>> _observations;
    uint64_t _foregroundTimer = 0;
    bool _invalidateOnNextBackground = false;
    bool _invalidated = false;
};
