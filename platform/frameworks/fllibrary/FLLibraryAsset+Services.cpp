/*
 * Declares the stored attributes that the library's services keep on an asset, and holds the
 * functions that write them, read them or build queries on them. The end-of-book mark is written
 * through a named update of the library, on the worker context and after earlier updates. The
 * other asset functions work at once in the context of the asset they are given, so the caller
 * must already be where that context may be used. The predicates only describe a match; the caller
 * runs the fetch.
 */
#include "FLLibraryAsset+Services.h"

#include "FLLibrary.h"
#include "FLLibraryAsset.h"

#include "platform/core/OBDate.h"
#include "platform/core/OBURL.h"
#include "platform/persist/OBAttributeDescription.h"
#include "platform/persist/OBCompoundPredicate.h"
#include "platform/persist/OBEntityDescription.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBPredicate.h"

// The two flags given false start as a definite "no". The others start with no value, which
// queries rely on: `localNeedingEpubIDUpdates` finds the books not yet looked up by testing epubID
// for nil, so a default of "" here would hide them all.
void FLLibraryAssetAddServiceAttributes(OBEntityDescription* entity) {
    entity->addAttribute(kFLLibraryAssetIsNewKey, OBBooleanAttributeType, true, OBValue());
    entity->addAttribute(kFLLibraryAssetHighWaterMarkKey, OBDoubleAttributeType, true, OBValue());
    entity->addAttribute(kFLLibraryAssetSeriesNextFlagKey, OBBooleanAttributeType, true, OBValue(false));
    entity->addAttribute(kFLLibraryAssetEpubIDKey, OBStringAttributeType, true, OBValue());
    entity->addAttribute(kFLLibraryAssetLanguageKey, OBStringAttributeType, true, OBValue());
    entity->addAttribute(kFLLibraryAssetPageProgressionDirectionKey, OBStringAttributeType, true, OBValue());
    entity->addAttribute(kFLLibraryAssetCoverWritingModeKey, OBStringAttributeType, true, OBValue());
    entity->addAttribute(kFLLibraryAssetDidRunForYouEndOfBookExperienceKey, OBBooleanAttributeType, true, OBValue(false));
    entity->addAttribute(kFLLibraryAssetCreationDateKey, OBDateAttributeType, true, OBValue());
    entity->addAttribute(kFLLibraryAssetModificationDateKey, OBDateAttributeType, true, OBValue());
}

void FLLibraryUpdateLibraryAssetWithID_didRunForYouEndOfBookExperience(FLLibrary* library, const std::string& assetID, bool ran) {
    if (!library || assetID.empty()) return;
    Weak<FLLibrary> weak(library);
    // The block may wait behind other updates, so it holds the library weakly and looks the book
    // up again by identifier when it runs. If the library is gone or the book has left it by then,
    // nothing is written. No save is needed here, since the named update saves after the block.
    library->performNamed_workerQueueBlock("updateLibraryAssetDidRunForYouEndOfBookExperience", [weak, assetID, ran](OBManagedObjectContext* context) {
        Ref<FLLibrary> self = weak.lock();
        if (Ref<FLLibraryAsset> asset = self ? self->libraryAssetWithAssetID_inManagedObjectContext(assetID, context) : nullptr)
            asset->setValue_forKey(OBValue(ran), kFLLibraryAssetDidRunForYouEndOfBookExperienceKey);
    });
}

void FLLibraryAssetStampNewAsset(FLLibraryAsset* asset) {
    // The clock is read once, so a new asset's two dates are exactly equal.
    const OBValue now(OBDate::now());
    asset->setPrimitiveValue_forKey(now, kFLLibraryAssetCreationDateKey);
    asset->setPrimitiveValue_forKey(now, kFLLibraryAssetModificationDateKey);
}

// The library must not be null. With confinement concurrency the context has no queue of its own,
// so it has to stay with the thread that uses it.
Ref<OBManagedObjectContext> FLLibraryNewManagedObjectContext(FLLibrary* library, std::string name) {
    Ref<OBManagedObjectContext> context = OBManagedObjectContext::makeWithConcurrencyType(OBConfinementConcurrencyType);
    context->setPersistentStoreCoordinator(library->persistentStoreCoordinator());
    // Conflicts are settled property by property: if the store got a new title while this context
    // changed isNew, both changes survive a save. Where both changed the same property, this
    // context's value wins.
    context->setMergePolicy(OBMergeByPropertyObjectTrumpMergePolicyType);
    context->setName(std::move(name));
    return context;
}

