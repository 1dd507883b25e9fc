/*
 * Compares two stores in memory and writes back only the dates that have to move. A reset hands
 * the pass to a background block, which opens one context for the library and one for the
 * annotations, reads the library rows first and uses their IDs to narrow the annotation query. The
 * comparison is static and works on plain dictionaries; asset objects are loaded only for the
 * books that end up in the update map. One library context serves the fetch, the edits and the
 * final save.
 */
#include "FLLibraryAssetModificationDateManager.h"

#include "platform/core/OBDate.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset+Services.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBPredicate.h"

OB_REGISTERS(FLLibraryAssetModificationDateManager);

namespace {

// Expects a value that holds a date; each caller tests isDate() first and relies on short-circuit
// evaluation to get here only then.
double seconds(const OBValue& date) { return date.date().timeIntervalSince1970(); }

// Set only when different, so an unchanged book is not saved again.
void moveTo(FLLibraryAsset* asset, const OBDate& date) {
    const OBValue value(date);
    // The null test comes first and makes a null asset a no-op, so the result of the series parent
    // lookup can be passed in without a branch at the call.
    if (asset && asset->valueForKey(kFLLibraryAssetModificationDateKey) != value)
        asset->setValue_forKey(value, kFLLibraryAssetModificationDateKey);
}

}  // namespace

Ref<FLLibraryAssetModificationDateManager> FLLibraryAssetModificationDateManager::initWithLibrary_annotationProvider(
    FLLibrary* library, DXAnnotationProvider* provider) {
    Ref<FLLibraryAssetModificationDateManager> manager = adopt(new FLLibraryAssetModificationDateManager());
    manager->_library = Ref<FLLibrary>(library);
    manager->_annotationProvider = Ref<DXAnnotationProvider>(provider);
    return manager;
}

void FLLibraryAssetModificationDateManager::resetModificationDateForAssetIDs_completion(
    std::optional<std::vector<std::string>> assetIDs, Completion completion) {
    // An absent list and an empty one are opposites, every book against none, so the empty case
    // must leave before the fetch. The block then runs on the caller's thread before this method
    // returns, and callers have to cope with either timing.
    if (assetIDs && assetIDs->empty()) {
        if (completion) completion();
        return;
    }
    // The strong reference keeps the manager, and with it the library and the provider, alive
    // until the pass ends, even if the caller drops its own. The list and the completion are
    // captured by copy because the parameters are gone when the block runs.
    Ref<FLLibraryAssetModificationDateManager> self(this);
    obDispatchAsync(obDispatchGetGlobalQueue(OBDispatchQueuePriorityLow), [self, assetIDs, completion] {
        Ref<OBManagedObjectContext> context = FLLibraryNewManagedObjectContext(self->_library.get(), "FLLibraryAssetModificationDateManager");
        Ref<OBManagedObjectContext> annotations = self->_annotationProvider->newManagedObjectContext();
        const LibraryRows rows = self->libraryAssetForAssetIDs_inManagedObjectContext(assetIDs, context.get());
        // The annotation query uses the IDs that were found, not those requested: without a list
        // there would be nothing to pass, and requested IDs that have no library row drop out
        // here.
        std::vector<std::string> found;
        for (const auto& [id, row] : rows) found.push_back(id);
        const OBArray changes = self->annotationsForAssetIDs_inManagedObjectContext(found, annotations.get());
        const Updates updates = updatesFromLibraryAssets_annotations(rows, changes);
        if (!updates.empty()) self->consumeUpdates_inManagedObjectContext(updates, context.get());
        // Runs after the save and gets no result, so it signals the end of the pass, not that a
        // date changed.
        if (completion) completion();
    });
}

