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

#include <map>

Ref<OBPredicate> predicateForAudiobooks() { return OBPredicate::predicateWithFormat("contentType == %@", int(FLAssetContentTypeAudiobook)); }

Ref<OBPredicate> predicateForLibraryAssetsMarkedAsNew() { return FLLibraryServicePredicates::markedAsNew(); }

std::vector<Ref<FLLibraryAsset>> audioBooksInCollection_context_error(FLCollection* collection, OBManagedObjectContext* context,
                                                                       Ref<OBError>* error) {
    if (!collection || !context) return {};
    const std::vector<std::string> ids = collection->assetIDs();
    if (ids.empty()) return {};
    auto request = OBFetchRequest::fetchRequestWithEntityName(std::string(kFLLibraryAssetEntityName));
    request->setPredicate(OBCompoundPredicate::andPredicateWithSubpredicates(
        {predicateForAudiobooks(), FLLibraryAsset::predicateForLocalLibraryAssets(),
         FLLibraryAsset::predicateForAssetIDsTaggedLibraryAssets(ids)}));
    request->setReturnsObjectsAsFaults(false);
    Ref<OBError> failure;
    OBValue found = context->executeFetchRequest_error(request.get(), &failure);
    if (failure) {
        if (error) *error = failure;
        return {};
    }
    std::map<std::string, Ref<FLLibraryAsset>> byID;
    if (found.isArray())
        for (const OBValue& v : found.array())
            if (auto asset = v.objectAs<FLLibraryAsset>()) byID.emplace(asset->assetID(), asset);
    std::vector<Ref<FLLibraryAsset>> books;
    for (const std::string& id : ids)
        if (auto it = byID.find(id); it != byID.end()) books.push_back(std::exchange(it->second, nullptr));
    std::erase(books, nullptr);
    return books;
}
