/*
 * Connects the store UI to the reader's library: it caches what the URL bag says, builds book
 * records for page scripts, keeps the set of books with updates, and answers the store UI's hooks.
 * A bag load rebuilds the cache on one serial queue, and the accessors read it by waiting on that
 * queue, so they must not be called from it. Book lookups block until the library provider answers
 * on its own queue. The update set has a separate queue, and changes to it are announced on the
 * main queue.
 */
#include "FLStoreController.h"

#include "FLBookScriptObject.h"
#include "FLDialogManager.h"
#include "FLScriptInterface.h"
#include "FLStoreSeriesLookup.h"
#include "FLStorePageViewController.h"
#include "FLViewControllerFactory.h"
#include "FLWebViewController.h"
#include "FLLibraryBookUpdateCountOperation.h"
#include "FLUpdatesStorePageViewController.h"

#include "platform/core/OBLog.h"
#include "platform/frameworks/fllibrary/FLSeriesManager.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAssetProvider.h"
#include "platform/frameworks/shopface/SPUIPreviewViewController.h"
#include "platform/frameworks/shopface/SPUITradewell.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/storeui/VUDialogManager.h"
#include "platform/frameworks/storeui/VUNavigationController.h"
#include "platform/frameworks/storeui/VUNetworkObserver.h"
#include "platform/frameworks/storeui/VUNotifications.h"
#include "platform/frameworks/storeui/VUSection.h"
#include "platform/frameworks/storeui/VUStorePageViewController.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSURLBag.h"
#include "platform/frameworks/vxcommoncore/VXDevice.h"
#include "platform/frameworks/vxcommoncore/VXSystemRelease.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXTabBarController.h"
#include "platform/ui/UXView.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <future>

OB_REGISTERS(FLStoreController);

namespace {

// A function-local static is built on first use and only once, even when several threads log at
// the same time.
const Ref<OBLog>& storeLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("app.store", "controller");
    return log;
}

// This key lives in the bag cache beside the bag's own values, so a new bag load forgets the date
// and the next update check is allowed at once.
constexpr const char* kLastBookUpdateCheckKey = "lastBookUpdateCheck";
// The store daemon writes it beside each book; anything larger is not its.
constexpr uintmax_t kMaximumMetadataBytes = 1u << 20;

// "product-page" is Shopface's, read through the controller as its bag value provider.
const char* const kCachedURLKeys[] = {"kvs-getall", "kvs-putall", "viewBook", "book-upsell", "available-book-updates",
                                      "available-book-updates-html", "ratingsAndReviews", "taf-email-body-url-base",
                                      "product-page"};
const char* const kCachedValueKeys[] = {"end-of-picture-book-upsell-enabled", "end-of-book-upsell-enabled",
                                        "available-book-updates-reload-frequency"};

// Asks a yes or no question of an object whose class is not known here. A null object, or one that
// does not answer the selector, counts as no.
bool answersTrue(OBObject* object, const char* selector) {
    const OBSel sel = obSel(selector);
    return object && obRespondsToSelector(object, sel) && obSendBoxed(object, sel).boolValue();
}

}  // namespace

FLStoreController::FLStoreController(std::string clientIdentifier)
    : VUClientApplicationController(std::move(clientIdentifier)),
      _serialQueue(obDispatchQueueCreate("FLStoreController")),
      _storeIDsWithAvailableUpdatesSync(obDispatchQueueCreate("FLStoreController.storeIDsWithAvailableUpdates")),
      _operationQueue(OBOperationQueue::make()) {
    // One operation at a time: a new update count waits for a running one to end.
    _operationQueue->setMaxConcurrentOperationCount(1);
}

FLStoreController::~FLStoreController() {
    // The center's observers are removed by token, so each token has to be kept until here.
    for (const Ref<OBObject>& token : _observations) OBNotificationCenter::defaultCenter()->removeObserver(token.get());
    if (_dialogObservation) OBNotificationCenter::defaultCenter()->removeObserver(_dialogObservation.get());
    // The empty block returns only after the work already on this queue has ended, so none of it
    // is left using the set when the members are destroyed.
    obDispatchSync(_storeIDsWithAvailableUpdatesSync.get(), [] {});
}