FLLibraryAssetModificationDateManager::LibraryRows FLLibraryAssetModificationDateManager::libraryAssetForAssetIDs_inManagedObjectContext(
    const std::optional<std::vector<std::string>>& assetIDs, OBManagedObjectContext* context) {
    Ref<OBFetchRequest> request = OBFetchRequest::fetchRequestWithEntityName(std::string(kFLLibraryAssetEntityName));
    if (assetIDs) request->setPredicate(FLLibraryAsset::predicateForAssetIDsTaggedLibraryAssets(*assetIDs));
    // Dictionary rows carry just the three properties the comparison needs, without loading asset
    // objects.
    request->setResultType(OBDictionaryResultType);
    request->setPropertiesToFetch({"assetID", kFLLibraryAssetModificationDateKey, kFLLibraryAssetCreationDateKey});
    LibraryRows rows;
    OBValue found = context->executeFetchRequest_error(request.get(), nullptr);
    // Any result other than an array leaves the map empty, and the pass then ends without a write.
    // Rows whose ID is missing, empty or not a string are skipped.
    if (found.isArray())
        for (const OBValue& row : found.array())
            if (row["assetID"].isString() && !row["assetID"].string().empty()) rows[row["assetID"].string()] = row.dictionary();
    return rows;
}

OBArray FLLibraryAssetModificationDateManager::annotationsForAssetIDs_inManagedObjectContext(const std::vector<std::string>& assetIDs,
                                                                                          OBManagedObjectContext* context) {
    // With no books found, the annotation store is not queried at all.
    return assetIDs.empty() ? OBArray() : DXAnnotation::annotationsForAssetIDs_inManagedObjectContext(assetIDs, context);
}

FLLibraryAssetModificationDateManager::Updates FLLibraryAssetModificationDateManager::updatesFromLibraryAssets_annotations(
    const LibraryRows& assets, const OBArray& annotations) {
    Updates updates;
    const std::string newestKey(DXAnnotation::maxModificationDateColumnName());
    for (const OBValue& row : annotations) {
        const OBValue id = row["annotationAssetID"], newest = row[newestKey];
        if (!id.isString() || !newest.isDate()) continue;
        auto asset = assets.find(id.string());
        if (asset == assets.end()) continue;
        // These literals have to equal the key constants named in the fetch, because the row is
        // keyed by property name.
        const OBValue modified = asset->second["modificationDate"], created = asset->second["creationDate"];
        // Equal dates mean the book was not touched after it was added. With both on 10 March and
        // a newest annotation of 1 March, the book moves back to 1 March; had it been created in
        // February, it would keep 10 March.
        const bool neverModified = modified.isDate() && created.isDate() && seconds(modified) == seconds(created);
        // The order matters: a missing date is accepted before seconds() would read it. The
        // comparison is strict, so a modified book whose date already equals the newest annotation
        // gets no entry.
        if (!modified.isDate() || seconds(modified) < seconds(newest) || neverModified) updates[id.string()] = newest.date();
    }
    return updates;
}

void FLLibraryAssetModificationDateManager::consumeUpdates_inManagedObjectContext(const Updates& updates,
                                                                                OBManagedObjectContext* context) {
    std::vector<std::string> ids;
    for (const auto& [id, date] : updates) ids.push_back(id);
    for (const Ref<FLLibraryAsset>& asset : _library->libraryAssetsWithAssetIDsContainedInList_inManagedObjectContext(ids, context)) {
        // Looked up again by ID because the order of the returned assets need not match the list;
        // an asset that is no longer valid is passed over.
        auto update = updates.find(asset->assetID());
        if (!asset->isValid() || update == updates.end()) continue;
        moveTo(asset.get(), update->second);
        moveTo(FLLibraryAssetSeriesParent(asset.get()).get(), update->second);
    }
    // One save after the loop writes the books and their series containers together.
    _library->saveManagedObjectContext(context);
}

void FLLibraryAssetModificationDateManager::obRegister(OBRegistry& r) {
    r.def<FLLibraryAssetModificationDateManager, OBObject>("FLLibraryAssetModificationDateManager");
}
