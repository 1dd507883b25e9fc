// The root tab controller's URL routing: every URL from outside comes here first. Store pages go to the
// store flow; a store book's link with a fragment, and the app's own "folians" links, open a library book
// at a location; anything else is declined. URLs come from outside: their length, store identifiers, the
// path inside a book and annotation UUIDs are checked before anything is looked up.

#include "app/shell/root/FLMainViewController.h"

#include "app/library/booksviews/FLLibraryAsset+FLBookshelf.h"
#include "app/library/datasources/FLLibraryDataSourceIdentifiers.h"
#include "app/library/datasources/FLLibraryDataSourcePlist.h"
#include "app/library/datasources/OBMediaItem+FLAdditions.h"
#include "app/library/datasources/tolano/FLLibraryDataSourceTolano.h"
#include "app/library/screen/FLLibraryViewController.h"
#include "app/library/services/FLLibraryAssetIsNewManager.h"
#include "app/reader/bookmodel/DXAnnotation+FLBookmark.h"
#include "app/reader/bookmodel/FLAnchorPathLocation.h"
#include "app/reader/bookmodel/FLEpubCFILocation.h"
#include "app/reader/bookmodel/FLPageLocation.h"
#include "app/reader/registry/engine/DXAssetEngineKeys.h"
#include "app/shell/launch/FLAppLaunchCoordinator.h"
#include "app/shell/root/FLAppDelegate.h"
#include "app/store/FLStoreController.h"
#include "app/store/FLVKTabBarInfo.h"
#include "app/store/OBURL+FoliansAdditions.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBError.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBUUID.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/fllibrary/FLCollection.h"
#include "platform/frameworks/fllibrary/FLCollectionProvider.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset+Services.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/storeui/scriptkit/VKUIURL.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/media/OBMediaQuery.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBPredicate.h"
#include "platform/ui/UXApplication.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace {

// Made on first use and kept for the life of the process; every message about a declined or odd
// link goes through it.
const Ref<OBLog>& routingLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("shell", "urls");
    return log;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // The lengths are compared first because std::equal reads as many bytes of b as a has. The
    // bytes go through unsigned char since tolower is undefined for negative values; this suits
    // the ASCII schemes and hosts compared here.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// A store identifier as a URL may name one: decimal, at most 20 digits, a positive number that fits.
bool isStoreIdentifier(std::string_view text) {
    // The length and digit tests come before the conversion, which then settles whether the number
    // fits. "12a", "-5" and a string of 21 digits stop here without being converted.
    if (text.empty() || text.size() > 20 || !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); })) return false;
    return FLLibraryAssetProvider::storeIdentifierValue(OBValue(std::string(text))).has_value();
}

// A path inside the book, as a link names one: relative, no "." or ".." segment, no NUL or backslash.
bool isPathInsideBook(std::string_view path) {
    // An empty path names no place in the book and so cannot leave it.
    if (path.empty()) return true;
    if (path.front() == '/' || path.find('\0') != std::string_view::npos || path.find('\\') != std::string_view::npos) return false;
    size_t start = 0;
    // The comparison includes the end of the path, so the empty segment after a trailing slash is
    // looked at too. After the last segment start becomes size + 1, which ends the loop.
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        // Each segment is decoded before it is judged, so an encoded form is caught as well:
        // "text/%2e%2e/x" splits into "text" and "%2e%2e", which decodes to ".." and is refused.
        // "a%2Fb" is refused because a slash appears after decoding.
        const std::optional<std::string> segment = obStringByRemovingPercentEncoding(path.substr(start, end - start));
        if (!segment || *segment == "." || *segment == ".." || segment->find('/') != std::string::npos ||
            segment->find('\\') != std::string::npos || segment->find('\0') != std::string::npos)
            return false;
        start = end + 1;
    }
    return true;
}

Ref<FLLibraryAsset> firstAsset(FLLibrary* library, const Ref<OBPredicate>& predicate) {
    if (!library) return nullptr;
    // Reads in the library's main-queue context, so this and the lookups built on it belong on the
    // main queue. If several books match, the first one returned is taken.
    std::vector<Ref<FLLibraryAsset>> found = library->libraryAssetsMatchingPredicate_inManagedObjectContext(predicate, library->uiChildContext());
    return found.empty() ? nullptr : found.front();
}