// An empty client identifier gives null before anything is set up. The library, the download queue
// manager and the download controller are held weakly, so their owner must keep them alive, and
// later uses lock them and may get null. Making a controller also replaces the process-wide dialog
// manager with one that has this controller as its client.
Ref<FLStoreController> FLStoreController::initWithClientIdentifier_library_downloadQueueManager_downloadController(
    std::string clientIdentifier, FLLibraryAssetProvider* library, OBObject* downloadQueueManager, OBObject* downloadController) {
    if (clientIdentifier.empty()) return nullptr;
    Ref<FLStoreController> controller = adopt(new FLStoreController(std::move(clientIdentifier)));
    controller->_libraryAssetProvider = Weak<FLLibraryAssetProvider>(library);
    // A registered default counts only while no value has been stored. It therefore reads true
    // until the first bag load stores false.
    OBUserDefaults::standardUserDefaults()->registerDefaults(OBDictionary{{std::string(FLStoreFirstLaunchDefaultsKey), OBValue(true)}});

    Ref<FLDialogManager> dialogs = FLDialogManager::make();
    dialogs->setClientController(controller.get());
    VUDialogManager::setSharedInstance(dialogs.get());

    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    Weak<FLStoreController> weak(controller.get());
    // The block holds the controller weakly, since a strong reference would form a cycle through
    // the tokens in _observations and the destructor would never run. The handler is captured by
    // copy because the block outlives this call.
    auto observe = [&](std::string_view name, std::function<void(FLStoreController*, OBNotification*)> handler) {
        controller->_observations.push_back(center->addObserverForName_object_queue_usingBlock(
            name, nullptr, nullptr, [weak, handler](OBNotification* note) {
                if (Ref<FLStoreController> self = weak.lock()) handler(self.get(), note);
            }));
    };
    observe(VIURLBagDidLoadNotification, [](FLStoreController* self, OBNotification* note) { self->bagDidLoad(note); });
    observe(VUOverlayDidDismissNotification, [](FLStoreController* self, OBNotification* note) { self->overlayDidDismiss(note); });
    observe(UXApplicationDidReceiveMemoryWarningNotification, [](FLStoreController* self, OBNotification*) { self->didReceiveMemoryWarning(); });

    controller->_downloadQueueManager = Weak<OBObject>(downloadQueueManager);
    controller->_downloadController = Weak<OBObject>(downloadController);
    controller->setURLBagKey_forIdentifier(std::string(FLStoreSearchHintsBagKey), std::string(VUURLBagKeySearchHints));
    controller->setURLBagKey_forIdentifier(std::string(FLStoreSearchBagKey), std::string(VUURLBagKeySearch));
    controller->setOfferedAssetTypes(OBArray{OBValue(int64_t(2))});
    controller->setViewControllerFactory(FLViewControllerFactory::make().get());
    VUNetworkObserver::sharedInstance()->checkPartnerAvailability();
    return controller;
}

// Shopface asks this controller for its bag values from here on. Null takes the shared controller
// and the provider away again, and leaves the series lookup as it is.
void FLStoreController::installSharedController(FLStoreController* controller) {
    VUClientApplicationController::setSharedController(controller);
    SPUITradewell::sharedInstance()->setBagValueProvider(controller);
    // The app's store side starts here (a controller made alone is not the app's): the library learns series from the store.
    if (controller) FLStoreSeriesLookup::installInSeriesManager(FLSeriesManager::sharedManager().get());
}

// Gives null both when no shared controller is set and when the shared one is of another class, so
// callers must check.
Ref<FLStoreController> FLStoreController::sharedStoreController() {
    Ref<VUClientApplicationController> shared = VUClientApplicationController::sharedController();
    return Ref<FLStoreController>(dynamic_cast<FLStoreController*>(shared.get()));
}

// --- Bag ---------------------------------------------------------------------------------------------

void FLStoreController::bagDidLoad(OBNotification* notification) {
    Ref<OBObject> bag(notification ? notification->object() : nullptr);
    Ref<FLStoreController> self(this);
    obDispatchAsync(_serialQueue.get(), [self, bag] {
        self->rebuildCache(bag.get());
        // Posting from inside the serial block puts the notifications after the rebuild, so an
        // observer that reads the cache in response does not see the values from before this load.
        // Observers hear them on the main queue.
        obDispatchAsync(obDispatchGetMainQueue(), [self] {
            OBNotificationCenter::defaultCenter()->postNotificationName_object(FLStoreBookmarkUrlsChangedNotification, self.get());
            OBNotificationCenter::defaultCenter()->postNotificationName_object(FLStoreEnabledChangedNotification, self.get());
        });
    });
}

// On the serial queue. Every load starts from nothing, the date of the last update check too.
void FLStoreController::rebuildCache(OBObject* object) {
    // An object that is not a bag gives null here, and the caches stay cleared: the store is then
    // no longer ready, and waiting blocks stay in line for a later load.
    auto* bag = dynamic_cast<VIURLBag*>(object);
    _localizedStrings = OBDictionary();
    _bagCache = OBDictionary();
    _storeReady = bag != nullptr;
    if (_storeReady && !_readyBlocks.empty()) {
        // The waiting list is emptied before the blocks run, so each block runs once and a later
        // load does not find it again.
        std::vector<FLStoreReadyBlock> blocks = std::move(_readyBlocks);
        _readyBlocks.clear();
        for (const FLStoreReadyBlock& block : blocks) block();
    }
    if (!bag) return;
    // The bag's title replaces the localized text for "Library" when it is a string. Otherwise the
    // entry stays unset.
    if (const OBValue title = bag->valueForKey("book-library-title"); title.isString()) _localizedStrings.set("Library", title);
    // A key for which the bag has no URL is left out of the cache, so its accessor returns null.
    auto cacheURL = [&](const char* key) {
        if (Ref<OBURL> url = bag->urlForKey(key)) _bagCache.set(key, OBValue(Ref<OBObject>(url)));
    };
    for (const char* key : kCachedURLKeys) cacheURL(key);
    for (const char* key : kCachedValueKeys)
        if (const OBValue value = bag->valueForKey(key); !value.isNull()) _bagCache.set(key, value);
    OBUserDefaults* defaults = OBUserDefaults::standardUserDefaults();
    // The first launch URL is cached during one load only, because the flag is cleared in the same
    // step. The next load starts from an empty cache and does not add it again.
    if (defaults->boolForKey(FLStoreFirstLaunchDefaultsKey)) {
        defaults->setBool(false, FLStoreFirstLaunchDefaultsKey);
        cacheURL("k2-folians-first-launch-url");
    }
}

