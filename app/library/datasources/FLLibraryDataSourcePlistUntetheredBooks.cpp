/*
 * Serves the books of a plist that aren't samples, and turns cloud books into local ones. Some
 * methods answer questions about local books by running the base class's identifier and asset
 * fetches and filtering the result. The path to local storage goes through the move queue: files
 * are moved into the purchases folder, new plist records are added for those that made it, and
 * then the library is told and the source reloads. Partial success is normal there, so one failed
 * book doesn't hold back the others.
 */
#include "FLLibraryDataSourcePlistUntetheredBooks.h"

#include "FLLibraryDataSourceErrors.h"
#include "FLPlistAsset.h"

#include "app/library/cloudbooks/FLUbiquityMetadataHelper.h"
#include "app/mediacore/base/OBFileManager+VXAdditions.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/shelvery/VXLibraryPlist.h"
#include "platform/system/skyvault/OBFileManager+PSSkyvault.h"

OB_REGISTERS(FLLibraryDataSourcePlistUntetheredBooks);

namespace {

// The protocol's records are the library's: held objects.
FLAssetArray assetsOf(const OBArray& records) {
    FLAssetArray assets;
    // Values that hold no object are dropped, so the result can be shorter than the input and its
    // positions needn't match.
    for (const OBValue& record : records)
        if (Ref<OBObject> object = record.object()) assets.push_back(object);
    return assets;
}

}  // namespace

// File moves run on a queue of their own, so callers of makdEdoraLocal_completion don't wait for
// them.
FLLibraryDataSourcePlistUntetheredBooks::FLLibraryDataSourcePlistUntetheredBooks()
    : _moveQueue(obDispatchQueueCreate("FLLibraryDataSourcePlistUntetheredBooks.moveQueue")) {}

bool FLLibraryDataSourcePlistUntetheredBooks::impl_wantsPlistEntry(const OBValue& entry) {
    // The complement of the sample source's filter: for a given entry exactly one of the two tests
    // is true.
    return !VXLibraryPlist::isSampleFromPlistEntry(entry).boolValue();
}

void FLLibraryDataSourcePlistUntetheredBooks::impl_updateUniqueID(OBDictionary* entry, const OBValue& original) {
    // An identifier is filled in only when the original entry has no store id, unique id or
    // permlink and isn't flagged as inserted. Anything that already identifies the book is left
    // alone.
    if (!entry || !VXLibraryPlist::storeIdFromPlistEntry(original).empty() ||
        !VXLibraryPlist::uniqueIdFromPlistEntry(original).empty() || !VXLibraryPlist::permlinkFromPlistEntry(original).empty() ||
        original[kFLLibraryDataSourcePlistInsertedKey].boolValue())
        return;
    // The tests above read the original entry, while the path comes from the mutable one, which is
    // also where the identifier is written.
    const OBValue& fullPath = (*entry)[kFLLibraryDataSourcePlistFullPathKey];
    if (!fullPath.isString() || fullPath.string().empty()) return;
    // Without a cached identifier for the path the entry stays as it was, rather than getting an
    // empty one.
    if (std::string id = cachedIdentifierForBookPath(fullPath.string()); !id.empty())
        entry->set(VXLibraryPlist::keyNameForUniqueId(), id);
}

bool FLLibraryDataSourcePlistUntetheredBooks::isEligibleLocalBookToBeMadeUbiquitous(const OBValue& record) {
    Ref<FLPlistAsset> asset = record.objectAs<FLPlistAsset>();
    // The record must be a plist asset of this very source, with no store id or permlink, and not
    // in the middle of a restore. A book with a store id therefore fails even if its file is
    // present, and a value of another type gives a null asset and false.
    return asset && asset->dataSourceIdentifier() == identifier() && asset->storeID().empty() && !asset->permlink() &&
           !asset->isRestoring();
}

std::string FLLibraryDataSourcePlistUntetheredBooks::importDestinationPathForAssetImporter(OBObject*) {
    // The same folder that q_makeLocal moves into, so imported books and books brought back from
    // the cloud end up together.
    return VXLibraryPlist::purchasesRepositoryPath();
}

