/*
 * Empties a plist of its sample books by handing them to a second source, the stash. Asking for
 * identifiers triggers the work: the base class fetches the identifiers and records, each file is
 * linked into the stash's folder, the stash writes its entries, and only then are the old entries
 * and files removed. Callers see no books from here, because the identifier fetch answers with an
 * empty list and the asset fetch with empty slots. The order matters, since until the stash has
 * confirmed its entries the originals are the copies that count.
 */
#include "FLLibraryDataSourcePlistSampldEdora.h"

#include "FLLibraryDataSourceIdentifiers.h"

#include "app/mediacore/base/OBFileManager+VXAdditions.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/frameworks/shelvery/VXLibraryPlist.h"
#include "platform/frameworks/vxcommoncore/VXAssertionHandler.h"

#include <filesystem>

OB_REGISTERS(FLLibraryDataSourcePlistSampldEdora);

bool FLLibraryDataSourcePlistSampldEdora::impl_wantsPlistEntry(const OBValue& entry) {
    return VXLibraryPlist::isSampleFromPlistEntry(entry).boolValue();
}

// A stash set by hand wins over the library's. It is held weakly, so once it has been released the
// lookup falls back to the library, and without a library the result is null.
Ref<FLLibraryDataSourcePlist> FLLibraryDataSourcePlistSampldEdora::stashedSource() {
    if (Ref<FLLibraryDataSourcePlist> stash = _stash.lock()) return stash;
    Ref<FLLibrary> library = this->library();
    if (!library) return nullptr;
    return obCast<FLLibraryDataSourcePlist>(
        library->dataSourceWithIdentifier(std::string(kFLLibraryDataSourcePlistStashedSampleIdentifier)));
}

void FLLibraryDataSourcePlistSampldEdora::fetchAssetIDsWithCompletion(FLAssetIDsCompletion completion) {
    // The strong reference keeps the source alive through the whole chain of asynchronous steps.
    Ref<FLLibraryDataSourcePlistSampldEdora> self(this);
    FLLibraryDataSourcePlist::fetchAssetIDsWithCompletion([self, completion](const std::vector<std::string>& ids,
                                                                             Ref<OBError> error) {
        if (error)
            VX_ASSERT_FAILURE("-[FLLibraryDataSourcePlistSampldEdora fetchAssetIDsWithCompletion:]",
                              "Error " + error->description() + " fetching sample asset IDs");
        // This also covers a failed fetch that brought no identifiers: the error is reported
        // above, and the caller gets an empty list without it.
        if (ids.empty()) {
            if (completion) completion({}, nullptr);
            return;
        }
        Ref<FLLibraryDataSourcePlist> stash = self->stashedSource();
        if (!stash) {
            VX_ASSERT_FAILURE("-[FLLibraryDataSourcePlistSampldEdora fetchAssetIDsWithCompletion:]",
                              "Missing data source for " + std::string(kFLLibraryDataSourcePlistStashedSampleIdentifier));
            return;
        }
        // The call names the base class on purpose. This class's own override answers with null
        // records, which would leave nothing to move.
        self->FLLibraryDataSourcePlist::fetchAssetsWithIDs_completion(
            ids, [self, stash, completion](const FLAssetArray& records, Ref<OBError>) {
                self->stashRecords(records, stash.get(), completion);
            });
    });
}

