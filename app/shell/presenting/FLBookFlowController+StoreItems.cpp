// The book flow's other ways in and out: a store item by identifier or by its description, the reopening at
// launch of the book last read, a close on request or by pinch, and the closing of books the user no longer owns.
#include "app/shell/presenting/FLBookFlowController.h"

#include "app/library/booksviews/FLLibraryAsset+FLBookshelf.h"
#include "app/shell/launch/FLAppLaunchCoordinator.h"
#include "app/shell/presenting/FLAssetPresentingViewController.h"
#include "app/shell/presenting/FLAssetPresentingViewControllerHoldAnimationAssertion.h"
#include "app/shell/presenting/FLMinifiedPresenting.h"
#include "app/shell/presenting/FLPresenting.h"
#include "platform/core/OBBlock.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/shopface/SPUIItemDescription.h"
#include "platform/frameworks/shopface/SPUIItemDescriptionCache.h"
#include "platform/frameworks/shopface/SPUIItemPresenting.h"
#include "platform/frameworks/storeui/scriptkit/VKUIItemStateCenter.h"
#include "platform/frameworks/tradewell/VSURLBag.h"
#include "platform/frameworks/tradewell/VSVPlatformContext.h"
#include "platform/frameworks/vxcommoncore/BCBookCoverSource.h"
#include "platform/frameworks/vxcommoncore/BCCoverCache.h"
#include "platform/frameworks/vxcommoncore/BCMutableFutureValue.h"
#include "platform/frameworks/vxcommoncore/BCTransaction.h"
#include "platform/frameworks/vxcommoncore/DXUserPublishing.h"
#include "platform/system/PSManagedSettings.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXViewController.h"

#include <charconv>
#include <set>

namespace {

constexpr std::string_view kStashedSamplesSource = "com.orivane.Folians.plist.sample.stashed";
constexpr std::string_view kPDFUseModernVCKey = "FLPDFUseModernVC";
constexpr uint64_t kStoreCoverOptions = 0x460;

const Ref<OBLog>& flowLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("presenting", "bookflow");
    return log;
}

// A null transaction, or an object that is no BCTransaction, has the block run before this
// returns; a real one decides itself when to run it. Callers therefore capture by value what the
// block needs.
void commitIn(const Ref<OBObject>& transaction, std::function<void()> block) {
    if (auto* t = dynamic_cast<BCTransaction*>(transaction.get())) return t->commit(std::move(block));
    block();
}

// A store identifier as pages and scripts hand it: a decimal number of at most 20 digits (or an integer)
// whose unsigned 64-bit value is not 0, in its plain decimal form; anything else is none.
std::string storeIdentifierOf(const OBValue& value) {
    uint64_t number = 0;
    if (value.isInteger()) {
        // Refused before the cast, which would turn -1 into 18446744073709551615, a number that
        // looks like a good identifier.
        if (value.longLongValue() <= 0) return {};
        number = uint64_t(value.longLongValue());
    } else if (value.isString()) {
        const std::string& text = value.string();
        if (!DXUserPublishing::isStoreIdentifier(text)) return {};
        // Twenty digits can go past the largest 64-bit value: 99999999999999999999 comes back as
        // out of range and so as no identifier. The end check asks that the whole text was read.
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (error != std::errc() || end != text.data() + text.size()) return {};
    } else {
        return {};
    }
    // Writing the number out anew drops leading zeros, so a text such as 0042, if let through
    // above, becomes 42. The result serves as a key for the library and for the cache's answer,
    // where two spellings of one number would not match.
    return number == 0 ? std::string() : std::to_string(number);
}

OBObject* appDelegate() {
    UXApplication* application = UXApplication::sharedApplication();
    return application ? application->delegateObject() : nullptr;
}

OBValue askAppDelegate(std::string_view selector) {
    OBObject* delegate = appDelegate();
    const OBSel sel = obSel(selector);
    // Asked by selector, so a delegate that lacks the method, or no delegate at all, gives an
    // empty value rather than a failed send.
    return delegate && obRespondsToSelector(delegate, sel) ? obSendBoxed(delegate, sel) : OBValue();
}

bool isConnectedToInternet() { return askAppDelegate("isConnectedToInternet").boolValue(); }

Ref<OBObject> newShowAssetTransaction() { return askAppDelegate("newShowAssetTransaction").object(); }

