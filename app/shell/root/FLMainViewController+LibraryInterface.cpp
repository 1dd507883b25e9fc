// The root tab controller answers store pages what the library holds of each product they list: on the
// device (with an update or not), or in the cloud; and performs its action (open, update, buy or download
// again). It registers with the store kit's item-state centre from its preparation to its end and has the
// centre ask again whenever the library's books change. The library's fetches answer on its own queue, so
// these wait for them; the books open on the main queue.

#include "app/shell/root/FLMainViewController.h"

#include "app/library/booksviews/FLLibraryAsset+FLBookshelf.h"
#include "app/store/FLBookPurchaseAction.h"
#include "app/store/FLStoreController.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/storeui/scriptkit/VKUIItemStateCenter.h"
#include "platform/ui/UXScreen.h"

#include <map>

namespace {

// A null item, or one without an identifier, gives an empty string. The single lookups take that
// as "no product" and return early; the enumeration leaves such an item out of its fetch.
std::string storeIdentifierOf(VKUILibraryItem* item) {
    VKUILibraryItem* identifier = item ? item->storeItemIdentifier() : nullptr;
    return identifier ? identifier->davuIDStringValue() : std::string();
}

// Runs the fetch and waits for its completion, which comes on the library's queue.
void waitFor(const std::function<void(std::function<void()> done)>& fetch) {
    // The count starts at zero, so the wait blocks until the completion signals. An answer that
    // comes before the wait leaves the count at one and the wait returns at once. A fetch that
    // drops its completion would block this thread for good, so each completion here must call
    // done on every path.
    Ref<OBDispatchSemaphore> signal = OBDispatchSemaphore::make(0);
    fetch([signal] { signal->signal(); });
    signal->wait(OBDispatchTimeForever);
}

// What the fetch decides on the library's queue and the main queue then carries out; None means
// that nothing is queued.
enum class ItemAction { None, Purchase, Update, Open };

}  // namespace

// The provider is kept between calls and built anew when the controller's library is another one.
// The member owns it and callers get a plain pointer, so they should use it at once and not store
// it. Null means that there is no library.
FLLibraryAssetProvider* FLMainViewController::storeAssetProvider() {
    Ref<FLLibrary> library = libraryAssetProvider();
    if (!library) return nullptr;
    if (!_storeAssetProvider || _storeAssetProvider->library() != library) _storeAssetProvider = FLLibraryAssetProvider::initWithLibrary(library.get());
    return _storeAssetProvider.get();
}

Ref<VKUILibraryItemState> FLMainViewController::stateForLibraryAsset(FLLibraryAsset* asset, const std::set<std::string>& updates) {
    // Downloading is tested before the place, so a book being fetched has no state even if it also
    // counts as local or in the cloud.
    if (!asset || !asset->isValid() || asset->isDownloading() || !(asset->isLocal() || asset->isCloud())) return nullptr;
    Ref<VKUILibraryItemState> state = VKUILibraryItemState::make();
    // 3 is on the device with an update, 2 on the device, 1 in the cloud. The updates are looked
    // at just for a local book: with "1002" in the set, a local 1002 gives 3, but a cloud 1002
    // still gives 1.
    state->setAvailability(asset->isLocal() ? (updates.count(asset->storeID()) ? 3 : 2) : 1);
    state->setPreview(asset->isSample());
    // An audiobook answers 1, every other book 2.
    state->setAVTypes(isAudiobook(asset) ? 1 : 2);
    return state;
}

namespace {
// Gives a copy of the set. A controller of another type, or one that has no set yet, counts as no
// updates, so local books then answer 2 and not 3.
std::set<std::string> storeIDsWithUpdates(const Ref<OBObject>& controller) {
    auto* store = dynamic_cast<FLStoreController*>(controller.get());
    std::optional<FLStoreIDSet> ids = store ? store->storeIDsWithAvailableUpdates() : std::nullopt;
    return ids ? *ids : std::set<std::string>();
}
}  // namespace

