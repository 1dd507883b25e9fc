/*
 * Reads collections out of the library's store for screens, backup and sync. Nearly all reads pass
 * through one fetch helper that fixes the order by sort key and then identifier, and the other
 * methods narrow or pick from its result. Screen reads use the library's main-queue context, while
 * the backup read runs on the worker queue and hands back plain dictionaries. The library is held
 * weakly, so each instance read locks it first and answers null or an empty list once it is gone.
 */
#include "FLCollectionProvider.h"

#include "FLCollection+Screens.h"
#include "FLCollection.h"
#include "FLLibrary.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBPredicate.h"
#include "platform/persist/OBSortDescriptor.h"

OB_REGISTERS(FLCollectionProvider);

// The weak reference means a provider doesn't prolong the library's life.
Ref<FLCollectionProvider> FLCollectionProvider::makeWithLibrary(FLLibrary* library) {
    Ref<FLCollectionProvider> provider = adopt(new FLCollectionProvider());
    provider->_library = Weak<FLLibrary>(library);
    return provider;
}

// An empty format fetches every collection, and a null context gives an empty list. Fetch errors
// aren't passed on: a result that is no array also reads as empty.
std::vector<Ref<FLCollection>> FLCollectionProvider::collectionsMatching(OBManagedObjectContext* context,
                                                                         const std::string& format, const OBArray& arguments) {
    std::vector<Ref<FLCollection>> collections;
    if (!context) return collections;
    auto request = OBFetchRequest::fetchRequestWithEntityName(std::string(kFLCollectionEntityName));
    if (!format.empty()) request->setPredicate(OBPredicate::predicateWithFormat_argumentArray(format, arguments));
    // The identifier breaks ties, so two collections with sort key 3, "a" and "b", come back in
    // that order each time. The before and after lookups depend on this stable order.
    request->setSortDescriptors({OBSortDescriptor::sortDescriptorWithKey_ascending("sortKey", true),
                                 OBSortDescriptor::sortDescriptorWithKey_ascending("collectionID", true)});
    OBValue found = context->executeFetchRequest_error(request.get(), nullptr);
    if (found.isArray())
        for (const OBValue& v : found.array())
            if (auto c = v.objectAs<FLCollection>()) collections.push_back(std::move(c));
    return collections;
}

// An empty identifier is answered without a fetch. If several objects share an identifier, the
// first in sort order is returned.
Ref<FLCollection> FLCollectionProvider::collectionWithCollectionID_inManagedObjectContext(const std::string& collectionID,
                                                                                        OBManagedObjectContext* context) {
    if (collectionID.empty()) return nullptr;
    auto found = collectionsMatching(context, "collectionID == %@", {OBValue(collectionID)});
    return found.empty() ? nullptr : found.front();
}

// Error 1 covers both a missing collection and a library that is gone. Collections marked deleted
// are found too, since the lookup doesn't test deletedFlag; callers that care must check it.
Ref<FLCollection> FLCollectionProvider::collectionOnMainQueueWithCollectionID_error(const std::string& collectionID,
                                                                                  Ref<OBError>* outError) {
    Ref<FLLibrary> library = _library.lock();
    Ref<FLCollection> collection =
        library ? collectionWithCollectionID_inManagedObjectContext(collectionID, library->uiChildContext()) : nullptr;
    if (!collection)
        obSetError(outError, OBError::make("FLCollectionErrorDomain", 1, "No collection " + collectionID));
    return collection;
}

// Null until the built-in collection exists in the main-queue context; the error is dropped, as in
// the three lookups below.
Ref<FLCollection> FLCollectionProvider::allBooksCollection() {
    return collectionOnMainQueueWithCollectionID_error(std::string(kFLCollectionDefaultAll), nullptr);
}
Ref<FLCollection> FLCollectionProvider::defaultPDFsCollection() {
    return collectionOnMainQueueWithCollectionID_error(std::string(kFLCollectionDefaultIDPDFs), nullptr);
}
Ref<FLCollection> FLCollectionProvider::defaultAudioBooksCollection() {
    return collectionOnMainQueueWithCollectionID_error(std::string(kFLCollectionDefaultIDAudioBooks), nullptr);
}
Ref<FLCollection> FLCollectionProvider::defaultSamplesCollection() {
    return collectionOnMainQueueWithCollectionID_error(std::string(kFLCollectionDefaultIDSamples), nullptr);
}

// The error argument is never written, so an empty list means either no user collections or no
// library.
std::vector<Ref<FLCollection>> FLCollectionProvider::userCollectionsOnMainQueueWithError(Ref<OBError>*) {
    Ref<FLLibrary> library = _library.lock();
    std::vector<Ref<FLCollection>> all = library ? collectionsMatching(library->uiChildContext(), "deletedFlag == %@", {false})
                                                 : std::vector<Ref<FLCollection>>();
    // The fetch has already left out deleted collections; built-in and series ones are removed
    // here by asking each object.
    std::erase_if(all, [](const Ref<FLCollection>& c) { return c->isDefaultCollection() || c->isSeriesCollection(); });
    return all;
}

// Neighbours are taken among user collections only. In A, B, C the one before B is A; A has none,
// so the search starts at index 1. A null, built-in, series or deleted collection gives null.
Ref<FLCollection> FLCollectionProvider::collectionBeforeCollection(FLCollection* collection) {
    auto list = userCollectionsOnMainQueueWithError(nullptr);
    for (size_t i = 1; collection && i < list.size(); ++i)
        if (list[i]->isEqualToCollection(collection)) return list[i - 1];
    return nullptr;
}

Ref<FLCollection> FLCollectionProvider::collectionAfterCollection(FLCollection* collection) {
    auto list = userCollectionsOnMainQueueWithError(nullptr);
    // Written as i + 1 < size because size - 1 would wrap around on an empty list.
    for (size_t i = 0; collection && i + 1 < list.size(); ++i)
        if (list[i]->isEqualToCollection(collection)) return list[i + 1];
    return nullptr;
}

// Unlike the user list, this doesn't filter on deletedFlag, so deletions reach sync.
OBArray FLCollectionProvider::collectionsForBackupAndSyncAsDictionariesWithError(Ref<OBError>* outError) {
    Ref<FLLibrary> library = _library.lock();
    if (!library) {
        obSetError(outError, OBError::make("FLCollectionErrorDomain", 2, "No library"));
        return {};
    }
    OBArray dictionaries;
    // The wait matters: the block fills a local by reference, which must be complete before it is
    // returned. Objects are turned into dictionaries inside the block, so no managed object leaves
    // the worker's context.
    library->performBlockOnWorkerQueueAndWait([&](OBManagedObjectContext* context) {
        for (auto& c : collectionsMatching(context, "isSeriesCollection == %@", {false}))
            if (!c->isDefaultCollection()) dictionaries.push_back(c->dictionaryRepresentation());
    });
    return dictionaries;
}

void FLCollectionProvider::obRegister(OBRegistry& r) {
    r.def<FLCollectionProvider, OBObject>("FLCollectionProvider")
        .exposed("allBooksCollection", &FLCollectionProvider::allBooksCollection)
        .function("prefixCollections", &flcollectionscreens::sendPrefixCollections);
}