// Waits for the serial queue, so a read during a rebuild gets the finished cache and not a
// half-filled one. A key that is not cached gives null.
OBValue FLStoreController::bagValueForKey(std::string_view key) const {
    OBValue value;
    if (key.empty()) return value;
    obDispatchSync(_serialQueue.get(), [&] { value = _bagCache[key]; });
    return value;
}

std::string FLStoreController::localizedString(std::string_view key) const {
    std::string text;
    obDispatchSync(_serialQueue.get(), [&] { text = _localizedStrings[key].stringValue(); });
    return text;
}

Ref<OBURL> FLStoreController::urlValue(std::string_view key) const { return bagValueForKey(key).objectAs<OBURL>(); }

// There is no bag key for audiobooks, so the address is made from the book one by changing its
// last path component: a path ending in store/viewBook becomes store/viewAudiobook. Without a book
// URL there is no audiobook URL.
Ref<OBURL> FLStoreController::openAudiobookUrl() const {
    Ref<OBURL> book = openBookUrl();
    return book ? book->URLByDeletingLastPathComponent()->URLByAppendingPathComponent("viewAudiobook") : nullptr;
}

// The bag may give the seconds as a number or as text. A missing value, or one of another type,
// gives the default interval, while zero, a negative number or text without leading digits is
// raised to the minimum. The comparison is made on the signed value, so a negative number cannot
// turn into a huge interval.
uint64_t FLStoreController::availableBookUpdatesReloadFrequency() const {
    const OBValue value = bagValueForKey("available-book-updates-reload-frequency");
    if (!value.isNumber() && !value.isString()) return FLStoreDefaultUpdateCheckInterval;
    const int64_t seconds = value.isString() ? std::atoll(value.string().c_str()) : value.longLongValue();
    return seconds < int64_t(FLStoreMinimumUpdateCheckInterval) ? FLStoreMinimumUpdateCheckInterval : uint64_t(seconds);
}

// The layout picks which bag switch counts. The user default can force the page for fixed layout
// books alone, and in both cases a book that is not from the store gets no upsell page.
bool FLStoreController::hasUpsellPageForAsset(OBObject* asset) const {
    const bool fixedLayout = answersTrue(asset, "isFixedLayout");
    const bool upsell = fixedLayout ? endOfPictureBookUpsellEnabled() ||
                                          OBUserDefaults::standardUserDefaults()->boolForKey(FLForcePictureBookUpsellDefaultsKey)
                                    : endOfBookUpsellEnabled();
    return upsell && answersTrue(asset, "isStoreBook");
}

// The identifier is parsed and printed again, so what ends up in the URL is a plain decimal
// number: "1001" adds ?id=1001. Identifiers 0 and 1 give no URL. The query is appended as text, so
// the base must not have a query of its own.
Ref<OBURL> FLStoreController::storeURL(const Ref<OBURL>& base, const std::string& storeID) const {
    const std::optional<uint64_t> id = FLLibraryAssetProvider::storeIdentifierValue(OBValue(storeID));
    if (!id || *id <= 1 || !base) return nullptr;
    return OBURL::URLWithString(base->absoluteString() + "?id=" + std::to_string(*id));
}

// Does nothing when the identifier is empty, the bag has opening switched off, no URL can be made
// or there is no application object.
void FLStoreController::openBookUrlForStoreId(const std::string& storeID) {
    if (storeID.empty() || !openAssetUrlEnabled()) return;
    UXApplication* application = UXApplication::sharedApplication();
    if (Ref<OBURL> url = bookUrlForStoreId(storeID); url && application)
        application->openURL_options_completionHandler(url.get(), OBDictionary(), nullptr);
}

// --- Readiness ---------------------------------------------------------------------------------------

bool FLStoreController::isStoreReady() const {
    bool ready = false;
    obDispatchSync(_serialQueue.get(), [&] { ready = _storeReady; });
    return ready;
}

// Runs the block on the serial queue, at once in queue order if the bag is loaded and otherwise
// during the load that makes the store ready. Such a block must not call isStoreReady,
// bagValueForKey or other methods that wait on that queue, because it would wait for itself.
void FLStoreController::performBlockWhenReady(FLStoreReadyBlock block) {
    if (!block) return;
    Ref<FLStoreController> self(this);
    obDispatchAsync(_serialQueue.get(), [self, block = std::move(block)] {
        // The check and the push happen in one step on the queue that also empties the list, so a
        // block cannot slip between a load and its check and be left waiting.
        if (self->_storeReady)
            block();
        else
            self->_readyBlocks.push_back(block);
    });
}

// --- Books for scripts -------------------------------------------------------------------------------