Ref<FLLibraryAsset> FLLibraryAssetSeriesParent(FLLibraryAsset* asset) {
    OBManagedObjectContext* context = asset ? asset->managedObjectContext() : nullptr;
    if (!context || !asset->isSeriesItem()) return nullptr;
    Ref<OBFetchRequest> request = OBFetchRequest::fetchRequestWithEntityName(std::string(kFLLibraryAssetEntityName));
    // Books of the series carry the same seriesID as their container, so the predicate also asks
    // for the container content type; without that a sibling book could come back as the parent.
    request->setPredicate(FLLibraryAsset::predicateForContainerWithSeriesIDLibraryAsset(asset->seriesID()));
    request->setFetchLimit(1);
    // The error is not asked for: a failed fetch gives no array and ends as null, just like a
    // series without a container.
    OBValue found = context->executeFetchRequest_error(request.get(), nullptr);
    if (!found.isArray() || found.count() == 0) return nullptr;
    return found[0].objectAs<FLLibraryAsset>();
}

OBDictionary FLLibraryAssetCoverProperties(FLLibraryAsset* asset) {
    if (!asset) return {};
    OBDictionary properties{{"path", asset->path()},
                            {"assetID", asset->assetID()},
                            {"temporaryAssetID", asset->temporaryAssetID()},
                            {"storeID", asset->storeID()}};
    // The four keys above are set whatever their values, but "permlink" is there only when the
    // asset has one, so readers must test for that key.
    if (Ref<OBURL> permlink = asset->permlink()) properties.set("permlink", permlink->absoluteString());
    return properties;
}

std::string FLLibraryAssetShortBookTitle(FLLibraryAsset* asset) {
    const std::string title = asset ? asset->title() : std::string();
    const size_t cut = title.find_first_of(":([");
    // A mark at position 0 would leave an empty title, so "(Un)known" stays whole. This return
    // also keeps `cut - 1` below from wrapping round.
    if (cut == std::string::npos || cut == 0) return title;
    // Drops the spaces before the mark: in "Emma (Annotated)" the bracket is at 5, the last
    // non-space before it at 3, and the result is the first 4 characters, "Emma". If only spaces
    // come before the mark, the full title is returned.
    const size_t end = title.find_last_not_of(' ', cut - 1);
    return end == std::string::npos ? title : title.substr(0, end + 1);
}

namespace FLLibraryServicePredicates {

namespace {
Ref<OBPredicate> both(Ref<OBPredicate> a, Ref<OBPredicate> b) {
    return OBCompoundPredicate::andPredicateWithSubpredicates({std::move(a), std::move(b)});
}
}  // namespace

// The library keeps no mark of old books: every book counts as not old.
Ref<OBPredicate> notMarkedAsOld() { return OBPredicate::predicateWithValue(true); }
// A book whose isNew was never set does not match, just like one set to false.
Ref<OBPredicate> markedAsNew() { return OBPredicate::predicateWithFormat("isNew == %@", true); }
Ref<OBPredicate> highWaterMarkCapable() {
    return OBPredicate::predicateWithFormat("contentType != %@ AND contentType != %@", int(FLAssetContentTypeContainer),
                                            int(FLAssetContentTypeAudiobook));
}
// Only the series state is ruled out; cloud, downloading and importing assets still pass.
Ref<OBPredicate> excludeUnowned() { return OBPredicate::predicateWithFormat("state != %@", int(FLAssetStateSeries)); }
Ref<OBPredicate> nextInSeries() { return OBPredicate::predicateWithFormat("seriesNextFlag == %@", true); }
// Tests for nil and not for "": an empty epubID records that a look-up found none, so those books
// are not picked again.
Ref<OBPredicate> localNeedingEpubIDUpdates() {
    return both(FLLibraryAsset::predicateForLocalLibraryAssets(),
                OBPredicate::predicateWithFormat("epubID == nil AND contentType != %@", int(FLAssetContentTypeAudiobook)));
}
// The list only narrows the match: a listed book that is not local, or was already looked up, is
// left out. An empty list matches nothing.
Ref<OBPredicate> localNeedingEpubIDUpdatesFromAssetIDs(const std::vector<std::string>& assetIDs) {
    return both(localNeedingEpubIDUpdates(), FLLibraryAsset::predicateForAssetIDsTaggedLibraryAssets(assetIDs));
}

}  // namespace FLLibraryServicePredicates