// The device's restrictions answer for the library: explicit books are allowed unless a profile says no.
bool isExplicitMaterialAllowed() {
    // Only the explicit no forbids; any other answer of the setting counts as allowed.
    return PSManagedSettings::effectiveBoolValueForSetting(PSFeatureExplicitContentAllowed) != PSManagedBoolExplicitNo;
}

// Pushes the large cover the future brings, inside the transaction.
void pushWhenResolved(const Ref<BCMutableFutureValue>& future, Ref<OBObject> transaction, Weak<OBObject> delegate) {
    if (!future) return;
    // The block holds the transaction, which therefore lives until the future answers. The
    // delegate is held weakly and looked up inside the commit: if it has gone by then, nothing is
    // pushed.
    future->get([transaction, delegate](const OBValue& value, OBError*) {
        Ref<UXViewController> cover = value.objectAs<UXViewController>();
        // The future's error is left unread; without a view controller in the value nothing is
        // pushed.
        if (!cover) return;
        commitIn(transaction, [delegate, cover] {
            if (FLPresenting* d = FLPresenting::of(delegate.lock().get())) d->presenterPushViewController_animated_completion(cover.get(), true, nullptr);
        });
    });
}

// An entry names its book for closing when the user had it (old state 1), unless a stashed sample only went
// into its stash.
std::optional<std::string> closedByOwnershipChange(const OBValue& entry) {
    if (!entry.isDictionary()) return std::nullopt;
    const OBValue& id = entry[std::string(FLLibraryOwnershipAssetIDKey)];
    const auto state = [&](std::string_view key) { return int16_t(entry[std::string(key)].longLongValue()); };
    // Of the two states only the old one counts here: old 1 with new 0 names the book, old 0 with
    // new 1 does not.
    if (!id.isString() || id.string().empty() || state(FLLibraryOwnershipOldStateKey) != FLAssetStateLocal) return std::nullopt;
    const OBValue& oldSource = entry[std::string(FLLibraryOwnershipOldDatasourceKey)];
    // Old 1 with new 2 from the stash source gives nothing, while old 1 with new 2 from another
    // source still closes the book.
    if (state(FLLibraryOwnershipNewStateKey) == 2 && oldSource.isString() && oldSource.string() == kStashedSamplesSource) return std::nullopt;
    return id.string();
}

}  // namespace

void FLBookFlowController::setItemDescriptionCache(Ref<SPUIItemDescriptionCache> cache) { _itemDescriptionCache = std::move(cache); }

// --- Store items ---------------------------------------------------------------------------------------------------

void FLBookFlowController::showAssetWithTransaction_storeID_options(Ref<OBObject> transaction, const OBValue& storeID, const OBDictionary&) {
    // The options a caller passes are unnamed here and have no effect; presentItem builds its own.
    const std::string identifier = storeIdentifierOf(storeID);
    if (identifier.empty()) return;
    Ref<FLBookFlowController> self(this);
    auto ask = [self, transaction, identifier](SPUIItemDescriptionCache* cache) {
        // The cache answers on the main queue; the flow holds itself and the transaction until then.
        cache->itemDescriptionsFromIdentifiers_completion({identifier}, [self, transaction, identifier](const SPUIItemDescriptionCache::Descriptions& found) {
            auto item = found.find(identifier);
            // An item the store does not know opens nothing and is only logged, so the user sees
            // no change.
            if (item == found.end()) return flowLog()->info("The store knows no item %s", identifier);
            self->presentItem_transaction_host_source(item->second.get(), transaction, nullptr, nullptr);
        });
    };
    if (Ref<SPUIItemDescriptionCache> cache = obCast<SPUIItemDescriptionCache>(_itemDescriptionCache)) return ask(cache.get());
    // Without a cache of its own the flow makes one over the store's bag (its lookup address and storefront).
    Ref<VSURLBag> bag = VSURLBag::URLBagForContext(VSURLBagContext::contextWithBagType(0).get());
    // The bag is captured by its own load block, so it lives until the value has come and its
    // storefront can be read. A load error is not looked at; the lookup value goes into the
    // dictionary as it came.
    bag->loadValueForKey_completionBlock(std::string(VSVPlatformUnpersonalizedLookupURLKey), [self, bag, ask](const OBValue& lookup, const Ref<OBError>&) {
        OBDictionary values{{std::string(VSVPlatformUnpersonalizedLookupURLKey), lookup}, {"storefront", OBValue(bag->storeFrontIdentifier())}};
        obDispatchAsync(obDispatchGetMainQueue(), [self, ask, values] {
            // Tested again on the main queue, because two requests may both have found no cache
            // and loaded the bag. The first to arrive makes the cache and the second uses it.
            if (!obCast<SPUIItemDescriptionCache>(self->_itemDescriptionCache))
                self->_itemDescriptionCache = SPUIItemDescriptionCache::initWithPlatformContext(VSVPlatformContext::initWithBagDictionary(values).get());
            if (Ref<SPUIItemDescriptionCache> cache = obCast<SPUIItemDescriptionCache>(self->_itemDescriptionCache)) ask(cache.get());
        });
    });
}