Ref<FLLibraryAsset> assetWithStoreID(FLLibrary* library, const std::string& storeID) {
    // Anything that is not a proper store identifier stops here and does not reach the predicate.
    if (!isStoreIdentifier(storeID)) return nullptr;
    return firstAsset(library, OBPredicate::predicateWithFormat("storeID == %@", storeID));
}

// By the book's own identifier. One the library's services learnt just now (before a second look) may not
// have reached the main queue's context yet: then the store is asked too.
Ref<FLLibraryAsset> assetWithEpubID(FLLibrary* library, const std::string& epubID, bool askStore) {
    if (!library || epubID.empty()) return nullptr;
    Ref<OBPredicate> predicate = OBPredicate::predicateWithFormat("epubID == %@", epubID);
    if (Ref<FLLibraryAsset> found = firstAsset(library, predicate)) return found;
    if (!askStore) return nullptr;
    // A context of its own reads what the store holds, not what the main queue's context has seen
    // so far. Its object must not be used outside that context, so just the asset identifier is
    // taken over and the book is read again for the main queue.
    Ref<OBManagedObjectContext> context = FLLibraryNewManagedObjectContext(library, "urlRouting");
    std::vector<Ref<FLLibraryAsset>> stored = library->libraryAssetsMatchingPredicate_inManagedObjectContext(predicate, context.get());
    return stored.empty() ? nullptr : library->libraryAssetOnMainQueueWithAssetID(stored.front()->assetID());
}

Ref<FLLibraryAsset> assetWithAssetID(FLLibrary* library, const std::string& assetID) {
    return library && !assetID.empty() ? library->libraryAssetOnMainQueueWithAssetID(assetID) : nullptr;
}

// The book whose file has that name (its last path component).
Ref<FLLibraryAsset> assetWithFilename(FLLibrary* library, const std::string& filename) {
    if (!library || filename.empty() || filename == "." || filename == "..") return nullptr;
    // The predicate matches all books, and the names are compared one by one, so the cost grows
    // with the library. Books without a URL are passed over; of two files with one name the first
    // wins.
    for (const Ref<FLLibraryAsset>& asset : library->libraryAssetsMatchingPredicate_inManagedObjectContext(
             OBPredicate::predicateWithValue(true), library->uiChildContext())) {
        Ref<OBURL> url = asset->url();
        if (url && url->lastPathComponent() == filename) return asset;
    }
    return nullptr;
}

// The first media-library audiobook of that album.
std::string audiobookAssetIDWithLibraryID(const std::string& libraryID) {
    Ref<OBMediaQuery> query = OBMediaQuery::audiobooksQuery();
    if (!query->addFilterPredicate(std::string(OBMediaItemPropertyAlbumPersistentID), {OBValue(int64_t(std::stoll(libraryID)))})) return {};
    std::vector<Ref<OBMediaItem>> items = query->items();
    return items.empty() ? std::string() : fl_assetID(items.front().get());
}

// A purchase notice's kind: 1 a pre-order became available, 2 a purchase was approved; 0 none.
int purchaseNoticeKind(const OBURL* url) {
    for (const OBURLQueryItem& item : url->queryItems()) {
        // A "reason" with an unknown value does not end the search: in
        // "reason=x&reason=purchase-approved" the second one gives 2. The first known value
        // decides.
        if (!equalsIgnoringCase(item.name, "reason") || !item.value) continue;
        if (equalsIgnoringCase(*item.value, "preorder-available")) return 1;
        if (equalsIgnoringCase(*item.value, "purchase-approved")) return 2;
    }
    return 0;
}