std::optional<OBDictionary> FLStoreController::metadataDigestFromAssetPath(const OBValue& folder) {
    std::string path;
    if (folder.isString())
        path = folder.string();
    else if (Ref<OBURL> url = folder.objectAs<OBURL>())
        path = url->filePath().value_or("");
    if (path.empty()) return std::nullopt;
    const std::string file = path + "/" + std::string(FLStoreMetadataFileName);
    std::error_code error;
    // A failed file_size returns the largest uintmax_t, which is over the limit, so it is refused
    // here as well. A file of exactly 1048576 bytes is still read.
    if (!std::filesystem::is_regular_file(file, error) || std::filesystem::file_size(file, error) > kMaximumMetadataBytes || error)
        return std::nullopt;
    const OBValue plist = OBPropertyListSerialization::propertyListWithContentsOfFile(file, 0, nullptr, nullptr);
    if (!plist.isDictionary()) {
        storeLog()->error("Unreadable store metadata at %@", file);
        return std::nullopt;
    }
    OBDictionary digest;
    if (const OBValue& sample = plist["isSample"]; !sample.isNull()) digest.set("sampleContent", sample);
    // Indexing a missing entry gives null and can be carried on, so a file without download info
    // ends in a null account and the key is left out.
    const OBValue& dsid = plist["com.orivane.MelodexStore.downloadInfo"]["accountInfo"]["DSPersonID"];
    if (!dsid.isNull()) digest.set("dsID", dsid);
    // The version may be stored as a number or as text, but records carry text: the number 3
    // becomes "3".
    if (const OBValue& version = plist["publication-version"]; version.isString() || version.isNumber())
        digest.set("publicationVersion", OBValue(version.stringValue()));
    // Empty text is skipped, so it does not overwrite the readable version the library may have
    // supplied.
    if (const OBValue& human = plist["human-friendly-publication-version"]; human.isString() && !human.string().empty())
        digest.set("publicationVersionHumanReadable", human);
    return digest;
}

namespace {
// A store identifier as scripts give one: a number's decimal text (zero is none), or text as it is.
std::optional<std::string> scriptStoreID(const OBValue& value) {
    // Text is passed on unparsed, so "no" gets as far as the library, which does not find it.
    // Values that are neither text nor number, such as true, stop at the next line.
    if (value.isString()) return value.string();
    if (!value.isNumber()) return std::nullopt;
    std::optional<uint64_t> id = FLLibraryAssetProvider::storeIdentifierValue(value);
    return id ? std::optional(std::to_string(*id)) : std::nullopt;
}

// An asset without a folder gives empty text, not the URL of an empty path.
std::string assetFileURLString(FLLibraryAsset* asset) {
    const std::string path = asset->path();
    return path.empty() ? std::string() : OBURL::fileURLWithPath(path)->absoluteString();
}
}  // namespace

// Completes what the library said about a book with what lies in its folder. Without readable
// metadata there is no record at all, however much the library knew.
Ref<FLBookScriptObject> FLStoreController::bookRecord(OBDictionary digest, const std::string& path) const {
    std::optional<OBDictionary> metadata = metadataDigestFromAssetPath(OBValue(path));
    if (!metadata) return nullptr;
    // Metadata entries overwrite the library's where both have the key, so a sample flag or
    // version in the file wins over the asset's. Keys that the file lacks keep the library's
    // value.
    for (const auto& [key, value] : *metadata) digest.set(key, value);
    if (std::string storeFront = VSDevice::currentDevice()->storeFrontIdentifier(); !storeFront.empty())
        digest.set("storeFrontID", OBValue(std::move(storeFront)));
    return FLBookScriptObject::initWithDigest(digest);
}

// Looks one book up and returns null if the value is no identifier, the identifier is hidden, the
// library does not have the book, its asset has no path, or its folder has no usable metadata. The
// calling thread is blocked until the provider has answered.
Ref<FLBookScriptObject> FLStoreController::melodexBookForDavuId(const OBValue& value) {
    std::optional<std::string> storeID = scriptStoreID(value);
    Ref<FLLibraryAssetProvider> provider = libraryAssetProvider();
    if (!storeID || storeID->empty() || isStoreIDHiddenFromJavascript(*storeID)) return nullptr;
    OBDictionary digest{{"storeId", OBValue(*storeID)}};
    std::string path;
    if (provider) {
        // The provider answers on its own queue, and its assets are read there.
        std::promise<void> answered;
        // The block fills locals of this frame by reference. That holds because the frame cannot
        // end before the wait below is over.
        provider->fetchLibraryAssetFromStoreID_completion(*storeID, [&](FLLibraryAsset* asset) {
            if (asset) {
                path = asset->path();
                if (!path.empty()) digest.set("path", OBValue(assetFileURLString(asset)));
                digest.set("sampleContent", OBValue(asset->isSample()));
                if (const OBValue version = asset->versionNumber(); !version.isNull())
                    digest.set("publicationVersion", OBValue(FLLibraryAssetProvider::publicationVersionString(version)));
                if (std::string human = asset->versionNumberHumanReadable(); !human.empty())
                    digest.set("publicationVersionHumanReadable", OBValue(std::move(human)));
            }
            // This must be reached for a missing asset too, otherwise the caller would wait for
            // ever.
            answered.set_value();
        });
        // The call must not come from the provider's own queue, where it would hold up the answer
        // it is waiting for.
        answered.get_future().wait();
    }
    return path.empty() ? nullptr : bookRecord(std::move(digest), path);
}

