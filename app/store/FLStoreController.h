#pragma once
// The book app's client controller of the legacy store, made once at launch
// with "dEdora" and installed as the store UI's shared controller. It caches
// the bag values readers, sync and sharing need (emptied and rebuilt at every
// bag load), says when the store is ready, keeps the store identifiers of the
// library books that have a newer version in the store, and answers the store
// UI's hooks. The dialog manager it installs asks it whether error alerts can
// show.

#include "platform/core/OBDate.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/storefw/VIStoreURLOperationDelegate.h"
#include "platform/frameworks/storeui/VUClientApplicationController.h"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class FLBookScriptObject;
class FLLibraryAsset;
class FLLibraryAssetProvider;
class OBDispatchQueue;
class OBNotification;
class OBOperationQueue;
class OBRegistry;

inline constexpr std::string_view FLStoreBookmarkUrlsChangedNotification = "FLStoreBookmarkUrlsChangedNotification";
inline constexpr std::string_view FLStoreEnabledChangedNotification = "FLStoreEnabledChangedNotification";
inline constexpr std::string_view FLStoreNumberOfUpdatesAvailableChangedNotification =
    "FLStoreNumberOfUpdatesAvailableChangedNotification";
inline constexpr std::string_view FLStoreControllerClientIdentifier = "dEdora";
// The book store's search page and its hints in the bag, for both stores.
inline constexpr std::string_view FLStoreSearchBagKey = "p2-book-search";
inline constexpr std::string_view FLStoreSearchHintsBagKey = "p2-book-searchHints";
inline constexpr std::string_view FLStoreFirstLaunchDefaultsKey = "Folianstore.FirstLaunch";
inline constexpr std::string_view FLForcePictureBookUpsellDefaultsKey = "ForcePictureBookUpsell";
inline constexpr std::string_view FLStoreMetadataFileName = "MelodexMetadata.plist";
// The reload frequency's floor, and its value when the bag gives none (seconds).
inline constexpr uint64_t FLStoreMinimumUpdateCheckInterval = 7200;
inline constexpr uint64_t FLStoreDefaultUpdateCheckInterval = 43200;

using FLStoreReadyBlock = std::function<void()>;
using FLStoreIDSet = std::set<std::string>;

class FLStoreController : public VUClientApplicationController, public VIStoreURLOperationDelegate {
public:
    static Ref<FLStoreController> initWithClientIdentifier_library_downloadQueueManager_downloadController(
        std::string clientIdentifier, FLLibraryAssetProvider* library, OBObject* downloadQueueManager, OBObject* downloadController);

    // What the app delegate does with the controller it made: the store UI's shared controller, and Shopface's
    // bag value provider (its product pages read "product-page" through "bagValueForKey:").
    static void installSharedController(FLStoreController* controller);
    // The store UI's shared controller when it is this class; none otherwise.
    static Ref<FLStoreController> sharedStoreController();

    // --- Bag values ----------------------------------------------------------------------------
    OBValue bagValueForKey(std::string_view key) const;
    std::string localizedString(std::string_view key) const;
    Ref<OBURL> bookmarkGetAllUrl() const { return urlValue("kvs-getall"); }
    Ref<OBURL> bookmarkSetAllUrl() const { return urlValue("kvs-putall"); }
    Ref<OBURL> openBookUrl() const { return urlValue("viewBook"); }
    Ref<OBURL> openAudiobookUrl() const;
    bool openAssetUrlEnabled() const { return openBookUrl() != nullptr; }
    Ref<OBURL> storeUpsellUrl() const { return urlValue("book-upsell"); }
    Ref<OBURL> availableBookUpdatesUrl() const { return urlValue("available-book-updates"); }
    Ref<OBURL> availableBookUpdatesHtmlUrl() const { return urlValue("available-book-updates-html"); }
    Ref<OBURL> tellAFriendEmailBodyURLBase() const { return urlValue("taf-email-body-url-base"); }
    Ref<OBURL> ratingsAndReviewsURL() const { return urlValue("ratingsAndReviews"); }
    Ref<OBURL> firstLaunchURL() const { return urlValue("k2-folians-first-launch-url"); }
    bool endOfPictureBookUpsellEnabled() const { return bagValueForKey("end-of-picture-book-upsell-enabled").boolValue(); }
    bool endOfBookUpsellEnabled() const { return bagValueForKey("end-of-book-upsell-enabled").boolValue(); }
    uint64_t availableBookUpdatesReloadFrequency() const;

    // The asset answers "isFixedLayout" and "isStoreBook" by name.
    bool hasUpsellPageForAsset(OBObject* asset) const;
    Ref<OBURL> bookUrlForStoreId(const std::string& storeID) const { return storeURL(openBookUrl(), storeID); }
    Ref<OBURL> audiobookUrlForStoreId(const std::string& storeID) const { return storeURL(openAudiobookUrl(), storeID); }
    void openBookUrlForStoreId(const std::string& storeID);

    // --- Readiness -----------------------------------------------------------------------------
    bool isStoreReady() const;
    // Runs the block on the controller's queue once a bag has arrived (at once when one has).
    void performBlockWhenReady(FLStoreReadyBlock block);