// The store identifier of a store book's link: the first query part that is exactly "id=<identifier>".
std::optional<std::string> storeIDFromQuery(const std::string& query) {
    size_t start = 0;
    while (start <= query.size()) {
        const size_t end = std::min(query.find('&', start), query.size());
        const std::string_view part = std::string_view(query).substr(start, end - start);
        const size_t equals = part.find('=');
        // A part with a second equals sign is passed over, and "id" is compared with its case.
        // "mt=8&id=123" gives "123"; "id=1=2" gives nothing. The value may be empty, so the caller
        // checks it as a store identifier.
        if (equals != std::string_view::npos && part.find('=', equals + 1) == std::string_view::npos && part.substr(0, equals) == "id")
            return std::string(part.substr(equals + 1));
        start = end + 1;
    }
    return std::nullopt;
}

FLAppDelegate* applicationDelegate() {
    UXApplication* application = UXApplication::sharedApplication();
    // Null if there is no application, or if its delegate is of another type, as it may be in
    // tests; callers must expect that.
    return application ? dynamic_cast<FLAppDelegate*>(application->delegateObject()) : nullptr;
}

// Runs the block once the application delegate's launch is done (at once without one).
void whenLaunched(std::function<void()> block) {
    FLAppDelegate* delegate = applicationDelegate();
    // The block may run now or much later, so what it captures must live on its own; without a
    // coordinator it runs before this function returns.
    if (FLAppLaunchCoordinator* launch = delegate ? delegate->appLaunchCoordinator() : nullptr)
        launch->appLaunchCoordinatorPerformBlockWhenLaunched(std::move(block));
    else
        block();
}

}  // namespace

// Each target that is set takes the place of the matching flow in the three route methods below;
// an empty one leaves the flow in use.
void FLMainViewController::setURLRoutingTargets(URLRoutingTargets targets) { _urlRoutingTargets = std::move(targets); }

void FLMainViewController::routeOpenBook(const std::string& assetID, Ref<OBObject> location, const OBDictionary* options) {
    if (_urlRoutingTargets.openBook) return _urlRoutingTargets.openBook(assetID, location, options);
    if (!_bookFlowController) return;
    // Counted before the call, because the completion may come at any time after it, and takes the
    // count back. A replaced target returns earlier and is not counted.
    ++_pendingURLRoutes;
    Weak<FLMainViewController> weak(this);
    _bookFlowController->showAssetWithTransaction_assetID_location_options_completion(
        newShowAssetTransaction(), assetID, std::move(location), options ? *options : OBDictionary(), [weak](bool, Ref<OBError>, Ref<OBObject>) {
            if (Ref<FLMainViewController> self = weak.lock()) --self->_pendingURLRoutes;
        });
}

void FLMainViewController::routeShowStore(OBURL* url, const std::string& sourceApplication, const OBValue& annotation, OBObject* transaction) {
    if (_urlRoutingTargets.showStore) return _urlRoutingTargets.showStore(url);
    // Without a store flow the page is dropped, although handleURL still answers that it took the
    // URL.
    if (_storeFlowController) _storeFlowController->showStore_sourceApplication_annotation_transaction(url, sourceApplication, annotation, transaction);
}

bool FLMainViewController::routeStoreHandleURL(OBURL* url, const std::string& sourceApplication, const OBValue& annotation, bool isLaunch,
                                               OBObject* transaction) {
    // Its answer becomes the answer of handleURL for store links that do not open a library book,
    // so without a store flow such links are declined.
    if (_urlRoutingTargets.storeHandleURL) return _urlRoutingTargets.storeHandleURL(url, isLaunch);
    return _storeFlowController &&
           _storeFlowController->storeHandleURL_sourceApplication_annotation_isLaunch_transaction(url, sourceApplication, annotation, isLaunch, transaction);
}

