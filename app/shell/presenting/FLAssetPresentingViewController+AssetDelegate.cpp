// What the container answers its reader: the open and close bookkeeping, closing (also while the cover still
// turns into the book), links and the store, the buy confirmation, the status bar's fade and the bar button
// items only the container can make.
#include "app/shell/presenting/FLAssetPresentingViewController.h"

#include "app/library/cloudsync/FLCloudSyncManager.h"
#include "app/library/services/FLLibraryAssetIsNewManager.h"
#include "app/mediacore/views/VXButtonAndRadialProgress.h"
#include "app/reader/registry/DXAssetViewController.h"
#include "app/shell/presenting/FLReaderAssetFields.h"
#include "app/shell/presenting/UXViewController+VXFlowControllerHosting.h"
#include "app/store/FLBookPurchaseAction.h"
#include "app/store/FLBuyConfirmationViewController.h"
#include "platform/core/OBBlock.h"
#include "platform/core/OBError.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset+Services.h"
#include "platform/frameworks/fllibrary/FLLibraryAssetProvider.h"
#include "platform/frameworks/shopface/SPUIMetricsServices.h"
#include "platform/frameworks/vxcommoncore/BCMutableFutureValue.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXBarButtonItem.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace {

// The value of a message the object may not answer, else none.
OBValue askIfAnswered(OBObject* object, std::string_view selector) {
    const OBSel sel = obSel(selector);
    return object && obRespondsToSelector(object, sel) ? obSendBoxed(object, sel) : OBValue();
}

std::string assetIDOfReader(OBObject* controller) {
    return flReaderAssetID(flReaderAssetOf(dynamic_cast<UXViewController*>(controller)).get());
}

}  // namespace

void FLAssetPresentingViewController::setApplication(UXApplication* application) { _application = Weak<UXApplication>(application); }

UXApplication* FLAssetPresentingViewController::application() const {
    Ref<UXApplication> given = _application.lock();
    return given ? given.get() : UXApplication::sharedApplication();
}

// The application delegate's answer to a message it may not know (none when it does not).
OBValue FLAssetPresentingViewController::askApplicationDelegate(std::string_view selector, std::vector<OBValue> arguments) const {
    UXApplication* app = application();
    OBObject* delegate = app ? app->delegateObject() : nullptr;
    const OBSel sel = obSel(selector);
    if (!delegate || !obRespondsToSelector(delegate, sel)) return OBValue();
    return obSendBoxed(delegate, sel, std::move(arguments));
}

// --- Opening and closing ----------------------------------------------------------------------------------

void FLAssetPresentingViewController::assetViewController_willOpen(OBObject* controller, bool) {
    if (FLCloudSyncManager* sync = FLCloudSyncManager::sharedInstance()) sync->getForBook(assetIDOfReader(controller));
}

void FLAssetPresentingViewController::assetViewController_willClose(OBObject* controller, bool) {
    resetIsNewMarks();
    clearNewMarkOfPlayedAudiobook(dynamic_cast<UXViewController*>(controller));
    if (FLCloudSyncManager* sync = FLCloudSyncManager::sharedInstance())
        if (const std::string id = assetIDOfReader(controller); !id.empty()) sync->setForBook(id);
}

// The library services work out the book's new mark and its reading-progress high-water mark again.
void FLAssetPresentingViewController::resetIsNewMarks() {
    if (_assetID.empty()) return;
    Ref<OBObject> manager = askApplicationDelegate("libraryAssetIsNewManager").object();
    if (auto* isNew = dynamic_cast<FLLibraryAssetIsNewManager*>(manager.get())) {
        isNew->resetIsNewForAssetIDs(std::vector<std::string>{_assetID});
        isNew->resetProgressHighWaterMarkForAssetIDs(std::vector<std::string>{_assetID});
    }
}

// A new audiobook loses its new mark at close once its current track has been played. The now-playing screen
// is another library's: its manifest is asked by name.
void FLAssetPresentingViewController::clearNewMarkOfPlayedAudiobook(UXViewController* reader) {
    Ref<FLLibraryAsset> asset = libraryAsset();
    OBClass* nowPlaying = obClassNamed("DXAudiobookNowPlayingViewController");
    if (!asset || asset->contentType() != FLAssetContentTypeAudiobook || !asset->valueForKey(kFLLibraryAssetIsNewKey).boolValue()) return;
    if (!reader || !nowPlaying || !obIsKindOfClass(reader, nowPlaying)) return;
    Ref<OBObject> manifest = askIfAnswered(reader, "manifest").object();
    Ref<OBObject> item = askIfAnswered(manifest.get(), "currentItem").object();
    const OBValue info = askIfAnswered(item.get(), "userInfo");
    if (!info.isDictionary() || !info["hasBeenPlayed"].boolValue()) return;
    Ref<FLLibrary> library = provider();
    if (!library) return;
    const std::string id = _assetID;
    library->performNamed_workerQueueBlock("clearAudiobookIsNew", [library, id](OBManagedObjectContext* context) {
        if (Ref<FLLibraryAsset> mutableAsset = library->libraryAssetWithAssetID_inManagedObjectContext(id, context))
            mutableAsset->setValue_forKey(OBValue(false), kFLLibraryAssetIsNewKey);
    });
}

