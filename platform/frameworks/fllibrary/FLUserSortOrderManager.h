#pragma once
// The user's own order of the books: a sort key per library asset, which the
// table data sources sort by first.

#include "platform/core/OBObject.h"

#include <string>
#include <vector>

class FLLibrary;
class FLLibraryAsset;
class OBRegistry;

class FLUserSortOrderManager : public OBObject {
public:
    // "saveSortedBooksArray:inLibrary:": the books in this order get keys 1, 2, …; others keep theirs.
    static void saveSortedBooksArray_inLibrary(const std::vector<Ref<FLLibraryAsset>>& books, FLLibrary* library);
    static void saveSortedAssetIDs_inLibrary(const std::vector<std::string>& assetIDs, FLLibrary* library);
    static void obRegister(OBRegistry&);
};