bool FLMainViewController::handleURL_sourceApplication_annotation_isLaunch_transaction(OBURL* url, const std::string& sourceApplication,
                                                                                     const OBValue& annotation, bool isLaunch,
                                                                                     OBObject* transaction) {
    // The lookups use the library's main-queue context and the flows belong to the screen, so a
    // call from another thread is reported and declined before anything is read.
    if (!OBThread::isMainThread()) {
        OBAssertionHandler::reportFormat("-[FLMainViewController handleURL:sourceApplication:annotation:isLaunch:transaction:]", __FILE__, __LINE__,
                                         "handleURL called from background");
        return false;
    }
    if (!url) return false;
    // The length is tested before the URL is taken apart, and just the size is logged, not the
    // text.
    if (url->absoluteString().size() > kMaximumRoutedURLLength) {
        routingLog()->error("Declined a URL of %zu bytes", url->absoluteString().size());
        return false;
    }
    // An overlay is dismissed before the kind of link is known, so this also happens for a link
    // that is declined further down.
    if (_mainFlowController) _mainFlowController->presenterDismissOverlay_completion(true, nullptr);

    const std::string scheme = url->scheme().value_or("");
    bool storePage = false;
    // With one of the two store schemes, a link is a store page if it names an action. Otherwise
    // the URL's store type decides, where 1 and 2 are pages.
    if (equalsIgnoringCase(scheme, VKUISecureStoreScheme) || equalsIgnoringCase(scheme, VKUIStoreScheme)) {
        Ref<VKUIURL> storeURL = VKUIURL::initWithURL(url);
        storePage = storeURL && !storeURL->actionString().empty();
    }
    if (!storePage) storePage = storeURLType(url) == 1 || storeURLType(url) == 2;
    if (storePage) {
        routeShowStore(url, sourceApplication, annotation, transaction);
        return true;
    }

    if (isStoreURL(url)) {
        // The fragment marks a place inside a book. Without one the link is left to the store,
        // even if the library has the book.
        std::optional<std::string> storeID = url->fragment() ? storeIDFromQuery(url->query().value_or("")) : std::nullopt;
        if (!storeID || !isStoreIdentifier(*storeID)) return routeStoreHandleURL(url, sourceApplication, annotation, isLaunch, transaction);
        Ref<FLLibrary> library = libraryAssetProvider();
        Ref<FLLibraryAsset> asset = assetWithStoreID(library.get(), *storeID);
        // A book the library does not have is the store's to show.
        if (!asset) return routeStoreHandleURL(url, sourceApplication, annotation, isLaunch, transaction);
        // May be null if the fragment cannot be read; the book then opens without a given
        // location.
        Ref<OBObject> location = locationFromURLFragment(url);
        const OBDictionary preorder{{std::string(DXHelperNumberIsPreorderKey), OBValue(true)}};
        // The dictionary is passed by address and copied by routeOpenBook, so it may be a local. A
        // book that is no pre-order gets null and not a false value.
        routeOpenBook(asset->assetID(), location, isPreorderBook(asset.get()) ? &preorder : nullptr);
        return true;
    }

    if (scheme.empty() || !equalsIgnoringCase(scheme, "folians")) return false;

    // Three readings of a "folians" link follow, and the first that fits wins: a purchase notice,
    // an audiobook of the media library, then a book of the library. From here on the answer is
    // true, even if nothing opens.
    bool handled = false;
    const std::string assetID = assetIDFromURL(url);
    if (const int notice = purchaseNoticeKind(url); notice && FLStoreFlowController::isStoreAllowed() && !assetID.empty() && _mainFlowController) {
        // The strong reference keeps the controller alive until the library shows. The notice is
        // applied after that, as it changes the library screen.
        Ref<FLMainViewController> self(this);
        _mainFlowController->showLibraryAnimated_completion(true, [self, assetID, notice] { self->applyPurchaseNotice(assetID, notice); });
        handled = true;
    }

    if (!handled) {
        const std::string libraryID = libraryIDFromURL(url);
        // A library identifier that matches no audiobook leaves handled false, so the link still
        // gets its third reading.
        if (const std::string audiobook = libraryID.empty() ? std::string() : audiobookAssetIDWithLibraryID(libraryID); !audiobook.empty()) {
            routeOpenBook(audiobook, nullptr, nullptr);
            handled = true;
        }
    }

    if (!handled) {
        std::string remainingPath;
        // The launch flag doubles as the permission for a second look. That look calls this method
        // again with false, so there is at most one and the two methods do not call each other
        // without end.
        Ref<FLLibraryAsset> asset = p_libraryAssetFromFoliansSchemeURL_sourceApplication_annotation_remainingPath_canScheduleOperations_transaction(
            url, sourceApplication, annotation, &remainingPath, isLaunch, transaction);
        if (asset) {
            openRoutedBook(asset.get(), url, remainingPath);
        } else if (!isLaunch && !assetID.empty()) {
            auto* store = dynamic_cast<FLStoreController*>(storeController().get());
            if (Ref<OBURL> page = store ? store->bookUrlForStoreId(assetID) : nullptr)
                routeStoreHandleURL(page.get(), sourceApplication, annotation, false, transaction);
        }
    }
    return true;
}