Ref<VKUILibraryItemState> FLMainViewController::stateForLibraryItem(VKUILibraryItem* item) {
    const std::string storeID = storeIdentifierOf(item);
    FLLibraryAssetProvider* provider = storeAssetProvider();
    if (storeID.empty() || !provider) return nullptr;
    // The updates are read on the calling thread before the fetch, so the completion on the
    // library's queue reads a finished local set and does not touch the store controller.
    const std::set<std::string> updates = storeIDsWithUpdates(storeController());
    Ref<VKUILibraryItemState> state;
    waitFor([&](std::function<void()> done) {
        // The locals are captured by reference. That holds because waitFor keeps this frame alive
        // until done is called, so done must stay the last statement: after it the frame may be
        // gone.
        provider->fetchLibraryAssetFromStoreID_completion(storeID, [&, done](FLLibraryAsset* asset) {
            if (asset && asset->isValid()) state = stateForLibraryAsset(asset, updates);
            done();
        });
    });
    return state;
}

void FLMainViewController::enumerateStatesForLibraryItems_usingBlock(const OBArray& items, LibraryItemStateBlock block) {
    FLLibraryAssetProvider* provider = storeAssetProvider();
    if (items.empty() || !block) return;
    std::vector<std::string> storeIDs;
    // A value that is no library item, or has no identifier, stays out of the fetch, but the loop
    // at the end still calls the block for it.
    for (const OBValue& value : items)
        if (std::string id = storeIdentifierOf(dynamic_cast<VKUILibraryItem*>(value.object().get())); !id.empty()) storeIDs.push_back(std::move(id));
    // Keyed by store identifier, because the fetch may answer in another order or leave books out.
    // An item listed twice finds the same entry both times; of two assets with one identifier, the
    // later one that has a state stays.
    std::map<std::string, Ref<VKUILibraryItemState>> states;
    if (provider && !storeIDs.empty()) {
        const std::set<std::string> updates = storeIDsWithUpdates(storeController());
        waitFor([&](std::function<void()> done) {
            provider->fetchLibraryAssetsFromStoreIDs_completion(storeIDs, [&, done](const std::vector<Ref<FLLibraryAsset>>& assets) {
                // Assets without a store identifier are skipped, so the empty string is not a key
                // and items without an identifier find nothing below.
                for (const Ref<FLLibraryAsset>& asset : assets)
                    if (asset && asset->isValid() && !asset->storeID().empty())
                        if (Ref<VKUILibraryItemState> state = stateForLibraryAsset(asset.get(), updates)) states[asset->storeID()] = state;
                done();
            });
        });
    }
    bool stop = false;
    for (const OBValue& value : items) {
        auto* item = dynamic_cast<VKUILibraryItem*>(value.object().get());
        auto found = states.find(storeIdentifierOf(item));
        // The block runs on the caller's thread, in the order of the items, with a null state for
        // a product that is unknown or downloading. The map owns the state, so a block that wants
        // it after this method returns must hold its own reference.
        block(item, found == states.end() ? nullptr : found->second.get(), &stop);
        if (stop) break;
    }
}

// True means that an action was queued, not that it has succeeded: the purchase, update or opening
// starts later on the main queue. False means there was nothing to do.
bool FLMainViewController::performActionForLibraryItem(VKUILibraryItem* item) {
    const std::string storeID = storeIdentifierOf(item);
    FLLibraryAssetProvider* provider = storeAssetProvider();
    if (storeID.empty() || !provider) return false;
    const std::set<std::string> updates = storeIDsWithUpdates(storeController());
    // A thinned copy matters just on screens with a scale above 1; at scale 1 the test for it is
    // skipped and the book is judged by its place alone.
    const bool highResolution = UXScreen::mainScreen() && UXScreen::mainScreen()->scale() > 1;
    ItemAction action = ItemAction::None;
    std::string assetID;
    waitFor([&](std::function<void()> done) {
        provider->fetchLibraryAssetFromStoreID_completion(storeID, [&, done](FLLibraryAsset* asset) {
            const bool valid = asset && asset->isValid();
            Ref<VKUILibraryItemState> state = valid ? stateForLibraryAsset(asset, updates) : nullptr;
            // The identifier is copied out as a string so that the asset itself does not leave the
            // library's queue.
            if (valid) assetID = asset->assetID();
            // The order decides. A thinned local book with an update is purchased again, not
            // updated, because thinning comes first. The validity test stands before the first use
            // of the asset in the later branches, which read it without a check of their own.
            if (valid && highResolution && provider->isThinnedFromLibraryAsset(asset))
                action = ItemAction::Purchase;
            else if (state && state->availability() == 3)
                action = ItemAction::Update;
            else if (!valid || asset->isDownloading())
                action = ItemAction::None;
            else if (!asset->isCloud())
                action = assetID.empty() ? ItemAction::None : ItemAction::Open;
            else
                action = ItemAction::Purchase;
            done();
        });
    });
    if (action == ItemAction::None) return false;
    // The purchase and the open read the book on the main queue, where the library's screens read it.
    Weak<FLMainViewController> weak(this);
    // The book is looked up again by its identifier, since it may have gone between the decision
    // and this block. The weak reference lets the controller end meanwhile.
    obDispatchAsync(obDispatchGetMainQueue(), [weak, action, assetID] {
        Ref<FLMainViewController> self = weak.lock();
        Ref<FLLibrary> library = self ? self->libraryAssetProvider() : nullptr;
        Ref<FLLibraryAsset> asset = library ? library->libraryAssetOnMainQueueWithAssetID(assetID) : nullptr;
        if (!self) return;
        // Opening passes on just the identifier and so does not need the asset read above. The
        // update and the purchase do need it, and are dropped without a word if the book has gone.
        if (action == ItemAction::Open) {
            if (FLBookFlowController* flow = self->bookFlowController())
                flow->showAssetWithTransaction_assetID_location_options_completion(
                    newShowAssetTransaction(), assetID, nullptr, {{std::string(FLBookPresentingCanPresentOverStore), OBValue(true)}}, nullptr);
        } else if (asset && action == ItemAction::Update) {
            FLBookPurchaseAction::tryToUpdateBook_libraryAssetProvider(asset.get(), self->storeAssetProvider());
        } else if (asset) {
            FLBookPurchaseAction::tryToPurchaseBook_libraryAssetProvider(asset.get(), self->storeAssetProvider());
        }
    });
    return true;
}