void FLAssetPresentingViewController::assetViewControllerSignificantReadingLocationChange(OBObject* controller) {
    if (DXAssetViewController* reader = DXAssetViewController::of(dynamic_cast<UXViewController*>(controller))) reader->saveState();
    resetIsNewMarks();
}

bool FLAssetPresentingViewController::assetViewController_requestClose(OBObject* controller, bool animated) {
    return assetViewController_requestClose_withErrorBlock(controller, animated, nullptr);
}

// A close asked while the cover still turns into the book waits for the end of that transition (its block
// with it); otherwise the dismissal starts and the block runs at once.
bool FLAssetPresentingViewController::assetViewController_requestClose_withErrorBlock(OBObject* controller, bool animated,
                                                                                     std::function<void(Ref<OBError>)> errorBlock) {
    if (DXAssetViewController* reader = DXAssetViewController::of(dynamic_cast<UXViewController*>(controller))) reader->saveState();
    if (_stateFlags & Transitioning) {
        _stateFlags |= CloseRequested;
        _errorCloseBlock = std::move(errorBlock);
        return true;
    }
    vx_dismissAnimated(animated);
    if (errorBlock) errorBlock(nullptr);
    return true;
}

// --- Links and the store ------------------------------------------------------------------------------------

// A link in a book is the book's, not the user's: only web, mail and telephone links, ISBNs and the app's and
// the store's own addresses leave it, and none longer than kMaximumLinkLength.
bool FLAssetPresentingViewController::isOpenableBookLink(const OBURL* url) {
    static const std::set<std::string> schemes{"http", "https", "mailto", "tel", "urn", "folians", "mdxs-books", "mdxs-bookss"};
    if (!url || url->absoluteString().size() > kMaximumLinkLength) return false;
    std::string scheme = url->scheme().value_or("");
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return schemes.count(scheme) > 0;
}

bool FLAssetPresentingViewController::assetViewController_requestOpenURL(OBObject*, OBURL* url) {
    if (!isOpenableBookLink(url)) return false;
    const OBValue transaction = askApplicationDelegate("newShowURLTransaction");
    askApplicationDelegate("handleApplicationURL:sourceApplication:annotation:transaction:",
                           {OBValue(Ref<OBObject>(url)), OBValue(), OBValue(), transaction});
    return true;
}

bool FLAssetPresentingViewController::assetViewController_requestJumpToStore(OBObject*, bool) {
    static const OBSel show = obSel("showStoreWithStoreURL:transaction:");
    OBObject* store = vxAncestorFlowControllerConformingToProtocol(this, "FLStorePresenting");
    if (store && obRespondsToSelector(store, show))
        obSendBoxed(store, show, {OBValue(), askApplicationDelegate("newShowURLTransaction")});
    return true;
}

void FLAssetPresentingViewController::assetViewController_fadeStatusBar(OBObject*, bool fade) {
    askApplicationDelegate("setStatusBarFaded:", {OBValue(fade)});
}

void FLAssetPresentingViewController::assetViewController_statusBarOpacity(OBObject*, double opacity) {
    askApplicationDelegate("setStatusBarOpacity:", {OBValue(opacity)});
}

// --- Buying the book of a sample --------------------------------------------------------------------------------

bool FLAssetPresentingViewController::requestToBuy(OBObject*) { return assetViewControllerRequestToBuy(_assetViewController.get()); }

bool FLAssetPresentingViewController::assetViewControllerRequestToBuy(OBObject*) {
    if (_storeID.empty()) return false;
    Weak<FLAssetPresentingViewController> weak(this);
    _sampleProfileFuture->get([weak](const OBValue& value, OBError*) {
        Ref<OBObject> profile = value.object();
        obDispatchAsync(obDispatchGetMainQueue(), [weak, profile] {
            // A container gone by the time the profile came shows nothing.
            if (Ref<FLAssetPresentingViewController> self = weak.lock()) self->presentBuyConfirmation(profile);
        });
    });
    return true;
}