void FLMainViewController::openRoutedBook(FLLibraryAsset* asset, OBURL* url, const std::string& remainingPath) {
    const std::string fragment = url->fragment().value_or("");
    const std::string host = url->host().value_or("");
    // The first three hosts must match exactly, "assetid" in any case; a link such as "StoreID"
    // therefore counts as unknown here.
    const bool knownHost = host == "storeid" || host == "bookid" || host == "filename" || equalsIgnoringCase(host, "assetid");
    Ref<OBObject> location;
    if (!knownHost && (!remainingPath.empty() || !fragment.empty())) {
        // Only the hosts that name a book say how to read the rest of the link.
        routingLog()->error("A link of host \"%s\" opens its book without a location: %s", host, url->absoluteString());
    } else if (!remainingPath.empty()) {
        // A path that would leave the book costs the link its location but not the opening. A
        // fragment that comes with a path is used as the anchor inside that path.
        if (isPathInsideBook(remainingPath))
            location = FLAnchorPathLocation::makeWithOrdinal_anchor_andPath(-1, fragment, remainingPath);
        else
            routingLog()->error("A link's path leaves the book, opened without a location: %s", url->absoluteString());
    } else if (!fragment.empty()) {
        // Without a path the fragment alone is read, as a CFI, an annotation or an anchor.
        location = locationFromURLFragment(url);
    }
    // Only a book on the device opens. The test comes after the location is read, so a faulty link
    // is logged in either case.
    if (asset->state() != FLAssetStateLocal) return;
    OBDictionary options;
    // Either flag is enough; they are read here and not cleared.
    if (_pushLargeCoverForNextHandleURLBookOpen || _pushLargeCoverForInitialHandleURLBookOpen)
        options.set(std::string(FLBookPresentingUseLargeCoverIfNeeded), OBValue(true));
    if (isPreorderBook(asset)) options.set(std::string(DXHelperNumberIsPreorderKey), OBValue(true));
    routeOpenBook(asset->assetID(), location, &options);
}

// Runs once the library is on screen. A known book is shown there and marked as just opened; an
// unknown one leads to the list of all books if purchases are shown, otherwise to its store page.
void FLMainViewController::applyPurchaseNotice(const std::string& assetID, int notice) {
    Ref<FLLibrary> library = libraryAssetProvider();
    Ref<FLLibraryAsset> asset = assetWithAssetID(library.get(), assetID);
    auto* screen = dynamic_cast<FLLibraryViewController*>(bookCollectible());
    FLCollectionProvider* collections = library ? library->collectionProvider() : nullptr;
    if (asset && asset->isValid()) {
        // A pre-order that became available shows all books; an approved purchase shows the
        // collection chosen for that book.
        if (screen && notice == 1 && collections) screen->setCollection_animated(collections->allBooksCollection().get(), true);
        if (screen && notice == 2) screen->setCollectionForBook(asset.get());
        // A found asset means that there is a library, so it is used here without a check. The
        // write runs on the worker queue in its own context, so just the identifier crosses over
        // and the book is read again there.
        library->performNamed_workerQueueBlock("updateLibraryAssetWithID:withLastOpenDate:", [assetID](OBManagedObjectContext* context) {
            if (Ref<FLLibraryAsset> book = FLLibrary::defaultLibrary() ? FLLibrary::defaultLibrary()->libraryAssetWithAssetID_inManagedObjectContext(assetID, context) : nullptr)
                book->setValue_forKey(OBValue(OBDate::now()), "lastOpenDate");
        });
        return;
    }
    if (FLLibraryDataSourceTolano::isShowPurchasesEnabled()) {
        if (screen && collections) screen->setCollection_animated(collections->allBooksCollection().get(), false);
        return;
    }
    // The store page can be shown just once the store's application has loaded, so the rest waits
    // for it and looks up everything anew through the weak reference.
    Ref<FLVKUIApplicationController> application = vkApplicationController();
    if (!application) return;
    Weak<FLMainViewController> weak(this);
    application->evaluateBlockWhenLoaded([weak, assetID](QKAppContext*) {
        Ref<FLMainViewController> self = weak.lock();
        auto* store = self ? dynamic_cast<FLStoreController*>(self->storeController().get()) : nullptr;
        Ref<OBURL> page = store ? store->bookUrlForStoreId(assetID) : nullptr;
        Ref<FLVKUIApplicationController> app = self ? self->vkApplicationController() : nullptr;
        if (!page || !app) return;
        // The tab is selected before the page is handed over, and after the test for a page and an
        // application, so a failed lookup does not leave the user on another tab.
        self->mainFlowController_selectTabWithIdentifier(nullptr, std::string(kFLVKTabBarInfoIdentifierFeatured));
        app->showExternalURL(VKUIURL::initWithURL(page.get()).get());
    });
}

