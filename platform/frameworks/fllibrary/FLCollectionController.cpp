/*
 * Makes the changes to the library's collections: creating, filling, emptying, deleting, merging
 * and resetting them. Most operations hand a block to one helper, which runs it on the library's
 * worker queue, waits, and then announces the change. The functions that take a context themselves
 * do neither, so they can be used inside such a block. User collections carry a modification time
 * that edits renew and merges compare, and member lists are cleaned of duplicates when books are
 * added or merged in.
 */
#include "FLCollectionController.h"

#include "FLCollection+Screens.h"
#include "FLCollection.h"
#include "FLCollectionProvider.h"
#include "FLLibrary.h"

#include "platform/core/OBDate.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUUID.h"
#include "platform/persist/OBManagedObjectContext.h"

#include <set>

OB_REGISTERS(FLCollectionController);

namespace {

struct DefaultCollection {
    std::string_view collectionID;
    const char* title;
};

// The order matters: the position becomes the sort key, 0 to 4, and the user's saved order starts
// at 5. An entry put in here would also need that start moved.
constexpr DefaultCollection kDefaults[] = {{kFLCollectionDefaultAll, "All Books"},
                                           {kFLCollectionDefaultIDBooks, "Books"},
                                           {kFLCollectionDefaultIDPDFs, "PDFs"},
                                           {kFLCollectionDefaultIDAudioBooks, "Audiobooks"},
                                           {kFLCollectionDefaultIDSamples, "Samples"}};

// Identifiers and titles reach screens, file names and the cloud: bounded.
constexpr size_t kMaximumTextLength = 4096;
constexpr size_t kMaximumAssetIDs = 100000;

// Keeps the first occurrence of each string, in order: a, b, a and an empty one give a, b.
// Overlong strings are dropped rather than cut, since a shortened identifier would name something
// else. Anything but an array gives an empty list.
std::vector<std::string> uniqueStrings(const OBValue& list) {
    std::vector<std::string> ids;
    std::set<std::string> seen;
    if (!list.isArray()) return ids;
    for (const OBValue& v : list.array())
        if (v.isString() && !v.string().empty() && v.string().size() <= kMaximumTextLength && seen.insert(v.string()).second &&
            ids.size() < kMaximumAssetIDs)
            ids.push_back(v.string());
    return ids;
}

}  // namespace

Ref<FLCollectionController> FLCollectionController::makeWithLibrary(FLLibrary* library) {
    Ref<FLCollectionController> controller = adopt(new FLCollectionController());
    // Held weakly, so the controller does not keep the library alive; each use has to lock it
    // first.
    controller->_library = Weak<FLLibrary>(library);
    return controller;
}

// Does nothing when the library is gone, and the caller isn't told. Because it waits for the
// block, blocks may capture the caller's locals by reference and results can be read as soon as it
// returns. The announcement follows even if the block changed nothing.
void FLCollectionController::change(std::function<void(OBManagedObjectContext*)> body) {
    Ref<FLLibrary> library = _library.lock();
    if (!library) return;
    library->performBlockOnWorkerQueueAndWait(body);
    library->significantCollectionChange();
}

// Can be run again on a filled store: it adds what is missing, removes surplus copies, and
// restores the sort key and the deleted flag. The title is set only on a newly inserted
// collection.
bool FLCollectionController::setupDefaultCollectionsInContext_error(OBManagedObjectContext* context, Ref<OBError>*) {
    int64_t sortKey = 0;
    for (const DefaultCollection& d : kDefaults) {
        auto found = FLCollectionProvider::collectionsMatching(context, "collectionID == %@", {OBValue(d.collectionID)});
        // One of each: copies made by earlier merges go.
        for (size_t i = 1; i < found.size(); ++i) context->deleteObject(found[i].get());
        Ref<FLCollection> collection = found.empty() ? OBManagedObject::insertNewObjectInContext<FLCollection>(context) : found[0];
        if (found.empty()) {
            collection->setValue_forKey(std::string(d.collectionID), "collectionID");
            collection->setTitle(d.title);
        }
        collection->setValue_forKey(sortKey++, "sortKey");
        collection->setValue_forKey(false, "deletedFlag");
    }
    return true;
}

bool FLCollectionController::updateExistingCollectionsInContext_error(OBManagedObjectContext* context, Ref<OBError>*) {
    for (auto& collection : FLCollectionProvider::collectionsMatching(context, "", {})) {
        const std::vector<std::string> ids = collection->assetIDs();
        const std::vector<std::string> unique = uniqueStrings(OBValue(OBArray(ids.begin(), ids.end())));
        // Cleaning can only drop entries, so equal sizes mean an unchanged list, and collections
        // without duplicates are not written.
        if (unique.size() != ids.size()) collection->setAssetIDs(unique);
    }
    return true;
}

