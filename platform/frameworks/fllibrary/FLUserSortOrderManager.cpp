/*
 * Turns an ordered list of books into numeric sort keys on the library's assets: books are reduced
 * to asset identifiers, and a block on the library's worker queue writes the keys.
 */
#include "FLUserSortOrderManager.h"

#include "FLCollection+Screens.h"
#include "FLCollection.h"
#include "FLLibrary.h"
#include "FLLibraryAsset.h"

#include "platform/core/OBRuntime.h"

#include <unordered_map>

OB_REGISTERS(FLUserSortOrderManager);

void FLUserSortOrderManager::saveSortedBooksArray_inLibrary(const std::vector<Ref<FLLibraryAsset>>& books, FLLibrary* library) {
    std::vector<std::string> ids;
    for (const auto& book : books)
        if (book) ids.push_back(book->assetID());
    saveSortedAssetIDs_inLibrary(ids, library);
}

void FLUserSortOrderManager::saveSortedAssetIDs_inLibrary(const std::vector<std::string>& assetIDs, FLLibrary* library) {
    // An empty list leaves existing keys alone and signals no change.
    if (!library || assetIDs.empty()) return;
    // Held weakly, so the block does not keep the library alive; if it is gone, nothing is
    // written.
    Weak<FLLibrary> weak(library);
    library->performNamed_workerQueueBlock("userSortOrder", [weak, assetIDs](OBManagedObjectContext* context) {
        Ref<FLLibrary> self = weak.lock();
        if (!self) return;
        std::unordered_map<std::string, int64_t> order;
        // emplace keeps the first position of a repeated identifier: A, B, A gives A key 1 and B
        // key 2.
        for (size_t i = 0; i < assetIDs.size(); ++i) order.emplace(assetIDs[i], int64_t(i) + 1);
        for (auto& asset : self->libraryAssetsWithAssetIDsContainedInList_inManagedObjectContext(assetIDs, context))
            asset->setValue_forKey(order[asset->assetID()], "sortKey");
    });
    library->significantCollectionChange();
}

void FLUserSortOrderManager::obRegister(OBRegistry& r) {
    r.def<FLUserSortOrderManager, OBObject>("FLUserSortOrderManager")
        .classMethod("saveSortedBooksArray:inLibrary:", &FLUserSortOrderManager::saveSortedBooksArray_inLibrary)
        .classMethod("saveSortedCollectionsArray:inLibrary:", &FLUserSortOrderSaveSortedCollectionsArray_inLibrary);
}