Ref<OBObject> FLMainViewController::locationFromURLFragment(OBURL* url) {
    const std::string fragment = url ? url->fragment().value_or("") : std::string();
    const std::optional<std::string> decoded = obStringByRemovingPercentEncoding(fragment);
    Ref<OBError> cfiError;
    // A CFI is tried first; its error is kept for the log in case the other readings also fail. A
    // fragment that cannot be decoded skips all three readings.
    if (decoded && !decoded->empty())
        if (Ref<FLEpubCFILocation> cfi = FLEpubCFILocation::locationForCFI_error(*decoded, &cfiError)) return cfi;

    constexpr std::string_view prefix = "annotationID(";
    Ref<OBObject> answer;
    // The closing bracket is tested as well as the prefix, which is 13 characters long.
    // "annotationID(X)" has 15, so the cut takes 15 - 13 - 1 = 1 character, "X". "annotationID()"
    // passes with an empty string, which is no UUID and gives null.
    if (decoded && decoded->size() > prefix.size() && decoded->starts_with(prefix) && decoded->back() == ')') {
        answer = locationOfAnnotation(decoded->substr(prefix.size(), decoded->size() - prefix.size() - 1));
    } else if (decoded && !decoded->empty()) {
        answer = FLAnchorPathLocation::makeWithOrdinal_anchor_andPath(-1, fragment, "");
    }
    // Logged for an empty fragment too. Null is an ordinary answer: the callers in this file open
    // the book without a location.
    if (!answer)
        routingLog()->error("Error parsing CFI from URL %s: %s", url ? url->absoluteString() : std::string(),
                            cfiError ? cfiError->localizedDescription() : std::string("no location"));
    return answer;
}

Ref<OBObject> FLMainViewController::locationOfAnnotation(const std::string& uuid) {
    // Only a well-formed UUID is looked up.
    if (!OBUUID::makeWithUUIDString(uuid)) return nullptr;
    DXAnnotationProvider* provider = DXAnnotationProvider::sharedInstance();
    // The annotation is read in a context made for this call, which must outlive the uses of the
    // annotation below.
    Ref<OBManagedObjectContext> context = provider ? provider->newManagedObjectContext() : nullptr;
    Ref<DXAnnotation> annotation = context ? DXAnnotation::annotationWithUUID_assetID_inManagedObjectContext(uuid, "", context.get()) : nullptr;
    if (!annotation) return nullptr;
    // The location is taken from the most exact source that can be read: the stored one, then the
    // CFI in the annotation's text, then the page offset.
    if (Ref<FLLocation> stored = location(annotation.get())) return stored;
    const std::string cfi = annotation->annotationLocation();
    // The CFI is what follows the first '#': in "a#b" that is "b". Text without a '#', or with a
    // part that does not parse, falls through to the page.
    if (const size_t hash = cfi.find('#'); hash != std::string::npos)
        if (Ref<FLEpubCFILocation> parsed = FLEpubCFILocation::locationForCFI_error(cfi.substr(hash + 1), nullptr)) return parsed;
    const OBValue page = annotation->valueForKey("plAbsolutePhysicalLocation");
    // A missing page counts as offset 0, so the annotation still gives a location. The largest
    // 64-bit value stands for none and gives null.
    const int64_t offset = page.isNull() ? 0 : page.longLongValue();
    if (offset == std::numeric_limits<int64_t>::max()) return nullptr;
    return FLPageLocation::makeWithOrdinal_andOffset(0, offset);
}

