/*
 * Finds store assets that lack a flag, asks a publishing service about them and writes the answers
 * through the same context that found them. A pass has two steps on one private queue: the first
 * fetches candidates, drops the store IDs already asked for and sends the request; the second,
 * queued from the service's completion, sets the flags and saves. The set of asked IDs is shared
 * between passes and is touched only on that queue. An atomic counter follows each pass from its
 * start to whichever exit it takes.
 */
#include "FLLibraryAssetPostProcessor.h"

#include "platform/core/OBError.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset+Services.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/vxcommoncore/DXUserPublishing.h"
#include "platform/persist/OBCompoundPredicate.h"
#include "platform/persist/OBManagedObjectContext.h"

#include <map>
#include <memory>
#include <optional>

OB_REGISTERS(FLLibraryAssetPostProcessor);

namespace {

constexpr size_t kSaveEvery = 10;
using Profiles = DXUserPublishing::Profiles;

}  // namespace

Ref<FLLibraryAssetPostProcessor> FLLibraryAssetPostProcessor::initWithLibrary(FLLibrary* library) {
    return initWithLibrary_userPublishing(library, DXUserPublishing::sharedInstance());
}

Ref<FLLibraryAssetPostProcessor> FLLibraryAssetPostProcessor::initWithLibrary_userPublishing(FLLibrary* library,
                                                                                           DXUserPublishing* publishing) {
    Ref<FLLibraryAssetPostProcessor> p = adopt(new FLLibraryAssetPostProcessor());
    p->_library = Ref<FLLibrary>(library);
    p->_publishing = Ref<DXUserPublishing>(publishing);
    p->_queue = obDispatchQueueCreate("com.orivane.FLLibraryAssetCoverLoader");
    // The block holds the object weakly, so the registration does not keep it alive and the
    // destructor can run and remove the observer. Locking gives a strong reference for the length
    // of one call.
    Weak<FLLibraryAssetPostProcessor> weak(p.get());
    p->_observer = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        FLLibraryOwnershipDidChangeNotification, library, nullptr, [weak](OBNotification* note) {
            if (Ref<FLLibraryAssetPostProcessor> self = weak.lock()) self->ownershipDidChange(note);
        });
    return p;
}

FLLibraryAssetPostProcessor::~FLLibraryAssetPostProcessor() {
    if (_observer) OBNotificationCenter::defaultCenter()->removeObserver(_observer.get());
}

std::set<std::string> FLLibraryAssetPostProcessor::qDownloadingStoreIDs() const {
    std::set<std::string> copy;
    // Copies the set on the queue that owns it, so the caller can read the result freely. Calling
    // this from a block already running on that queue would deadlock.
    obDispatchSync(_queue.get(), [&] { copy = _qDownloadingStoreIDs; });
    return copy;
}

void FLLibraryAssetPostProcessor::performPostProcessing() { _postProcess(); }

void FLLibraryAssetPostProcessor::ownershipDidChange(OBNotification* notification) {
    const OBValue changes = notification ? notification->userInfo()[std::string(FLLibraryOwnershipAssetsKey)] : OBValue();
    if (!changes.isArray()) return;
    for (const OBValue& change : changes.array())
        if (change.isDictionary() && !change.dictionary().contains(FLLibraryOwnershipOldDatasourceKey)) {
            // A pass looks at the whole library, so the first new entry is enough: three books
            // added in one notification start one pass, not three.
            _postProcess();
            return;
        }
}

std::vector<Ref<FLLibraryAsset>> FLLibraryAssetPostProcessor::_libraryAssetsForPostProcessingInManagedObjectContext(
    OBManagedObjectContext* context) {
    // Both conditions must hold. A book whose flag has been saved no longer matches, so later
    // passes leave it out.
    return _library->libraryAssetsMatchingPredicate_inManagedObjectContext(
        OBCompoundPredicate::andPredicateWithSubpredicates({FLLibraryAsset::predicateForLibraryAssetsMissingExplicitContentFlag(),
                                                            FLLibraryAsset::predicateForDownloadableStoreLibraryAssets()}),
        context);
}

void FLLibraryAssetPostProcessor::_postProcess() {
    // Counted before the dispatch, so the counter does not read zero while the block is still
    // waiting in the queue. Every path below has to subtract exactly once.
    _pending.fetch_add(1);
    Ref<FLLibraryAssetPostProcessor> self(this);
    obDispatchAsync(_queue.get(), [self] {
        Ref<OBManagedObjectContext> context = FLLibraryNewManagedObjectContext(self->_library.get(), "FLLibraryAssetPostProcessor");
        std::map<std::string, Ref<FLLibraryAsset>> byStoreID;
        std::set<std::string> wanted;
        for (const Ref<FLLibraryAsset>& asset : self->_libraryAssetsForPostProcessingInManagedObjectContext(context.get()))
            if (!asset->storeID().empty() && asset->isValid()) {
                wanted.insert(asset->storeID());
                byStoreID[asset->storeID()] = asset;
            }
        // IDs are dropped and then recorded before the request goes out, so a pass that starts
        // while the answer is pending does not ask again. With candidates A, B, C and A already
        // asked for, B and C are requested and the set becomes A, B, C.
        for (const std::string& asked : self->_qDownloadingStoreIDs) wanted.erase(asked);
        self->_qDownloadingStoreIDs.insert(wanted.begin(), wanted.end());
        // Nothing is sent in this case, so the second step will not run and the count must be
        // lowered here.
        if (wanted.empty() || !self->_publishing) {
            self->_pending.fetch_sub(1);
            return;
        }
        // The context is captured along with the assets because they belong to it and are edited
        // only when the answer arrives.
        self->_publishing->productProfilesForStoreIDs_completion({wanted.begin(), wanted.end()}, [self, context, byStoreID](std::optional<Profiles> profiles) {
            // Back to the private queue, whichever thread the service answers on, since the set
            // and the assets are used there.
            obDispatchAsync(self->_queue.get(), [self, context, byStoreID, profiles] {
                // No value means the request failed; an empty result is an answer, so its IDs stay
                // in the set and are not requested again.
                if (!profiles) {
                    // The next pass asks again for every book.
                    self->_qDownloadingStoreIDs.clear();
                } else if (!profiles->empty()) {
                    size_t handled = 0;
                    for (const auto& [storeID, profile] : *profiles) {
                        auto asset = byStoreID.find(storeID);
                        if (asset != byStoreID.end()) {
                            const OBValue flag(profile->isExplicit());
                            // Written only when different, so an unchanged asset is not marked for
                            // saving.
                            if (asset->second->valueForKey("isExplicit") != flag) asset->second->setValue_forKey(flag, "isExplicit");
                        }
                        // Profiles without a matching asset count too. With 25 profiles, saves
                        // happen after 10 and 20, and the one below the loop covers the last 5.
                        if (++handled % kSaveEvery == 0) self->_library->saveManagedObjectContext(context.get());
                    }
                    self->_library->saveManagedObjectContext(context.get());
                }
                // Reached after a failed, an empty and a filled answer alike, and after the last
                // save, so a count of zero means the flags have been handed to the store.
                self->_pending.fetch_sub(1);
            });
        });
    });
}

void FLLibraryAssetPostProcessor::obRegister(OBRegistry& r) {
    r.def<FLLibraryAssetPostProcessor, OBObject>("FLLibraryAssetPostProcessor")
        .exposed("performPostProcessing", &FLLibraryAssetPostProcessor::performPostProcessing)
        .exposed("ownershipDidChange:", &FLLibraryAssetPostProcessor::ownershipDidChange);
}