// Does the same for a set of identifiers with a single question to the provider, and returns the
// records keyed by store identifier. Books that give no record are left out, so the result may be
// smaller than the set asked for.
OBDictionary FLStoreController::melodexBooksForDavuIds(const FLStoreIDSet& storeIDs) {
    OBDictionary books;
    Ref<FLLibraryAssetProvider> provider = libraryAssetProvider();
    if (storeIDs.empty() || !provider) return books;
    std::promise<void> answered;
    provider->fetchLibraryAssetsFromStoreIDs_completion(std::vector<std::string>(storeIDs.begin(), storeIDs.end()),
                                                        [&](const std::vector<Ref<FLLibraryAsset>>& assets) {
                                                            for (const Ref<FLLibraryAsset>& asset : assets) {
                                                                const std::string storeID = asset->storeID(), path = asset->path();
                                                                // The hidden check waits on the serial queue while
                                                                // this block runs on the provider's. Calling this
                                                                // method from the serial queue would therefore leave
                                                                // the two waiting for each other.
                                                                if (storeID.empty() || path.empty() || isStoreIDHiddenFromJavascript(storeID))
                                                                    continue;
                                                                OBDictionary digest{{"assetURL", OBValue(assetFileURLString(asset.get()))},
                                                                                    {"sampleContent", OBValue(asset->isSample())},
                                                                                    {"storeId", OBValue(storeID)}};
                                                                if (const OBValue version = asset->versionNumber(); !version.isNull()) {
                                                                    digest.set("publicationVersion",
                                                                               OBValue(FLLibraryAssetProvider::publicationVersionString(version)));
                                                                    if (std::string human = asset->versionNumberHumanReadable(); !human.empty())
                                                                        digest.set("publicationVersionHumanReadable", OBValue(std::move(human)));
                                                                }
                                                                // The metadata file is read here, inside the
                                                                // provider's answer, so a large set keeps the
                                                                // provider's queue busy for that long.
                                                                if (Ref<FLBookScriptObject> record = bookRecord(std::move(digest), path))
                                                                    books.set(storeID, OBValue(Ref<OBObject>(record)));
                                                            }
                                                            answered.set_value();
                                                        });
    answered.get_future().wait();
    return books;
}

// Stricter than asking the library: a hidden book, one without a folder and one without metadata
// all count as not contained, and so does a sample. Zero is answered without a lookup.
bool FLStoreController::libraryContainsItemIdentifier(uint64_t itemIdentifier) {
    Ref<FLBookScriptObject> record = itemIdentifier ? melodexBookForDavuId(OBValue(itemIdentifier)) : nullptr;
    return record && !record->isSampleBook();
}

// Each page gets an interface of its own. The delegate is read once here, so one set on the
// controller later does not reach interfaces that already exist.
Ref<VUScriptInterface> FLStoreController::impl_newScriptInterface() {
    Ref<FLScriptInterface> interface = FLScriptInterface::make();
    interface->setAppearanceDelegate(appearanceDelegate().get());
    return interface;
}

// The set is kept on the serial queue because lookups read it from other threads. The call returns
// after the change is made, so a lookup that follows already sees it.
void FLStoreController::setStoreID_hiddenFromJavascript(const std::string& storeID, bool hidden) {
    if (storeID.empty()) return;
    obDispatchSync(_serialQueue.get(), [&] {
        if (hidden)
            _hiddenFromJavascript.insert(storeID);
        else
            _hiddenFromJavascript.erase(storeID);
    });
}

bool FLStoreController::isStoreIDHiddenFromJavascript(const std::string& storeID) const {
    bool hidden = false;
    if (storeID.empty()) return hidden;
    obDispatchSync(_serialQueue.get(), [&] { hidden = _hiddenFromJavascript.count(storeID) > 0; });
    return hidden;
}

// --- Available updates -------------------------------------------------------------------------------

std::optional<FLStoreIDSet> FLStoreController::storeIDsWithAvailableUpdates() const {
    std::optional<FLStoreIDSet> copy;
    obDispatchSync(_storeIDsWithAvailableUpdatesSync.get(), [&] { copy = _storeIDsWithAvailableUpdates; });
    return copy;
}

void FLStoreController::setStoreIDsWithAvailableUpdates(std::optional<FLStoreIDSet> storeIDs) {
    bool changed = false;
    // Comparing and replacing in one block means that two callers with the same new set cause one
    // notification, not two. Going from no value to an empty set counts as a change.
    obDispatchSync(_storeIDsWithAvailableUpdatesSync.get(), [&] {
        if (_storeIDsWithAvailableUpdates == storeIDs) return;
        _storeIDsWithAvailableUpdates = std::move(storeIDs);
        changed = true;
    });
    if (!changed) return;
    Ref<FLStoreController> self(this);
    // The notification is sent later and without the set, so an observer asks for it then and may
    // already get a newer one.
    obDispatchAsync(obDispatchGetMainQueue(), [self] {
        OBNotificationCenter::defaultCenter()->postNotificationName_object(FLStoreNumberOfUpdatesAvailableChangedNotification, self.get());
    });
}

// The reply's items that are books of this library (the reply is the store's word, not the library's).
FLStoreIDSet FLStoreController::updatesFromOutput(const OBValue& output) {
    FLStoreIDSet offered;
    for (const OBValue& item : output["items"].array())
        if (std::optional<uint64_t> id = FLLibraryAssetProvider::storeIdentifierValue(item["item-id"])) offered.insert(std::to_string(*id));
    return libraryStoreIDs(offered);
}