// Finds the book a "folians" link names, without opening or planning anything. The remaining path
// and the book's own identifier go out through pointers that may be null, as they are set even
// when no book is found.
Ref<FLLibraryAsset> FLMainViewController::p_libraryAssetFromFoliansSchemeURL_remainingPath_needsBookID_transaction(OBURL* url, std::string* remainingPath,
                                                                                                              std::string* bookID, OBObject*) {
    if (!url) return nullptr;
    const std::string host = url->host().value_or("");
    const std::string assetID = assetIDFromURL(url);
    std::string path = url->absoluteURL() ? url->absoluteURL()->percentEncodedPath() : url->percentEncodedPath();
    // The path is cut while still encoded, so an encoded slash stays within the key.
    // "/123/text/ch1" loses its first slash, then gives the key "123" and the rest "text/ch1";
    // "/123" gives an empty rest.
    if (!path.empty() && path.front() == '/') path.erase(0, 1);
    const size_t slash = path.find('/');
    const std::optional<std::string> key = obStringByRemovingPercentEncoding(path.substr(0, slash));
    // The rest stays encoded, because isPathInsideBook decodes it segment by segment.
    if (remainingPath) *remainingPath = slash == std::string::npos ? std::string() : path.substr(slash + 1);

    Ref<FLLibrary> library = libraryAssetProvider();
    Ref<FLLibraryAsset> found;
    if (host == "storeid") {
        if (key && isStoreIdentifier(*key))
            found = assetWithStoreID(library.get(), *key);
        else
            routingLog()->error("A link names no store identifier: %s", url->absoluteString());
    } else if (host == "bookid") {
        // Handed out before the lookup: the caller needs the identifier most when the book is not
        // found, to have the library's services learn it.
        if (bookID && key) *bookID = *key;
        // The store itself is asked just during the second look, when services may have learnt the
        // identifier a moment ago.
        if (key) found = assetWithEpubID(library.get(), *key, _secondLook);
    }
    // An asset identifier in the link is the fallback for a host that found nothing. It comes
    // before the file name and its answer is final, even if null.
    if (!found && !assetID.empty()) return assetWithAssetID(library.get(), assetID);
    if (host == "filename") return key ? assetWithFilename(library.get(), *key) : nullptr;
    if (!found && host != "storeid" && host != "bookid" && host != "filename")
        routingLog()->info("A link of host \"%s\" names no book: %s", host, url->absoluteString());
    return found;
}

