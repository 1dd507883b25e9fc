#pragma once
// Changes to the library's collections: the built-in ones made and kept
// single, the user's created, filled, reordered and deleted, and collections
// from a backup or the cloud taken in. Collections from outside are checked
// field by field: an entry or value of the wrong kind is skipped, never
// trusted.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <string>
#include <vector>

class FLCollection;
class FLLibrary;
class OBError;
class OBManagedObjectContext;
class OBRegistry;

class FLCollectionController : public OBObject {
public:
    static Ref<FLCollectionController> makeWithLibrary(FLLibrary* library);

    bool setupDefaultCollectionsInContext_error(OBManagedObjectContext* context, Ref<OBError>* outError);
    bool updateExistingCollectionsInContext_error(OBManagedObjectContext* context, Ref<OBError>* outError);
    // Takes collections in the backup form; a newer stored one ("lastModification") stays. Answers how many were taken.
    size_t importCollections_inManagedObjectContext(const OBValue& collections, OBManagedObjectContext* context);
    // The same on the worker's queue, waiting.
    size_t mergeUserCollectionsAsDictionaries(const OBValue& collections);
    Ref<FLCollection> mutableCollectionWithCollectionID_inManagedObjectContext_error(const std::string& collectionID,
                                                                                   OBManagedObjectContext* context,
                                                                                   Ref<OBError>* outError);
    // A new user collection (a new identifier when none is given); answers its identifier.
    std::string insertNewCollectionWithCollectionID_title(const std::string& collectionID, const std::string& title);
    void addAssetIDs_toCollectionID(const std::vector<std::string>& assetIDs, const std::string& collectionID);
    void moveAssetIDs_fromCollectionID_toCollectionID_completion(const std::vector<std::string>& assetIDs,
                                                                 const std::string& from, const std::string& to,
                                                                 std::function<void()> completion);
    // The books leave every collection of the user's (they stay in the default ones, which hold books by
    // kind), in one save; the completion hears whether it was made.
    void moveAssetsToDefaultCollections_completion(const std::vector<std::string>& assetIDs,
                                                   std::function<void(bool, Ref<OBError>)> completion);
    // Marked deleted (sync carries the deletion), its books kept in the library.
    void deleteCollectionWithCollectionID(const std::string& collectionID);
    void resetCollections();

    static void obRegister(OBRegistry&);

private:
    FLCollectionController() = default;
    void change(std::function<void(OBManagedObjectContext*)> body);
    Weak<FLLibrary> _library;
};