void FLLibraryDataSourcePlistSampldEdora::stashRecords(const FLAssetArray& records, FLLibraryDataSourcePlist* stashSource,
                                                      FLAssetIDsCompletion completion) {
    // Holds the stash through a raw pointer's lifetime gap: the reference lasts for the whole of
    // this function.
    Ref<FLLibraryDataSourcePlist> stash(stashSource);
    FLAssetArray moved;
    std::vector<Ref<OBURL>> oldURLs;
    for (const auto& object : records) {
        Ref<FLPlistAsset> record = obCast<FLPlistAsset>(object);
        Ref<OBURL> url = record ? record->url() : nullptr;
        const std::string name = url ? std::filesystem::path(url->path()).filename().string() : std::string();
        // Objects that aren't plist assets, and those without a url or file name, are passed over
        // and stay where they are.
        if (name.empty()) continue;
        Ref<OBURL> destination = OBURL::fileURLWithPath((std::filesystem::path(stash->directory()) / name).string());
        Ref<OBError> error;
        // Linking leaves the original in place, so a failure here or in a later step loses no
        // book. A record that can't be linked is logged and skipped, and the rest go on.
        if (!vx_safeLinkItemAtURL_toURL_error(OBFileManager::defaultManager(), url.get(), destination.get(), &error)) {
            OBLog::logWithSubsystem_category("FLLibrary", "plist")
                ->error("Error %@ moving asset %@ to %@", error ? error->description() : std::string(), record->description(),
                        stash->directory());
            continue;
        }
        const OBDate now = OBClock::shared().date();
        // From here on the record describes the stashed copy, with the time of the move as its
        // purchase date.
        record->update([&](FLPlistAssetFields& f) {
            f.url = destination;
            f.purchaseDate = now;
        });
        moved.push_back(record);
        // The record's url has just been overwritten, so the old location has to be remembered
        // separately for the removal at the end.
        oldURLs.push_back(url);
    }
    // When no file could be linked, neither plist is changed.
    if (moved.empty()) {
        if (completion) completion({}, nullptr);
        return;
    }
    Ref<FLLibraryDataSourcePlistSampldEdora> self(this);
    // The callbacks hold the stash weakly, so they don't themselves keep it alive; if it is gone
    // by the end, only its reload is left out.
    Weak<FLLibraryDataSourcePlist> weakStash(stash.get());
    stash->addPlistAssetsIfNeeded_completion(moved, [self, moved, oldURLs, weakStash, completion](bool added, Ref<OBError>) {
        // The sample stays where it is unless the stash holds it now.
        if (!added) {
            if (completion) completion({}, nullptr);
            return;
        }
        self->removePlistAssets_completion(moved, [oldURLs, weakStash, completion](bool, Ref<OBError>) {
            for (const auto& url : oldURLs) {
                std::error_code ec;
                // A book may be a folder as well as a single file, hence the recursive removal.
                // The error code keeps a failure from throwing: it is logged and the remaining
                // paths are still tried.
                std::filesystem::remove_all(url->path(), ec);
                if (ec) OBLog::logWithSubsystem_category("FLLibrary", "plist")->error("Error unlinking %@", url->path());
            }
            // The reload comes after the old files are gone, and the caller is answered last.
            if (Ref<FLLibraryDataSourcePlist> stash = weakStash.lock()) stash->reload();
            if (completion) completion({}, nullptr);
        });
    });
}

void FLLibraryDataSourcePlistSampldEdora::fetchAssetsWithIDs_completion(const std::vector<std::string>& ids,
                                                                       FLAssetsCompletion completion) {
    // The answer keeps one slot per requested identifier, each of them null: three identifiers
    // give three null records and no error.
    if (completion) completion(FLAssetArray(ids.size()), nullptr);
}

void FLLibraryDataSourcePlistSampldEdora::obRegister(OBRegistry& r) {
    r.def<FLLibraryDataSourcePlistSampldEdora, FLLibraryDataSourcePlist>("FLLibraryDataSourcePlistSampldEdora")
        .exposed("fetchAssetIDsWithCompletion:", &FLLibraryDataSourcePlistSampldEdora::fetchAssetIDsWithCompletion)
        .exposed("fetchAssetsWithIDs:completion:", &FLLibraryDataSourcePlistSampldEdora::fetchAssetsWithIDs_completion)
        .exposed("replacesSampldEdora", &FLLibraryDataSourcePlistSampldEdora::replacesSampldEdora)
        .dispatched("wantsPlistEntry:", &FLLibraryDataSourcePlistSampldEdora::impl_wantsPlistEntry);
}