// Keeps the candidates for which the provider returns an asset: with 7 and 8 offered and only 7 in
// the library, the result is 7. Without a provider the result is empty.
FLStoreIDSet FLStoreController::libraryStoreIDs(const FLStoreIDSet& candidates) {
    Ref<FLLibraryAssetProvider> provider = libraryAssetProvider();
    if (!provider || candidates.empty()) return {};
    // The provider answers on its own queue, so waiting here cannot hold up the answer.
    std::promise<FLStoreIDSet> answer;
    provider->fetchLibraryAssetsFromStoreIDs_completion(std::vector<std::string>(candidates.begin(), candidates.end()),
                                                        [&](const std::vector<Ref<FLLibraryAsset>>& assets) {
                                                            FLStoreIDSet found;
                                                            for (const Ref<FLLibraryAsset>& asset : assets) found.insert(asset->storeID());
                                                            answer.set_value(std::move(found));
                                                        });
    return answer.get_future().get();
}

void FLStoreController::operation_finishedWithOutput(VIStoreURLOperation* operation, const OBValue& output) {
    Ref<OBURL> updatesURL = availableBookUpdatesUrl();
    VSURLRequestProperties* properties = operation ? operation->requestProperties() : nullptr;
    // Other operations may report here too, so a reply is used only if its request went to the
    // bag's current updates URL, compared as text. If the bag has no such URL, the reply is
    // dropped.
    if (!updatesURL || !properties || properties->URL() != updatesURL->absoluteString()) return;
    Ref<FLLibraryAssetProvider> provider = libraryAssetProvider();
    FLStoreIDSet updates;
    if (provider && isCrispel())
        for (std::string& id : provider->storeIDsForThinnedBooks()) updates.insert(std::move(id));
    // Only a dictionary counts as an answer and moves the check date, so after a reply of another
    // kind the next check is not put off.
    if (output.isDictionary()) {
        bumpLastBookUpdateCheck();
        updates.merge(updatesFromOutput(output));
    }
    // Downloading books are taken out last, so they disappear whichever source named them. With 5
    // thinned, 7 and 8 offered, 8 not in the library and 7 downloading, the stored set is 5.
    if (provider)
        for (const std::string& id : provider->storeIDsForDownloadingBooks()) updates.erase(id);
    setStoreIDsWithAvailableUpdates(std::move(updates));
}

void FLStoreController::bumpLastBookUpdateCheck() {
    const OBDate now = OBClock::shared().date();
    obDispatchSync(_serialQueue.get(), [&] { _bagCache.set(kLastBookUpdateCheckKey, OBValue(now)); });
}

// Gives whole seconds since 1970, and 0 when no date is cached or the date is not after 1970.
// Callers take 0 as never checked.
uint64_t FLStoreController::lastBookUpdateCheck() const {
    const OBValue date = bagValueForKey(kLastBookUpdateCheckKey);
    if (!date.isDate()) return 0;
    const double seconds = date.date().timeIntervalSince1970();
    return seconds > 0 ? uint64_t(seconds) : 0;
}

bool FLStoreController::canCheckForBookUpdates() {
    if (!isStoreEnabled() || !isQuillrunOrLater()) return false;
    const uint64_t last = lastBookUpdateCheck();
    // Without this, a missing date would be treated as a check made in 1970.
    if (last == 0) return true;
    const double now = OBClock::shared().date().timeIntervalSince1970();
    // With the last check at 1000000 and a frequency of 86400 seconds, the answer turns true at
    // 1086400 and stays so until the date is moved.
    return uint64_t(now) >= last + availableBookUpdatesReloadFrequency();
}

// --- Library and downloads ---------------------------------------------------------------------------

Ref<FLLibraryAssetProvider> FLStoreController::libraryAssetProvider() const { return _libraryAssetProvider.lock(); }

// The manager is known only as an object, so the message is sent by name and left out if the
// manager is gone or does not answer it.
void FLStoreController::downloadQueueReload() {
    if (Ref<OBObject> manager = _downloadQueueManager.lock(); manager && obRespondsToSelector(manager.get(), obSel("reloadDownloadQueue")))
        obSendBoxed(manager.get(), obSel("reloadDownloadQueue"));
}

// Null stands for a missing manager as well as for one that does not answer.
OBValue FLStoreController::downloadQueueGeneration() {
    Ref<OBObject> manager = _downloadQueueManager.lock();
    const OBSel sel = obSel("downloadQueueGeneration");
    return manager && obRespondsToSelector(manager.get(), sel) ? obSendBoxed(manager.get(), sel) : OBValue();
}

// The flag for priority on resuming is not used. A book is named by two identifiers, and one whose
// selector it does not answer is passed as null, so the download controller must cope with either
// being absent.
void FLStoreController::impl_toggleDownloadPaused(OBObject* book, bool) {
    Ref<OBObject> controller = _downloadController.lock();
    const OBSel toggle = obSel("togglePausedForAssetID:orTemporaryAssetID:");
    if (!book || !controller || !obRespondsToSelector(controller.get(), toggle)) return;
    auto text = [book](const char* selector) {
        const OBSel sel = obSel(selector);
        return obRespondsToSelector(book, sel) ? obSendBoxed(book, sel) : OBValue();
    };
    obSendBoxed(controller.get(), toggle, OBArray{text("assetID"), text("temporaryAssetID")});
}

