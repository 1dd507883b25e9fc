#pragma once
// The library's collections as the screens and the backup read them.
// "OnMainQueue" reads use the library's main-queue context.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>
#include <vector>

class FLCollection;
class FLLibrary;
class OBError;
class OBManagedObjectContext;
class OBRegistry;

class FLCollectionProvider : public OBObject {
public:
    static Ref<FLCollectionProvider> makeWithLibrary(FLLibrary* library);

    Ref<FLCollection> allBooksCollection();
    Ref<FLCollection> defaultPDFsCollection();
    Ref<FLCollection> defaultAudioBooksCollection();
    Ref<FLCollection> defaultSamplesCollection();
    Ref<FLCollection> collectionOnMainQueueWithCollectionID_error(const std::string& collectionID, Ref<OBError>* outError);
    std::vector<Ref<FLCollection>> userCollectionsOnMainQueueWithError(Ref<OBError>* outError);
    Ref<FLCollection> collectionBeforeCollection(FLCollection* collection);
    Ref<FLCollection> collectionAfterCollection(FLCollection* collection);
    // The user's collections, deleted ones too (sync needs the deletions), in the backup form.
    OBArray collectionsForBackupAndSyncAsDictionariesWithError(Ref<OBError>* outError);

    static Ref<FLCollection> collectionWithCollectionID_inManagedObjectContext(const std::string& collectionID,
                                                                             OBManagedObjectContext* context);
    static std::vector<Ref<FLCollection>> collectionsMatching(OBManagedObjectContext* context, const std::string& format,
                                                              const OBArray& arguments);
    static void obRegister(OBRegistry&);

private:
    FLCollectionProvider() = default;
    Weak<FLLibrary> _library;
};
