/*
 * Finds audiobooks by joining predicates into one fetch on the library asset entity, in whatever
 * context the caller passes. The collection look-up is built on the general one: it turns the
 * collection's asset IDs into an extra predicate, fetches without a sort, then puts the results
 * back into the collection's order by ID.
 */
#include "platform/frameworks/fllibrary/FLLibrary+Audiobooks.h"

#include "platform/core/OBError.h"
#include "platform/frameworks/fllibrary/FLAsset.h"
#include "platform/frameworks/fllibrary/FLCollection.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset+Services.h"
#include "platform/persist/OBCompoundPredicate.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBPredicate.h"
#include "platform/persist/OBSortDescriptor.h"

#include <map>

Ref<OBPredicate> predicateForAudiobooks() { return OBPredicate::predicateWithFormat("contentType == %@", int(FLAssetContentTypeAudiobook)); }

Ref<OBPredicate> predicateForLibraryAssetsMarkedAsNew() { return FLLibraryServicePredicates::markedAsNew(); }

std::vector<Ref<FLLibraryAsset>> localAudioBooksMatching_sortedBy_context_error(const Ref<OBPredicate>& also,
                                                                               std::vector<Ref<OBSortDescriptor>> sort,
                                                                               OBManagedObjectContext* context, Ref<OBError>* error) {
    // Without a context the result is empty and *error is left untouched, so the caller sees no
    // failure.
    if (!context) return {};
    auto request = OBFetchRequest::fetchRequestWithEntityName(std::string(kFLLibraryAssetEntityName));
    std::vector<Ref<OBPredicate>> predicates = {predicateForAudiobooks(), FLLibraryAsset::predicateForLocalLibraryAssets()};
    if (also) predicates.push_back(also);
    request->setPredicate(OBCompoundPredicate::andPredicateWithSubpredicates(std::move(predicates)));
    request->setSortDescriptors(std::move(sort));
    request->setIncludesPendingChanges(true);
    request->setReturnsObjectsAsFaults(false);
    // A local error is used so that a failure is noticed even when the caller passes no error
    // pointer.
    Ref<OBError> failure;
    OBValue found = context->executeFetchRequest_error(request.get(), &failure);
    if (failure) {
        if (error) *error = failure;
        return {};
    }
    std::vector<Ref<FLLibraryAsset>> books;
    if (found.isArray())
        for (const OBValue& v : found.array())
            if (auto asset = v.objectAs<FLLibraryAsset>()) books.push_back(std::move(asset));
    return books;
}

std::vector<Ref<FLLibraryAsset>> audioBooksInCollection_context_error(FLCollection* collection, OBManagedObjectContext* context,
                                                                       Ref<OBError>* error) {
    if (!collection || !context) return {};
    const std::vector<std::string> ids = collection->assetIDs();
    // An empty collection ends here, without a fetch and without an error.
    if (ids.empty()) return {};
    Ref<OBError> failure;
    std::vector<Ref<FLLibraryAsset>> found =
        localAudioBooksMatching_sortedBy_context_error(FLLibraryAsset::predicateForAssetIDsTaggedLibraryAssets(ids), {}, context, &failure);
    if (failure) {
        if (error) *error = failure;
        return {};
    }
    std::map<std::string, Ref<FLLibraryAsset>> byID;
    // std::move is just a cast here, so assetID() is still read from a live asset. emplace keeps
    // the first asset when two share an ID.
    for (Ref<FLLibraryAsset>& asset : found) byID.emplace(asset->assetID(), std::move(asset));
    std::vector<Ref<FLLibraryAsset>> books;
    // Taking the asset out leaves null in the map, so an ID listed twice gives its book once. With
    // IDs A, B, A and just A found, the result is A alone: B is skipped and the second A meets the
    // null.
    for (const std::string& id : ids)
        if (auto it = byID.find(id); it != byID.end() && it->second) books.push_back(std::exchange(it->second, nullptr));
    return books;
}