// Takes entries in the form dictionaryRepresentation produces and returns how many were applied.
// Each value is checked for its type because the data may come from another device; a bad field is
// ignored while the rest of the entry still counts.
size_t FLCollectionController::importCollections_inManagedObjectContext(const OBValue& collections,
                                                                        OBManagedObjectContext* context) {
    if (!collections.isArray() || !context) return 0;
    size_t taken = 0;
    for (const OBValue& entry : collections.array()) {
        if (!entry.isDictionary()) continue;
        const OBValue& id = entry["collectionID"];
        // Built-in and series identifiers are refused, so a merge can neither rename nor delete
        // those collections.
        if (!id.isString() || id.string().empty() || id.string().size() > kMaximumTextLength ||
            FLCollection::isDefaultCollectionID(id.string()) || FLCollection::isSeriesCollectionID(id.string()))
            continue;
        Ref<FLCollection> collection = FLCollectionProvider::collectionWithCollectionID_inManagedObjectContext(id.string(), context);
        const OBValue& modified = entry["lastModification"];
        if (collection && modified.isDate()) {
            OBValue stored = collection->valueForKey("lastModification");
            // Only a strictly newer stored time wins. With equal times, or when either side has
            // none, the incoming entry is applied.
            if (stored.isDate() && stored.date().timeIntervalSinceReferenceDate() > modified.date().timeIntervalSinceReferenceDate())
                continue;  // ours is newer
        }
        if (!collection) {
            collection = OBManagedObject::insertNewObjectInContext<FLCollection>(context);
            collection->setValue_forKey(id.string(), "collectionID");
        }
        // The size check is in bytes and leaves the stored title alone when it fails; a title that
        // passes is then cut to the character limit.
        if (const OBValue& title = entry["title"]; title.isString() && title.string().size() <= kMaximumTextLength)
            collection->setTitle(FLCollectionBoundedTitle(title.string()));
        if (const OBValue& sortKey = entry["sortKey"]; sortKey.isNumber()) collection->setValue_forKey(sortKey.longLongValue(), "sortKey");
        if (const OBValue& deleted = entry["deletedFlag"]; deleted.isNumber()) collection->setValue_forKey(deleted.boolValue(), "deletedFlag");
        // Stores the sender's time, not the present one, so the merged copy doesn't look newer
        // than its source in the next comparison.
        if (modified.isDate()) collection->setValue_forKey(modified, "lastModification");
        // The incoming list replaces the stored one and the two are not united. Without an array
        // the members stay as they are.
        if (entry["assetIDs"].isArray()) collection->setAssetIDs(uniqueStrings(entry["assetIDs"]));
        ++taken;
    }
    return taken;
}

size_t FLCollectionController::mergeUserCollectionsAsDictionaries(const OBValue& collections) {
    size_t taken = 0;
    change([&](OBManagedObjectContext* context) { taken = importCollections_inManagedObjectContext(collections, context); });
    return taken;
}

Ref<FLCollection> FLCollectionController::mutableCollectionWithCollectionID_inManagedObjectContext_error(
    const std::string& collectionID, OBManagedObjectContext* context, Ref<OBError>* outError) {
    Ref<FLCollection> c = FLCollectionProvider::collectionWithCollectionID_inManagedObjectContext(collectionID, context);
    // The caller gets null together with the error; the error is made only in that case.
    if (!c) obSetError(outError, OBError::make("FLCollectionErrorDomain", 1, "No collection " + collectionID));
    return c;
}

std::string FLCollectionController::insertNewCollectionWithCollectionID_title(const std::string& collectionID,
                                                                             const std::string& title) {
    // An empty identifier asks for a fresh UUID. The identifier is settled before the block runs,
    // so it can be returned to the caller.
    const std::string id = collectionID.empty() ? OBUUID::UUID()->UUIDString() : collectionID;
    change([&](OBManagedObjectContext* context) {
        auto existing = FLCollectionProvider::collectionsMatching(context, "", {});
        int64_t last = 0;
        // Takes the highest key of the collections found, so the new one goes last: with the
        // built-in ones at 0 to 4 the first user collection gets 5.
        for (auto& c : existing) last = std::max(last, c->sortKey());
        Ref<FLCollection> c = OBManagedObject::insertNewObjectInContext<FLCollection>(context);
        c->setValue_forKey(id, "collectionID");
        c->setTitle(title);
        c->setValue_forKey(last + 1, "sortKey");
        c->setValue_forKey(OBDate::now(), "lastModification");
    });
    return id;
}