    // --- Books for store scripts -----------------------------------------------------------------
    // The store daemon's "MelodexMetadata.plist" inside the book's folder (a path or a file URL), as the
    // record keys scripts read; none when it cannot be read.
    static std::optional<OBDictionary> metadataDigestFromAssetPath(const OBValue& folder);
    // The record of the library book with that store identifier (a number or its decimal text); none for a
    // book hidden from scripts, one the library lacks, or one without the daemon's metadata. Waits for the
    // library.
    Ref<FLBookScriptObject> melodexBookForDavuId(const OBValue& storeID);
    // The records of the library books among the identifiers, by store identifier.
    OBDictionary melodexBooksForDavuIds(const FLStoreIDSet& storeIDs);
    // The library holds the bought book (not a sample) of that store item.
    bool libraryContainsItemIdentifier(uint64_t itemIdentifier);
    void setStoreID_hiddenFromJavascript(const std::string& storeID, bool hidden);
    bool isStoreIDHiddenFromJavascript(const std::string& storeID) const;

    // --- Available updates -------------------------------------------------------------------------
    std::optional<FLStoreIDSet> storeIDsWithAvailableUpdates() const;
    void setStoreIDsWithAvailableUpdates(std::optional<FLStoreIDSet> storeIDs);
    void operation_finishedWithOutput(VIStoreURLOperation* operation, const OBValue& output) override;
    void bumpLastBookUpdateCheck();
    uint64_t lastBookUpdateCheck() const;
    bool canCheckForBookUpdates();
    // Replaces a waiting count with a forced one on the controller's queue.
    void refreshUpdateCount();

    // --- Library and downloads -----------------------------------------------------------------------
    Ref<FLLibraryAssetProvider> libraryAssetProvider() const;
    Ref<OBObject> appearanceDelegate() const { return _appearanceDelegate.lock(); }
    void setAppearanceDelegate(OBObject* delegate) { _appearanceDelegate = Weak<OBObject>(delegate); }
    void downloadQueueReload();
    OBValue downloadQueueGeneration();
    OBOperationQueue* operationQueue() const noexcept { return _operationQueue.get(); }

    bool matchesClientApplication(std::string_view identifier) const { return identifier == FLStoreControllerClientIdentifier; }
    static std::vector<std::string> supportedDownloadKinds();

    // --- Transitions between the library and the store -----------------------------------------------
    void exitStoreWithReason(int64_t) {}
    void preTransitionToStoreActions() {}
    void postTransitionToStoreActions();
    void preTransitionToLibraryActions();
    void postTransitionToLibraryActions();
    void suspendAfterDialogsDismissed();
    void didReceiveMemoryWarning();
    // The web page of the store's selected tab, when it is the app's own web page controller.
    void _setCurrentWebPagePaused(bool paused);

    static void obRegister(OBRegistry&);

protected:
    explicit FLStoreController(std::string clientIdentifier);
    ~FLStoreController() override;

private:
    Ref<OBURL> urlValue(std::string_view key) const;
    Ref<OBURL> storeURL(const Ref<OBURL>& base, const std::string& storeID) const;
    void bagDidLoad(OBNotification* notification);
    void rebuildCache(OBObject* bag);
    void overlayDidDismiss(OBNotification* notification);
    void dialogDidFinish();
    FLStoreIDSet updatesFromOutput(const OBValue& output);
    FLStoreIDSet libraryStoreIDs(const FLStoreIDSet& candidates);
    // The record keys of a library book (on the library's queue); with the metadata digest over them.
    Ref<FLBookScriptObject> bookRecord(OBDictionary digest, const std::string& path) const;
    Ref<VUScriptInterface> impl_newScriptInterface();

    // Hooks of the store UI.
    bool impl_shouldShowSection(UXTabBarController* tabBar, VUSection* section);
    Ref<UXViewController> impl_rootViewControllerForSection(UXTabBarController* tabBar, VUSection* section);
    void impl_becomeActive();
    bool impl_canShowErrorAlerts();
    void impl_pageDidLoad(VUStorePageViewController* page, bool success);
    void impl_toggleDownloadPaused(OBObject* book, bool prioritizeOnResume);

    Ref<OBDispatchQueue> _serialQueue;
    bool _storeReady = false;
    OBDictionary _localizedStrings;
    OBDictionary _bagCache;
    std::optional<OBDate> _lastBookUpdateCheck;
    std::set<std::string> _hiddenFromJavascript;
    std::vector<FLStoreReadyBlock> _readyBlocks;

    Ref<OBDispatchQueue> _storeIDsWithAvailableUpdatesSync;
    std::optional<FLStoreIDSet> _storeIDsWithAvailableUpdates;

    Weak<OBObject> _appearanceDelegate;
    Weak<FLLibraryAssetProvider> _libraryAssetProvider;
    Weak<OBObject> _downloadQueueManager;
    Weak<OBObject> _downloadController;
    Ref<OBOperationQueue> _operationQueue;
    std::vector<Ref<OBObject>> _observations;
    Ref<OBObject> _dialogObservation;
};
