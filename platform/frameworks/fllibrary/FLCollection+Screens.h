#pragma once
// What the collections screens ask of the library beyond the provider's and the controller's own
// operations: the built-in collections listed first, which books a collection can take, the user's
// order of collections, the books a collection holds, and renames. Names come from the user or from
// other devices, so what is shown or stored is bounded text.

#include "platform/core/OBObject.h"
#include "platform/core/OBSel.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class FLCollection;
class FLCollectionProvider;
class FLLibrary;
class FLLibraryAsset;
class OBManagedObjectContext;
class OBRegistry;

// A collection's name as shown and stored: at most this many characters.
inline constexpr size_t kFLCollectionTitleMaximumCharacters = 1024;

// "prefixCollections": the built-in collections (all books, books, PDFs, audiobooks, samples) in their
// order, from the library's main-queue context.
std::vector<Ref<FLCollection>> FLCollectionProviderPrefixCollections(FLCollectionProvider* provider);
// "canAcceptContentTypes:": whether books of all these content types may be moved into the collection. A
// user collection takes any book; all books, samples and a series take none; PDFs and audiobooks only
// their own kind; books every kind but those two and series containers. No types: any collection.
bool FLCollectionCanAcceptContentTypes(FLCollection* collection, const std::set<int16_t>& contentTypes);
// "saveSortedCollectionsArray:inLibrary:": the user's collections in this order after the built-in ones,
// in one save; built-in and series collections in the list are passed over.
void FLUserSortOrderSaveSortedCollectionsArray_inLibrary(const std::vector<Ref<FLCollection>>& collections, FLLibrary* library);
// "libraryAssetsInCollectionID:context:": the shown books a collection holds, in the context.
std::vector<Ref<FLLibraryAsset>> FLLibraryAssetsInCollectionID_context(FLLibrary* library, const std::string& collectionID,
                                                                       OBManagedObjectContext* context);
// A user collection takes the title (bounded text; an empty one changes nothing) and a new modification
// time, in one save. False when the library has no such user collection or nothing changed.
bool FLLibraryRenameCollection(FLLibrary* library, const std::string& collectionID, const std::string& title);
// The name as text: control characters become spaces, bytes that are not UTF-8 are dropped, at most
// kFLCollectionTitleMaximumCharacters characters.
std::string FLCollectionBoundedTitle(const std::string& title);

// The runtime forms of the first three and of the order (the classes register them in their own blocks).
namespace flcollectionscreens {
std::vector<Ref<FLCollection>> sendPrefixCollections(OBObject* provider, OBSel);
bool sendCanAcceptContentTypes(OBObject* collection, OBSel, const std::set<int16_t>& contentTypes);
std::vector<Ref<FLLibraryAsset>> sendLibraryAssetsInCollectionID_context(OBObject* library, OBSel, const std::string& collectionID,
                                                                         OBManagedObjectContext* context);
}  // namespace flcollectionscreens