void FLBookFlowController::presentItem_host_source(SPUIItemDescription* item, OBObject* host, OBObject* source) {
    // No transaction for an item that opens nothing: a "showAsset" transaction holds the launch while it lives.
    if (!item || storeIdentifierOf(OBValue(item->storeID())).empty()) return;
    presentItem_transaction_host_source(item, newShowAssetTransaction(), host, source);
}

// Takes one of three ways by what the library says of the identifier: a local book is opened, one
// in the cloud goes behind its large cover, and one the library lacks, or has in another state, is
// treated as a store item with a sample. The host has no part in it. A null item or one without a
// usable identifier does nothing, whichever caller it came from.
void FLBookFlowController::presentItem_transaction_host_source(SPUIItemDescription* item, Ref<OBObject> transaction, OBObject*, OBObject* source) {
    const std::string identifier = item ? storeIdentifierOf(OBValue(item->storeID())) : std::string();
    if (identifier.empty()) return;
    // The store identifier doubles as the library's asset ID here, which is why its plain decimal
    // form matters.
    Ref<FLLibraryAsset> asset = _provider ? _provider->libraryAssetOnMainQueueWithAssetID(identifier) : nullptr;
    // Over the store: its page stays under the book rather than being dismissed first.
    OBDictionary options{{std::string(FLBookPresentingCanPresentOverStore), true}};
    if (source) options.set(std::string(FLBookPresentingCoverAnimationSource), OBValue(Ref<OBObject>(source)));
    // Goes through the full sequence of an ordinary open, launch wait included. No completion is
    // given, since nobody here waits for the outcome.
    if (asset && asset->isLocal())
        return showAssetWithTransaction_assetID_location_options_completion(transaction, identifier, nullptr, options, nullptr);
    Ref<FLBookFlowController> self(this);
    if (asset && asset->isCloud()) {
        // Bought, not yet here: the large cover downloads the book and opens it.
        minifiedAssetPresenterForAssetID_completion(identifier, [self, transaction, asset, options](Ref<OBObject> mini) {
            commitIn(transaction, [self, transaction, asset, options, mini] {
                FLMinifiedPresenting* minified = FLMinifiedPresenting::of(self->_minifiedPresenter.get());
                if (mini && minified)
                    minified->minifiedPresenterPrepareToOpen_animated_completion(mini.get(), false, [minified, mini] { minified->minifiedPresenterOpen(mini.get()); });
                Ref<FLAssetPresentingViewControllerHoldAnimationAssertion> hold = FLAssetPresentingViewController::holdAnimationAssertion();
                // Built and pushed with or without a mini presenter; a null one is simply passed
                // on.
                pushWhenResolved(self->_largeCoverViewControllerForBook_options_minifiedPresenter_holdAnimationAssertion(asset.get(), options, mini.get(), hold.get()),
                                 transaction, self->_delegate);
            });
        });
        return;
    }
    // Only on the store: its sample downloads and, online, its large cover shows as it does.
    Ref<OBURL> sample = item->sampleDownloadURL();
    if (!sample) return;
    // The cover comes from the store's description, because the library may have no asset for the
    // item. It is asked for before the download starts and kept by the block until it is needed.
    Ref<OBObject> cover = BCCoverCache::sharedInstance()->coverSourceForDescription_size_options_identifier(item, BCCoverCache::intermediateSize(),
                                                                                                           kStoreCoverOptions, {});
    VKUIItemStateCenter::defaultCenter()->addManifestDownloadWithURL_placeholderMetadata(
        sample.get(), OBValue(), [self, transaction, identifier, cover, options](bool sent) {
            // Connectivity is asked about once the download has been answered, not when the item
            // was presented. A download sent while offline goes on without a cover.
            if (!sent || !isConnectedToInternet()) return;
            commitIn(transaction, [self, transaction, identifier, cover, options] {
                Ref<FLAssetPresentingViewControllerHoldAnimationAssertion> hold = FLAssetPresentingViewController::holdAnimationAssertion();
                pushWhenResolved(self->_largeCoverViewControllerForAssetID_coverSource_download_options_minifiedPresenter_holdAnimationAssertion(
                                     identifier, cover.get(), true, options, nullptr, hold.get()),
                                 transaction, self->_delegate);
            });
        });
}