void FLLibraryDataSourcePlistUntetheredBooks::fetchAllLocalBooksEligibleToBeMadeUbiquitousWithCompletion(
    EligibleCompletion completion) {
    Ref<FLLibraryDataSourcePlistUntetheredBooks> self(this);
    fetchAssetIDsWithCompletion([self, completion](const std::vector<std::string>& ids, Ref<OBError> error) {
        // No identifiers means no second fetch; the error, if there was one, is passed on with the
        // empty list.
        if (ids.empty()) {
            if (completion) completion({}, error);
            return;
        }
        self->fetchAssetsWithIDs_completion(ids, [self, completion](const FLAssetArray& records, Ref<OBError> fetchError) {
            OBArray eligible;
            // The null check is needed because an asset fetch can leave a null slot for an
            // identifier it has no record for.
            for (const auto& record : records)
                if (record && self->isEligibleLocalBookToBeMadeUbiquitous(OBValue(record))) eligible.push_back(OBValue(record));
            if (completion) completion(eligible, fetchError);
        });
    });
}

void FLLibraryDataSourcePlistUntetheredBooks::fetchLocalAssetWithID_completion(const std::string& assetID,
                                                                               RecordCompletion completion) {
    // An empty identifier is the one case answered with an error; it is turned away before any
    // fetch begins.
    if (assetID.empty()) {
        if (completion)
            completion(nullptr, OBError::make(std::string(kFLLibraryDataSourceDomain),
                                              kFLLibraryDataSourceErrorInvalidAssetError, OBDictionary()));
        return;
    }
    fetchAssetsWithIDs_completion({assetID}, [completion](const FLAssetArray& records, Ref<OBError>) {
        Ref<OBObject> record = records.empty() ? nullptr : records.front();
        // A missing record, or one that isn't a plist asset, comes back as an empty value with a
        // null error, so callers have to test the value itself.
        if (completion) completion(dynamic_cast<FLPlistAsset*>(record.get()) ? OBValue(record) : OBValue(), nullptr);
    });
}

void FLLibraryDataSourcePlistUntetheredBooks::deletePlistEntriesForLocalBooks_completion(const OBArray& records,
                                                                                         SuccessCompletion completion) {
    // An empty request counts as not done: the answer is false, but with no error. The same
    // convention holds in makdEdoraLocal_completion.
    if (records.empty()) {
        if (completion) completion(false, nullptr);
        return;
    }
    std::vector<std::string> ids;
    // Records that aren't assets or have no identifier are left out, so the delete may cover fewer
    // books than were passed in.
    for (const auto& record : assetsOf(records))
        if (auto* asset = dynamic_cast<FLAsset*>(record.get()); asset && !asset->assetID().empty())
            ids.push_back(asset->assetID());
    deleteAssetIDs_completion(ids, [completion](bool ok, Ref<OBError> error) {
        if (completion) completion(ok, error);
    });
}

// Builds a fresh plist record instead of changing the one passed in. Identifier, titles and author
// are copied, while the url is the new location; an object that isn't an asset yields a record
// with the url alone.
Ref<FLPlistAsset> FLLibraryDataSourcePlistUntetheredBooks::plistAssetWithAsset_andURL(OBObject* object, Ref<OBURL> url) {
    Ref<FLPlistAsset> local = FLPlistAsset::newBlankAsset();
    auto* asset = dynamic_cast<FLAsset*>(object);
    local->update([&](FLPlistAssetFields& f) {
        if (asset) {
            f.assetID = asset->assetID();
            f.title = asset->title();
            f.sortTitle = asset->sortTitle();
            f.author = asset->author();
        }
        f.url = url;
    });
    return local;
}

void FLLibraryDataSourcePlistUntetheredBooks::makdEdoraLocal_completion(const OBArray& records, SuccessCompletion completion) {
    // The records are unwrapped before the dispatch, so the queued block owns references to the
    // objects and doesn't depend on the caller's array.
    FLAssetArray assets = assetsOf(records);
    if (assets.empty()) {
        if (completion) completion(false, nullptr);
        return;
    }
    Ref<FLLibraryDataSourcePlistUntetheredBooks> self(this);
    obDispatchAsync(_moveQueue.get(), [self, assets, completion] { self->q_makeLocal(assets, completion); });
}