void FLAssetPresentingViewController::presentBuyConfirmation(Ref<OBObject> profile) {
    Ref<FLBuyConfirmationViewController> sheet = FLBuyConfirmationViewController::buyConfirmControllerWithAsset_profile(libraryAsset().get(), profile.get());
    Weak<FLBuyConfirmationViewController> weakSheet(sheet.get());
    // The sheet dismisses itself (it presents nothing): asked of the container, a dismissal could take the book away.
    auto dismissSheet = [weakSheet] {
        Ref<FLBuyConfirmationViewController> shown = weakSheet.lock();
        if (shown && shown->presentingViewController()) shown->dismissViewControllerAnimated_completion(true);
    };
    Weak<FLAssetPresentingViewController> weak(this);
    sheet->setCancelHandler(dismissSheet);
    sheet->setConfirmationHandler([weak, profile, dismissSheet] {
        dismissSheet();
        if (Ref<FLAssetPresentingViewController> self = weak.lock()) self->purchaseSample(profile);
    });
    presentViewController_animated_completion(sheet.get(), true);
}

// The click goes to the store's metrics and the purchase starts, on the main queue: the provider answers on
// its own queue, and the book it found is taken again from the main queue's context.
void FLAssetPresentingViewController::purchaseSample(Ref<OBObject> profile) {
    Ref<FLLibrary> library = provider();
    if (!library) return;
    const std::string storeID = _storeID;
    const std::string parameters = askIfAnswered(profile.get(), "buyParameters").stringValue();
    Ref<FLLibraryAssetProvider> assets = FLLibraryAssetProvider::initWithLibrary(library.get());
    assets->fetchLibraryAssetFromStoreID_completion(storeID, [assets, storeID, parameters](FLLibraryAsset* asset) {
        const std::string found = asset ? asset->assetID() : std::string();
        obDispatchAsync(obDispatchGetMainQueue(), [assets, storeID, parameters, found] {
            if (SPUIMetricsServices* metrics = SPUIMetricsServices::sharedInstance())
                metrics->reportSampleUpsellClickEventWithIdentfier_buyParameters(storeID, parameters);
            Ref<FLLibrary> library = assets->library();
            Ref<FLLibraryAsset> book = library && !found.empty() ? library->libraryAssetOnMainQueueWithAssetID(found) : nullptr;
            FLBookPurchaseAction::tryToPurchaseBook_libraryAssetProvider_buyParameters(book.get(), assets.get(), parameters);
        });
    });
}

Ref<OBObject> FLAssetPresentingViewController::assetViewControllerProductProfile(OBObject*) { return Ref<OBObject>(_sampleProfileFuture); }

// --- Registration ---------------------------------------------------------------------------------------------------

namespace {
// A reader asking by name hands its block as a runtime block taking the error.
bool requestCloseWithErrorBlockFromRuntime(OBObject* self, OBSel, OBObject* controller, bool animated, Ref<OBBlock> block) {
    using ErrorBlock = void(Ref<OBError>);
    std::function<void(Ref<OBError>)> errorBlock;
    if (block && block->function<ErrorBlock>()) errorBlock = [block](Ref<OBError> error) { block->invoke<void, Ref<OBError>>(std::move(error)); };
    return static_cast<FLAssetPresentingViewController*>(self)->assetViewController_requestClose_withErrorBlock(controller, animated, std::move(errorBlock));
}
}  // namespace

void FLAssetPresentingViewController::obRegisterHostedBookAnswers(OBRegistry& r) {
    using C = FLAssetPresentingViewController;
    r.extend<C>()
        .exposed("assetViewController:willOpen:", &C::assetViewController_willOpen)
        .exposed("assetViewController:willClose:", &C::assetViewController_willClose)
        .exposed("assetViewController:requestOpenURL:", &C::assetViewController_requestOpenURL)
        .exposed("assetViewController:requestJumpToStore:", &C::assetViewController_requestJumpToStore)
        .exposed("assetViewControllerRequestToBuy:", &C::assetViewControllerRequestToBuy)
        .exposed("assetViewControllerSignificantReadingLocationChange:", &C::assetViewControllerSignificantReadingLocationChange)
        .exposed("assetViewControllerBuyButtonItem:isSample:isPreorder:storeID:", &C::assetViewControllerBuyButtonItem_isSample_isPreorder_storeID)
        .exposed("assetViewController:buyButtonFromBarButtonItem:", &C::assetViewController_buyButtonFromBarButtonItem)
        .exposed("assetViewControllerProductProfile:", &C::assetViewControllerProductProfile)
        .exposed("assetViewController:fadeStatusBar:", &C::assetViewController_fadeStatusBar)
        .exposed("assetViewController:statusBarOpacity:", &C::assetViewController_statusBarOpacity)
        .exposed("requestToBuy:", &C::requestToBuy)
        .exposed("buyButtonItem", &C::buyButtonItem)
        .exposed("storeID", &C::storeID)
        .function("assetViewController:requestClose:withErrorBlock:", &requestCloseWithErrorBlockFromRuntime)
        .exposed("_libraryDownloadStatusChanged:", &C::libraryDownloadStatusChanged);
}