// --- Reopening at launch -------------------------------------------------------------------------------------------

void FLBookFlowController::requestOpenLastKnownBookWithTransaction(Ref<OBObject> transaction) {
    // Nothing stored is trusted: the book must be in the library, here, and allowed now.
    std::optional<std::string> id = FLAssetPresentingViewController::lastKnownSuccessfullyOpenBookId();
    // A missing or empty stored id, like a flow without a library, gives a null asset and so takes
    // the same way out as a book that is refused.
    Ref<FLLibraryAsset> asset = id && !id->empty() && _provider ? _provider->libraryAssetOnMainQueueWithAssetID(*id) : nullptr;
    const bool isExplicit = asset && asset->isExplicit().boolValue();
    // A book that is not local, or explicit while the device forbids it, is set to null so that
    // the refusals share the one branch below, which completes the transaction.
    if (asset && (!asset->isLocal() || (isExplicit && !isExplicitMaterialAllowed()) ||
                  (!isExplicit && asset->contentType() == FLAssetContentTypePDF && OBUserDefaults::standardUserDefaults()->boolForKey(kPDFUseModernVCKey))))
        asset = nullptr;
    if (!asset || asset->assetID().empty()) {
        // Completed without a commit, since a transaction left alive would keep holding the
        // launch.
        if (auto* t = dynamic_cast<BCTransaction*>(transaction.get())) t->complete();
        return;
    }
    Ref<FLBookFlowController> self(this);
    minifiedAssetPresenterForAssetID_completion(asset->assetID(), [self, transaction, asset](Ref<OBObject> mini) {
        commitIn(transaction, [self, transaction, asset, mini] {
            FLMinifiedPresenting* minified = FLMinifiedPresenting::of(self->_minifiedPresenter.get());
            if (mini && minified)
                minified->minifiedPresenterPrepareToOpen_animated_completion(mini.get(), false, [minified, mini] { minified->minifiedPresenterOpen(mini.get()); });
            // No completion is passed: what matters here is the hold that comes back, which keeps
            // the book behind its cover until it is invalidated.
            Ref<FLAssetPresentingViewControllerHoldAnimationAssertion> hold =
                self->_pushLargeCoverAndOpenBook_options_minifiedPresenter_selectTab_transaction_completion(asset.get(), {}, mini.get(), false, transaction,
                                                                                                           nullptr);
            // The book waits behind its cover until the launch is complete; without a launch to wait for, not at all.
            Ref<FLAppLaunchCoordinator> launch = self->_launchCoordinator.lock();
            // No hold means there is nothing to release. A hold with no coordinator is released
            // now, since no launched event would come to do it.
            if (!hold) return;
            if (!launch) return hold->invalidate();
            launch->appLaunchCoordinatorPerformBlockWhenLaunched([hold] { hold->invalidate(); });
        });
    });
}

// --- Closing -------------------------------------------------------------------------------------------------------

void FLBookFlowController::closeAssetWithAssetID_animated_completion(const std::string& assetID, bool animated, std::function<void()> completion) {
    // Closes the first presenter that shows the asset. The completion goes with the pop; when no
    // presenter matches, or there is no delegate, it is called at once. Unlike closePresenter,
    // this sends the reader no assetViewControllerPrepareForClose.
    FLPresenting* delegate = FLPresenting::of(_delegate.lock().get());
    for (const Ref<UXViewController>& p : currentPresenters())
        if (auto* c = dynamic_cast<FLAssetPresentingViewController*>(p.get()); c && delegate && c->assetPresenterAssetID() == assetID)
            return delegate->presenterPopViewController_animated_completion(c, animated, std::move(completion));
    if (completion) completion();
}

void FLBookFlowController::bookPresenterDismissBookViewController_withInteractiveTransition(UXViewController* book, OBObject* transition) {
    Ref<OBObject> delegate = _delegate.lock();
    // The delegate may not offer interactive closing, so it is asked by name first. The odd
    // spelling is part of that name: changing it here alone would make the test fail for a
    // delegate that registers it this way.
    static const OBSel pop = obSel("presenterPopViewController:withInteractiveTranstioning:");
    if (!book || !delegate || !obRespondsToSelector(delegate.get(), pop)) return;
    obSendBoxed(delegate.get(), pop, {OBValue(Ref<OBObject>(book)), OBValue(Ref<OBObject>(transition))});
}