void FLLibraryDataSourcePlistUntetheredBooks::q_makeLocal(const FLAssetArray& records, SuccessCompletion completion) {
    OBFileManager* files = OBFileManager::defaultManager();
    const std::string destination = VXLibraryPlist::purchasesRepositoryPath();
    // The folder may not exist yet, and it has to be there before names are checked against it and
    // files are moved in.
    files->createDirectoryAtPath(destination, true);
    FLAssetArray moved;
    Ref<OBError> lastError;
    for (const auto& record : records) {
        auto* asset = dynamic_cast<FLAsset*>(record.get());
        Ref<OBURL> source = asset ? asset->url() : nullptr;
        // The name is settled just before each move, against the folder as the earlier moves left
        // it. Two books that are both called Book.epub can thus arrive in one call without the
        // second taking the first one's place.
        const std::string name =
            source ? nonCollidingNameForFileName_inDestPath(files, source->lastPathComponent(), destination) : std::string();
        // A record without a url or a usable name is skipped and leaves no error behind.
        if (name.empty()) continue;
        Ref<OBURL> target = OBURL::fileURLWithPath(destination + "/" + name);
        Ref<FLPlistAsset> local = plistAssetWithAsset_andURL(record.get(), target);
        Ref<OBError> error;
        // Passing false takes the item out of cloud storage and puts it at the target. Only a book
        // whose move succeeded joins the list for the plist; of several failures the last error is
        // the one kept.
        if (psSetUbiquitous_itemAtURL_destinationURL_error(files, false, source.get(), target.get(), &error))
            moved.push_back(local);
        else
            lastError = error;
    }
    // Nothing arrived, so the plist is left alone. The error can be null here when every record
    // was skipped rather than refused.
    if (moved.empty()) {
        if (completion) completion(false, lastError);
        return;
    }
    Ref<FLLibraryDataSourcePlistUntetheredBooks> self(this);
    addPlistAssets_completion(moved, [self, moved, lastError, completion](bool ok, Ref<OBError> error) {
        // The library hears of the new records before the reload starts, and both happen whatever
        // the plist write reported.
        if (Ref<FLLibrary> library = self->library()) library->libraryDataSource_addedAssets(self.get(), moved);
        self->reload();
        // The flag speaks for the plist write and the error may come from a move. If two of three
        // books move and the write succeeds, the caller gets true together with the third book's
        // error.
        if (completion) completion(ok, error ? error : lastError);
    });
    // The leftover cloud metadata is cleared in a separate block on the move queue, which the
    // plist write and the caller's completion don't wait for.
    obDispatchAsync(_moveQueue.get(), [moved] {
        Ref<FLUbiquityMetadataHelper> helper = FLUbiquityMetadataHelper::make();
        // The list holds only records built above with a target url, so the cleanup addresses the
        // new locations and not the cloud ones.
        for (const auto& record : moved) helper->clearUbiquityMetadataForURL(dynamic_cast<FLAsset*>(record.get())->url().get());
    });
}

void FLLibraryDataSourcePlistUntetheredBooks::obRegister(OBRegistry& r) {
    r.def<FLLibraryDataSourcePlistUntetheredBooks, FLLibraryDataSourcePlist>("FLLibraryDataSourcePlistUntetheredBooks")
        .adopts("FLAssetImportingDelegate")
        .adopts("FLUbiquityEligibldEdoraProviding")
        .exposed("importDestinationPathForAssetImporter:", &FLLibraryDataSourcePlistUntetheredBooks::importDestinationPathForAssetImporter)
        .exposed("isEligibleLocalBookToBeMadeUbiquitous:", &FLLibraryDataSourcePlistUntetheredBooks::isEligibleLocalBookToBeMadeUbiquitous)
        .exposed("fetchAllLocalBooksEligibleToBeMadeUbiquitousWithCompletion:",
                 &FLLibraryDataSourcePlistUntetheredBooks::fetchAllLocalBooksEligibleToBeMadeUbiquitousWithCompletion)
        .exposed("fetchLocalAssetWithID:completion:", &FLLibraryDataSourcePlistUntetheredBooks::fetchLocalAssetWithID_completion)
        .exposed("deletePlistEntriesForLocalBooks:completion:",
                 &FLLibraryDataSourcePlistUntetheredBooks::deletePlistEntriesForLocalBooks_completion)
        .exposed("makdEdoraLocal:completion:", &FLLibraryDataSourcePlistUntetheredBooks::makdEdoraLocal_completion)
        .dispatched("wantsPlistEntry:", &FLLibraryDataSourcePlistUntetheredBooks::impl_wantsPlistEntry)
        .dispatched("q_updateUniqueIDIfNeededInMutableEntry:withOriginalBookEntry:",
                    &FLLibraryDataSourcePlistUntetheredBooks::impl_updateUniqueID);
}