std::vector<std::string> FLStoreController::supportedDownloadKinds() {
    return {std::string(VSDownloadKindEBook), std::string(VSDownloadKindAudiobook), std::string(VSDownloadKindDocument)};
}

// --- Store UI hooks ----------------------------------------------------------------------------------

Ref<UXViewController> FLStoreController::impl_rootViewControllerForSection(UXTabBarController*, VUSection* section) {
    if (isQuillrunOrLater() && FLUpdatesStorePageViewController::isUpdatesSection(section))
        return FLUpdatesStorePageViewController::initWithSection_libraryAssetProvider(section, libraryAssetProvider().get());
    if (section && section->type() == 2) return VUViewController::initWithSection(section);
    return FLStorePageViewController::initWithSection(section);
}

// On a phone the "topauthors" section is left out, and every other section is shown everywhere.
bool FLStoreController::impl_shouldShowSection(UXTabBarController*, VUSection* section) {
    return !(isPhone() && section && section->identifier() == "topauthors");
}

void FLStoreController::impl_becomeActive() {
    // The result is not used; the call is made so that the tab bar controller has been asked for
    // before the base class becomes active.
    tabBarController();
    VUClientApplicationController::impl_becomeActive();
}

// Alerts need a tab bar that is in a window. It asks for the existing controller and checks
// isViewLoaded before view(), so the question itself does not bring up any UI.
bool FLStoreController::impl_canShowErrorAlerts() {
    UXTabBarController* tabs = existingTabBarController();
    return tabs && tabs->isViewLoaded() && tabs->view()->window() != nullptr;
}

// Acts on failed loads alone. An upsell page stays, and so does a page directly inside a store
// navigation controller. Any other page is told to dismiss itself, if it answers that message.
void FLStoreController::impl_pageDidLoad(VUStorePageViewController* page, bool success) {
    if (!page || success || answersTrue(page, "isUpsellPage")) return;
    if (dynamic_cast<VUNavigationController*>(page->parentViewController())) return;
    const OBSel dismiss = obSel("dismissAnimated:");
    if (obRespondsToSelector(page, dismiss)) obSendBoxed(page, dismiss, OBArray{OBValue(true)});
}

// The UI is torn down only if it exists and is off screen, which means that its view is not loaded
// or is in no window. A store that is being looked at is left alone.
void FLStoreController::didReceiveMemoryWarning() {
    UXTabBarController* tabs = existingTabBarController();
    if (!tabs || (tabs->isViewLoaded() && tabs->view()->window())) return;
    tearDownUI();
}

namespace {
// Children come before their parent, so a web view deep in the tree is invalidated while the
// controllers above it are still untouched. The controller must not be null, which the caller
// checks with its cast.
void invalidateDepthFirst(UXViewController* controller) {
    for (const Ref<UXViewController>& child : controller->childViewControllers()) invalidateDepthFirst(child.get());
    const OBSel sel = obSel("invalidateWebView");
    if (obRespondsToSelector(controller, sel)) obSendBoxed(controller, sel);
}
}  // namespace

void FLStoreController::overlayDidDismiss(OBNotification* notification) {
    if (auto* controller = dynamic_cast<UXViewController*>(notification ? notification->object() : nullptr))
        invalidateDepthFirst(controller);
}

void FLStoreController::suspendAfterDialogsDismissed() {
    if (VUDialogManager::sharedInstance()->presentedDialogs().empty()) return;
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    // At most one dialog observation exists at a time. Without this removal, a second call would
    // overwrite the token and the first observer could no longer be removed.
    if (_dialogObservation) center->removeObserver(_dialogObservation.get());
    Weak<FLStoreController> weak(this);
    _dialogObservation = center->addObserverForName_object_queue_usingBlock(VUDialogDidFinishNotification, nullptr, nullptr,
                                                                            [weak](OBNotification*) {
                                                                                if (Ref<FLStoreController> self = weak.lock()) self->dialogDidFinish();
                                                                            });
}

// Each finished dialog leads here, and nothing happens until the last one is gone.
void FLStoreController::dialogDidFinish() {
    if (!VUDialogManager::sharedInstance()->presentedDialogs().empty() || !_dialogObservation) return;
    // Moving the token into a local empties the member first and keeps the token alive through the
    // removal, which happens while its own block is being run.
    Ref<OBObject> token = std::move(_dialogObservation);
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());
}

void FLStoreController::postTransitionToStoreActions() { refreshUpdateCount(); }

// Counts that are still waiting are cancelled, since the new one would repeat their work. A
// running count is left to finish, and the new one follows it on the one-at-a-time queue.
void FLStoreController::refreshUpdateCount() {
    for (const Ref<OBOperation>& operation : _operationQueue->operations())
        if (dynamic_cast<FLLibraryBookUpdateCountOperation*>(operation.get()) && !operation->isExecuting() && !operation->isFinished())
            operation->cancel();
    _operationQueue->addOperation(FLLibraryBookUpdateCountOperation::initWithLibraryAssetProvider_operationQueue_forceCheck(
                                      libraryAssetProvider().get(), _operationQueue.get(), true)
                                      .get());
}

// Nothing is done if the store is not active. Otherwise waiting and running operations are
// cancelled and the page is paused, to be resumed by postTransitionToLibraryActions once the
// change is over.
void FLStoreController::preTransitionToLibraryActions() {
    if (!isActive()) return;
    resignActive();
    _operationQueue->cancelAllOperations();
    _setCurrentWebPagePaused(true);
}