void FLCollectionController::addAssetIDs_toCollectionID(const std::vector<std::string>& assetIDs,
                                                        const std::string& collectionID) {
    change([&](OBManagedObjectContext* context) {
        Ref<FLCollection> c = FLCollectionProvider::collectionWithCollectionID_inManagedObjectContext(collectionID, context);
        // Built-in and series collections have no member list to extend; their books are found by
        // query.
        if (!c || c->isDefaultCollection() || c->isSeriesCollection()) return;
        std::vector<std::string> ids = c->assetIDs();
        ids.insert(ids.end(), assetIDs.begin(), assetIDs.end());
        // The new books go behind the existing ones before cleaning, so a book already present
        // keeps its place: a, b plus b, c gives a, b, c.
        c->setAssetIDs(uniqueStrings(OBValue(OBArray(ids.begin(), ids.end()))));
        c->setValue_forKey(OBDate::now(), "lastModification");
    });
}

// Removes from the source, then adds to the target, as two separate changes with an announcement
// each. If the source isn't found the books are still added. With the same user collection on both
// sides the books move to its end: a, b, c with a moved becomes b, c, a.
void FLCollectionController::moveAssetIDs_fromCollectionID_toCollectionID_completion(const std::vector<std::string>& assetIDs,
                                                                                     const std::string& from,
                                                                                     const std::string& to,
                                                                                     std::function<void()> completion) {
    change([&](OBManagedObjectContext* context) {
        if (Ref<FLCollection> source = FLCollectionProvider::collectionWithCollectionID_inManagedObjectContext(from, context)) {
            std::vector<std::string> kept = source->assetIDs();
            std::erase_if(kept, [&](const std::string& id) { return std::find(assetIDs.begin(), assetIDs.end(), id) != assetIDs.end(); });
            source->setAssetIDs(kept);
            source->setValue_forKey(OBDate::now(), "lastModification");
        }
    });
    addAssetIDs_toCollectionID(assetIDs, to);
    if (completion) completion();
}

void FLCollectionController::moveAssetsToDefaultCollections_completion(const std::vector<std::string>& assetIDs,
                                                                       std::function<void(bool, Ref<OBError>)> completion) {
    // Checked here because the helper returns silently without a library, and the completion would
    // then report success.
    if (!_library.lock()) {
        if (completion) completion(false, OBError::make("FLLibraryErrorDomain", -1, "the library is gone"));
        return;
    }
    const std::set<std::string> leaving(assetIDs.begin(), assetIDs.end());
    change([&](OBManagedObjectContext* context) {
        for (const Ref<FLCollection>& c : FLCollectionProvider::collectionsMatching(context, "", {})) {
            if (c->isDefaultCollection() || c->isSeriesCollection()) continue;
            std::vector<std::string> kept = c->assetIDs();
            // Nothing erased means the collection held none of these books. It is skipped so that
            // its modification time stays and an untouched copy doesn't win a later merge.
            if (std::erase_if(kept, [&](const std::string& id) { return leaving.count(id) > 0; }) == 0) continue;
            c->setAssetIDs(kept);
            c->setValue_forKey(OBDate::now(), "lastModification");
        }
    });
    if (completion) completion(true, nullptr);
}

void FLCollectionController::deleteCollectionWithCollectionID(const std::string& collectionID) {
    change([&](OBManagedObjectContext* context) {
        Ref<FLCollection> c = FLCollectionProvider::collectionWithCollectionID_inManagedObjectContext(collectionID, context);
        if (!c || c->isDefaultCollection()) return;
        // Marked, not removed: the record stays and its dictionary form carries the flag, so a
        // merge elsewhere can learn of the deletion. The new time below keeps an older copy from
        // bringing it back.
        c->setValue_forKey(true, "deletedFlag");
        c->setValue_forKey(OBDate::now(), "lastModification");
    });
}

void FLCollectionController::resetCollections() {
    change([&](OBManagedObjectContext* context) {
        // Here the records really go, the user's collections included, unlike a single deletion.
        // The built-in ones are set up again in the same block.
        for (auto& c : FLCollectionProvider::collectionsMatching(context, "", {})) context->deleteObject(c.get());
        setupDefaultCollectionsInContext_error(context, nullptr);
    });
}

void FLCollectionController::obRegister(OBRegistry& r) {
    r.def<FLCollectionController, OBObject>("FLCollectionController")
        .exposed("resetCollections", &FLCollectionController::resetCollections);
}