Ref<FLLibraryAsset> FLMainViewController::p_libraryAssetFromFoliansSchemeURL_sourceApplication_annotation_remainingPath_canScheduleOperations_transaction(
    OBURL* url, const std::string& sourceApplication, const OBValue& annotation, std::string* remainingPath, bool canSchedule, OBObject* transaction) {
    std::string bookID;
    Ref<FLLibraryAsset> asset = p_libraryAssetFromFoliansSchemeURL_remainingPath_needsBookID_transaction(url, remainingPath, &bookID, transaction);
    const bool local = asset && asset->isLocal();
    // Without leave to plan a second look, a book that is in the library but not on the device
    // gives null as well, so the caller can turn to the store.
    if (!canSchedule || local) return local ? asset : nullptr;

    Ref<FLLibrary> library = libraryAssetProvider();
    Ref<OBObject> plistObject = library ? library->dataSourceWithIdentifier(std::string(kFLLibraryDataSourcePlistUntetheredBooksIdentifier)) : nullptr;
    // A data source of another type, or none, becomes null here and the reload below is skipped.
    Ref<FLLibraryDataSourcePlist> plist(dynamic_cast<FLLibraryDataSourcePlist*>(plistObject.get()));

    Weak<FLMainViewController> weak(this);
    // The URL and the transaction arrive as plain pointers, and the second look comes after this
    // call has returned, so both are held.
    Ref<OBURL> held(url);
    Ref<OBObject> heldTransaction(transaction);
    // The second pass is counted from now until it ran.
    ++_pendingURLRoutes;
    // Prepares for the second look in the way the book needs, then runs it once. The controller is
    // held weakly, so if it ends meanwhile the look is dropped.
    auto retry = [weak, held, sourceApplication, annotation, heldTransaction](Ref<FLLibraryAsset> found, std::string epubID) {
        auto again = [=] {
            // The completions that call this may come on other queues, while the count, the flag
            // and handleURL belong to the main one. It is also queued from the main queue, so the
            // second look does not run inside the first.
            obDispatchAsync(obDispatchGetMainQueue(), [=] {
                Ref<FLMainViewController> self = weak.lock();
                if (!self) return;
                --self->_pendingURLRoutes;
                // The flag covers just this call, which does its lookups before it returns, and it
                // is cleared at once so that later links do not ask the store. False for the
                // launch flag keeps this look from planning another.
                self->_secondLook = true;
                self->handleURL_sourceApplication_annotation_isLaunch_transaction(held.get(), sourceApplication, annotation, false, heldTransaction.get());
                self->_secondLook = false;
            });
        };
        Ref<FLMainViewController> self = weak.lock();
        if (!self) return;
        // A known book that is not on the device is resolved first. The second look follows
        // whether that succeeded or not; if the library does not take the request, the way over
        // the launch below is used.
        if (found && !found->isLocal()) {
            Ref<FLLibrary> library = self->libraryAssetProvider();
            if (library && library->resolveLibraryAsset_completion(found.get(), [again](Ref<OBObject>, Ref<OBError>) { again(); })) return;
        }
        // The books' own identifiers are learnt by the application delegate's services, which come up
        // with the launch: the second look waits for it.
        whenLaunched([again, epubID] {
            // Without a book identifier there is nothing to learn, so the delegate is not even
            // asked and the look just waits for the launch.
            if (FLAppDelegate* delegate = epubID.empty() ? nullptr : applicationDelegate())
                if (FLLibraryAssetIsNewManager* isNew = delegate->libraryAssetIsNewManager()) isNew->updateLibraryAssetEpubIDsStoppingAtEpubID(epubID);
            again();
        });
    };
    // The list of books has changed since it was read, so it is read again and the book looked up
    // anew before the retry. The first result is dropped in that case, as the reload may have
    // replaced it.
    if (plist && library && plist->hasDigestChangedSinceFetch()) {
        library->reloadDataSource_completion(plist.get(), [weak, held, retry] {
            obDispatchAsync(obDispatchGetMainQueue(), [weak, held, retry] {
                Ref<FLMainViewController> self = weak.lock();
                if (!self) return;
                std::string epubID;
                // No remaining path is asked for, since the second look reads the link from the
                // start.
                Ref<FLLibraryAsset> found =
                    self->p_libraryAssetFromFoliansSchemeURL_remainingPath_needsBookID_transaction(held.get(), nullptr, &epubID, nullptr);
                retry(found, epubID);
            });
        });
    } else {
        // Nothing to reload, so the retry goes on with what the first lookup found, which may be
        // null.
        retry(asset, bookID);
    }
    // The first look has no book to open yet; the second one opens it through handleURL.
    return nullptr;
}

bool FLMainViewController::openAssetAtURL(OBURL* url) {
    // No launch flag, so there is no second look: a book that is not on the device goes to the
    // store or is left.
    return handleURL_sourceApplication_annotation_isLaunch_transaction(url, "", OBValue(), false, nullptr);
}

void FLMainViewController::registerURLRouting(OBRegistry& r) {
    using C = FLMainViewController;
    r.extend<C>()
        .exposed("handleURL:sourceApplication:annotation:isLaunch:transaction:", &C::handleURL_sourceApplication_annotation_isLaunch_transaction)
        .exposed("openAssetAtURL:", &C::openAssetAtURL)
        .exposed("locationFromURLFragment:", &C::locationFromURLFragment);
}