// --- Ownership -----------------------------------------------------------------------------------------------------

void FLBookFlowController::observeOwnership() {
    // The selector must be the one registerStoreItems exposes, or the notification would not reach
    // the method below. The library is named as the sender, because this flow follows that
    // library's books.
    OBNotificationCenter::defaultCenter()->addObserver_selector_name_object(this, obSel("_libraryOwnershipNotification:"),
                                                                           FLLibraryOwnershipDidChangeNotification, _provider.get());
}

void FLBookFlowController::stopObservingOwnership() { OBNotificationCenter::defaultCenter()->removeObserver(this); }

void FLBookFlowController::libraryOwnershipNotification(OBNotification* notification) {
    const OBValue& entries = notification ? notification->userInfo()[std::string(FLLibraryOwnershipAssetsKey)] : OBValue();
    // A set, so a book listed twice in one notification is closed once.
    std::set<std::string> closed;
    if (entries.isArray())
        for (const OBValue& entry : entries.array())
            if (std::optional<std::string> id = closedByOwnershipChange(entry)) closed.insert(*id);
    if (closed.empty()) return;
    // Held weakly, so a change already queued does not keep a released flow alive; if the flow is
    // gone, the block does nothing.
    Weak<FLBookFlowController> weak(this);
    obDispatchAsync(obDispatchGetMainQueue(), [weak, closed] {
        Ref<FLBookFlowController> self = weak.lock();
        if (!self) return;
        // Goes through the whole list and does not stop at the first match, so several books lost
        // in one change close together.
        for (const Ref<UXViewController>& p : self->currentPresenters())
            if (auto* c = dynamic_cast<FLAssetPresentingViewController*>(p.get()); c && closed.count(c->assetPresenterAssetID()))
                self->closePresenter_animated_completion(c, true, nullptr);
        FLMinifiedPresenting* minified = FLMinifiedPresenting::of(self->_minifiedPresenter.get());
        if (!minified) return;
        // A lost book may be open in a mini presenter only, with nothing in the list above, so
        // minis are looked for by id as well.
        for (const std::string& id : closed)
            if (Ref<OBObject> mini = minified->minifiedPresenterAssetCurrentPresenterForAssetID(id)) minified->minifiedPresenterClose(mini.get());
    });
}

// --- Registration --------------------------------------------------------------------------------------------------

namespace {
// Options arrive untyped; anything but a dictionary becomes an empty one.
void showStoreIDFromRuntime(OBObject* self, OBSel, Ref<OBObject> transaction, OBValue storeID, OBValue options) {
    static_cast<FLBookFlowController*>(self)->showAssetWithTransaction_storeID_options(transaction, storeID,
                                                                                       options.isDictionary() ? options.dictionary() : OBDictionary());
}
void closeFromRuntime(OBObject* self, OBSel, std::string assetID, bool animated, Ref<OBBlock> block) {
    std::function<void()> completion;
    // A block is used only if it holds a function of this signature; otherwise the completion
    // stays empty and the closing goes on without one.
    if (block && block->function<void()>()) completion = [block] { block->invoke<void>(); };
    static_cast<FLBookFlowController*>(self)->closeAssetWithAssetID_animated_completion(assetID, animated, std::move(completion));
}
}  // namespace

void FLBookFlowController::registerStoreItems(OBRegistry& r) {
    using C = FLBookFlowController;
    // Adds to the class that obRegister defines, so it has to run after that definition. Methods
    // whose arguments need turning from runtime types go through the functions above; the others
    // are exposed as they are.
    r.extend<C>()
        .adopts(SPUIItemPresentingProtocol)
        .function("showAssetWithTransaction:storeID:options:", &showStoreIDFromRuntime)
        .function("closeAssetWithAssetID:animated:completion:", &closeFromRuntime)
        .exposed("presentItem:host:source:", &C::presentItem_host_source)
        .exposed("bookPresenterDismissBookViewController:withInteractiveTransition:", &C::bookPresenterDismissBookViewController_withInteractiveTransition)
        .exposed("setItemDescriptionCache:", &C::setItemDescriptionCache)
        .exposed("_libraryOwnershipNotification:", &C::libraryOwnershipNotification);
}