void FLStoreController::postTransitionToLibraryActions() { _setCurrentWebPagePaused(false); }

// Follows the selected tab to the top page and its active child, and stops without effect at the
// first step that is missing or of another class. It reaches only the page in front, so pages in
// other tabs keep their state.
void FLStoreController::_setCurrentWebPagePaused(bool paused) {
    UXTabBarController* tabs = existingTabBarController();
    auto* navigation = tabs ? dynamic_cast<UXNavigationController*>(tabs->selectedViewController()) : nullptr;
    auto* page = navigation ? dynamic_cast<VUStorePageViewController*>(navigation->topViewController()) : nullptr;
    if (auto* web = page ? dynamic_cast<FLWebViewController*>(page->activeChildViewController()) : nullptr) web->setPaused(paused);
}

// The strings are the selectors under which other code reaches these methods, so a changed name
// breaks its callers at run time and not at compile time. The impl_ methods are registered as
// dispatched, which ties them to the hooks of the base class, and the rest as exposed.
void FLStoreController::obRegister(OBRegistry& r) {
    r.def<FLStoreController, VUClientApplicationController>("FLStoreController")
        .adopts("DXStoreController")
        .adopts("BCBagValueProviding")
        .exposed("isStoreReady", &FLStoreController::isStoreReady)
        .exposed("bagValueForKey:", &FLStoreController::bagValueForKey)
        .exposed("openAssetUrlEnabled", &FLStoreController::openAssetUrlEnabled)
        .exposed("bookmarkGetAllUrl", &FLStoreController::bookmarkGetAllUrl)
        .exposed("bookmarkSetAllUrl", &FLStoreController::bookmarkSetAllUrl)
        .exposed("openBookUrl", &FLStoreController::openBookUrl)
        .exposed("openAudiobookUrl", &FLStoreController::openAudiobookUrl)
        .exposed("storeUpsellUrl", &FLStoreController::storeUpsellUrl)
        .exposed("availableBookUpdatesUrl", &FLStoreController::availableBookUpdatesUrl)
        .exposed("tellAFriendEmailBodyURLBase", &FLStoreController::tellAFriendEmailBodyURLBase)
        .exposed("ratingsAndReviewsURL", &FLStoreController::ratingsAndReviewsURL)
        .exposed("bookUrlForStoreId:", &FLStoreController::bookUrlForStoreId)
        .exposed("audiobookUrlForStoreId:", &FLStoreController::audiobookUrlForStoreId)
        .exposed("openBookUrlForStoreId:", &FLStoreController::openBookUrlForStoreId)
        .exposed("hasUpsellPageForAsset:", &FLStoreController::hasUpsellPageForAsset)
        .exposed("melodexBookForDavuId:", &FLStoreController::melodexBookForDavuId)
        .exposed("melodexBooksForDavuIds:", &FLStoreController::melodexBooksForDavuIds)
        .exposed("libraryContainsItemIdentifier:", &FLStoreController::libraryContainsItemIdentifier)
        .exposed("isStoreIDHiddenFromJavascript:", &FLStoreController::isStoreIDHiddenFromJavascript)
        .exposed("setStoreID:hiddenFromJavascript:", &FLStoreController::setStoreID_hiddenFromJavascript)
        .exposed("canCheckForBookUpdates", &FLStoreController::canCheckForBookUpdates)
        .exposed("lastBookUpdateCheck", &FLStoreController::lastBookUpdateCheck)
        .exposed("bumpLastBookUpdateCheck", &FLStoreController::bumpLastBookUpdateCheck)
        .exposed("downloadQueueReload", &FLStoreController::downloadQueueReload)
        .exposed("downloadQueueGeneration", &FLStoreController::downloadQueueGeneration)
        .exposed("refreshUpdateCount", &FLStoreController::refreshUpdateCount)
        .exposed("postTransitionToStoreActions", &FLStoreController::postTransitionToStoreActions)
        .exposed("preTransitionToLibraryActions", &FLStoreController::preTransitionToLibraryActions)
        .exposed("suspendAfterDialogsDismissed", &FLStoreController::suspendAfterDialogsDismissed)
        .exposed("didReceiveMemoryWarning", &FLStoreController::didReceiveMemoryWarning)
        .exposed("postTransitionToLibraryActions", &FLStoreController::postTransitionToLibraryActions)
        .exposed("_setCurrentWebPagePaused:", &FLStoreController::_setCurrentWebPagePaused)
        .dispatched("tabBarController:shouldShowSection:", &FLStoreController::impl_shouldShowSection)
        .dispatched("tabBarController:rootViewControllerForSection:", &FLStoreController::impl_rootViewControllerForSection)
        .dispatched("becomeActive", &FLStoreController::impl_becomeActive)
        .dispatched("newScriptInterface", &FLStoreController::impl_newScriptInterface)
        .dispatched("canShowErrorAlerts", &FLStoreController::impl_canShowErrorAlerts)
        .dispatched("pageDidLoad:withSuccess:", &FLStoreController::impl_pageDidLoad)
        .dispatched("toggleDownloadPausedForBook:prioritizeOnResume:", &FLStoreController::impl_toggleDownloadPaused);
}