OBValue FLMainViewController::exposedPlatformItemKinds() {
    return OBValue(OBArray{OBValue("epubBook"), OBValue("metaEbook"), OBValue("folian"), OBValue("folianTextbook"), OBValue("book")});
}

Ref<OBObject> FLMainViewController::p_assetAccountIdentifiersForLibraryAsset(FLLibraryAsset* asset) {
    Ref<FLLibrary> library = libraryAssetProvider();
    if (!asset || !library) return nullptr;
    // The library answers on the main queue: there it is read at once, elsewhere waited for.
    if (OBThread::isMainThread()) return library->libraryAssetOnMainQueueWithAssetID(asset->assetID());
    Ref<OBObject> identifiers;
    waitFor([&](std::function<void()> done) {
        library->assetAccountIdentifiersForAsset_completion(asset, [&, done](Ref<OBObject> answer) {
            identifiers = std::move(answer);
            done();
        });
    });
    return identifiers;
}

// Pairs with stopLibraryInterface: the observer's token is kept in the member so that the stop can
// remove it.
void FLMainViewController::startLibraryInterface() {
    VKUIItemStateCenter* center = VKUIItemStateCenter::defaultCenter();
    center->addMediaLibrary(this);
    Weak<FLMainViewController> weak(this);
    // The notification centre holds this block for as long as the observer stands, so a strong
    // reference here would keep the controller alive with it.
    _libraryChangesObserver = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        FLLibraryDidChangeNotification, nullptr, nullptr, [weak](OBNotification*) {
            if (Ref<FLMainViewController> self = weak.lock()) VKUIItemStateCenter::defaultCenter()->reloadMediaLibrary(self.get());
        });
}

void FLMainViewController::stopLibraryInterface() {
    VKUIItemStateCenter::defaultCenter()->removeMediaLibrary(this);
    // The exchange empties the member before the removal, so a second stop finds no token and
    // removes nothing twice.
    if (Ref<OBObject> observer = std::exchange(_libraryChangesObserver, nullptr)) OBNotificationCenter::defaultCenter()->removeObserver(observer.get());
}

void FLMainViewController::registerLibraryInterface(OBRegistry& r) {
    using C = FLMainViewController;
    // The store kit calls these by selector through the protocol, so a renamed method must keep
    // the selector string it is exposed under.
    r.extend<C>()
        .adopts(VKUILibraryInterfaceProtocol)
        .exposed("stateForLibraryItem:", &C::stateForLibraryItem)
        .exposed("enumerateStatesForLibraryItems:usingBlock:", &C::enumerateStatesForLibraryItems_usingBlock)
        .exposed("performActionForLibraryItem:", &C::performActionForLibraryItem)
        .exposed("exposedPlatformItemKinds", &C::exposedPlatformItemKinds)
        .exposed("p_assetAccountIdentifiersForLibraryAsset:", &C::p_assetAccountIdentifiersForLibraryAsset);
}
