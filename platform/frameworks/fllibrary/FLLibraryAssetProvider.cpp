/*
 * Answers questions about the library's store books by querying the library, which is held weakly.
 * The two public fetches go through one private fetch that queues a read-only block and hands
 * assets to the completion on that queue. The downloading and summary lists block the caller
 * instead and copy plain strings out, so no asset leaves its context. Each call locks the weak
 * library first and gives an empty answer when it is gone. Two static helpers turn loosely typed
 * identifiers and versions into a number and a text.
 */
#include "FLLibraryAssetProvider.h"

#include "FLLibrary.h"
#include "FLLibraryAsset.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBPredicate.h"

#include <algorithm>
#include <charconv>
#include <cmath>

OB_REGISTERS(FLLibraryAssetProvider);

namespace {

std::vector<Ref<FLLibraryAsset>> assetsMatching(FLLibrary* library, OBManagedObjectContext* context, Ref<OBPredicate> predicate) {
    return library->libraryAssetsMatchingPredicate_inManagedObjectContext(predicate, context);
}

Ref<OBPredicate> storeIDsPredicate(const std::vector<std::string>& storeIDs) {
    OBArray list;
    // Empty identifiers are left out because a book without a store identifier may hold an empty
    // string, and would otherwise match.
    for (const std::string& id : storeIDs)
        if (!id.empty()) list.emplace_back(id);
    return OBPredicate::predicateWithFormat("storeID IN %@", OBValue(std::move(list)));
}

}  // namespace

FLLibraryAssetProvider::FLLibraryAssetProvider(FLLibrary* library) : _library(library) {}

// Integers, reals and strings each have their own path, and zero is refused on all of them. So
// 101, 101.0 and "101" all give 101, while 0, -5, 1.5 and "12a" give none.
std::optional<uint64_t> FLLibraryAssetProvider::storeIdentifierValue(const OBValue& value) {
    if (value.isInteger()) return value.longLongValue() > 0 ? std::optional<uint64_t>(value.unsignedLongLongValue()) : std::nullopt;
    if (value.isReal()) {
        const double d = value.doubleValue();
        // The upper bound stays below 2^64 (about 1.845e19), since converting a larger double to
        // uint64_t is undefined.
        if (!std::isfinite(d) || d < 1 || d != std::floor(d) || d >= 1.8e19) return std::nullopt;
        return uint64_t(d);
    }
    if (!value.isString() || value.string().empty()) return std::nullopt;
    const std::string& text = value.string();
    uint64_t parsed = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // The whole text must be consumed: "12a" parses as 12 but stops before the end. Signs and
    // leading spaces fail too, and an overflowing number sets the error.
    if (error != std::errc() || end != text.data() + text.size() || parsed == 0) return std::nullopt;
    return parsed;
}

// A whole real such as 3.0 becomes "3" by way of int64_t. Below 9.0e15 a double still holds every
// whole number exactly; larger, fractional and non-finite values keep the value's own text.
std::string FLLibraryAssetProvider::publicationVersionString(const OBValue& version) {
    if (version.isReal() && std::isfinite(version.doubleValue()) && version.doubleValue() == std::floor(version.doubleValue()) &&
        std::fabs(version.doubleValue()) < 9.0e15)
        return std::to_string(int64_t(version.doubleValue()));
    return version.stringValue();
}

// Gives null for a null library, so a provider starts with a library and loses it only when the
// library is destroyed.
Ref<FLLibraryAssetProvider> FLLibraryAssetProvider::initWithLibrary(FLLibrary* library) {
    if (!library) return nullptr;
    return adopt(new FLLibraryAssetProvider(library));
}

void FLLibraryAssetProvider::fetch(std::vector<std::string> storeIDs, FLLibraryAssetProviderAssetsCompletion completion) {
    Ref<FLLibrary> library = _library.lock();
    if (!library) {
        // No library: still exactly one answer, and not on the caller's thread.
        obDispatchAsync(obDispatchGetGlobalQueue(), [completion] { if (completion) completion({}); });
        return;
    }
    // The block carries a weak reference so that a queued fetch doesn't keep the library alive.
    Weak<FLLibrary> weak(library.get());
    library->performBackgroundReadOnlyBlock([weak, storeIDs = std::move(storeIDs), completion](OBManagedObjectContext* context) {
        std::vector<Ref<FLLibraryAsset>> found;
        // A library that has gone, or an empty list, skips the query but still reaches the
        // completion with no books.
        if (Ref<FLLibrary> lib = weak.lock(); lib && !storeIDs.empty())
            found = assetsMatching(lib.get(), context, storeIDsPredicate(storeIDs));
        if (completion) completion(found);
    });
}

void FLLibraryAssetProvider::fetchLibraryAssetFromStoreID_completion(const std::string& storeID,
                                                                     FLLibraryAssetProviderAssetCompletion completion) {
    // The raw pointer is borrowed from the vector, so a completion that keeps the asset needs its
    // own Ref. With several matches the first one is taken.
    fetch({storeID}, [completion](const std::vector<Ref<FLLibraryAsset>>& found) {
        if (completion) completion(found.empty() ? nullptr : found.front().get());
    });
}

void FLLibraryAssetProvider::fetchLibraryAssetsFromStoreIDs_completion(const std::vector<std::string>& storeIDs,
                                                                       FLLibraryAssetProviderAssetsCompletion completion) {
    fetch(storeIDs, std::move(completion));
}

std::vector<std::string> FLLibraryAssetProvider::storeIDsForThinnedBooks() {
    Ref<FLLibrary> library = _library.lock();
    return library ? library->storeIDsForThinnedBooks() : std::vector<std::string>();
}

// A null asset or one without a store identifier counts as not thinned, and the library isn't
// asked.
bool FLLibraryAssetProvider::isThinnedFromLibraryAsset(FLLibraryAsset* asset) {
    const std::string storeID = asset ? asset->storeID() : std::string();
    if (storeID.empty()) return false;
    const std::vector<std::string> thinned = storeIDsForThinnedBooks();
    return std::find(thinned.begin(), thinned.end(), storeID) != thinned.end();
}

std::vector<std::string> FLLibraryAssetProvider::storeIDsForDownloadingBooks() {
    std::vector<std::string> ids;
    Ref<FLLibrary> library = _library.lock();
    if (!library) return ids;
    // Capturing locals by reference works only because this call waits for the block to finish.
    library->performBackgroundReadOnlyBlockAndWait([&](OBManagedObjectContext* context) {
        // Both tests are needed, as a missing store identifier may be stored as nil or as an empty
        // string.
        auto predicate = OBPredicate::predicateWithFormat("state == %@ AND storeID != nil AND storeID != %@",
                                                          int(FLAssetStateDownloading), std::string());
        for (const Ref<FLLibraryAsset>& asset : assetsMatching(library.get(), context, predicate)) ids.push_back(asset->storeID());
    });
    return ids;
}

OBArray FLLibraryAssetProvider::localNonSampleLibraryAssetStoreSummaries() {
    OBArray summaries;
    Ref<FLLibrary> library = _library.lock();
    if (!library) return summaries;
    library->performBackgroundReadOnlyBlockAndWait([&](OBManagedObjectContext* context) {
        auto predicate = OBPredicate::predicateWithFormat("state == %@ AND storeID != nil AND storeID != %@",
                                                          int(FLAssetStateLocal), std::string());
        for (const Ref<FLLibraryAsset>& asset : assetsMatching(library.get(), context, predicate)) {
            // Samples are dropped here, after the fetch, since the predicate covers only state and
            // store identifier.
            if (asset->isSample()) continue;
            OBDictionary summary{{"storeId", OBValue(asset->storeID())}};
            // A version that is neither number nor string leaves the key out, so a reader must
            // expect summaries with only "storeId".
            if (const OBValue version = asset->versionNumber(); version.isNumber() || version.isString())
                summary.set("publicationVersion", OBValue(publicationVersionString(version)));
            summaries.emplace_back(std::move(summary));
        }
    });
    return summaries;
}

void FLLibraryAssetProvider::obRegister(OBRegistry& r) {
    r.def<FLLibraryAssetProvider, OBObject>("FLLibraryAssetProvider")
        .exposed("storeIDsForThinnedBooks", &FLLibraryAssetProvider::storeIDsForThinnedBooks)
        .exposed("storeIDsForDownloadingBooks", &FLLibraryAssetProvider::storeIDsForDownloadingBooks)
        .exposed("localNonSampleLibraryAssetStoreSummaries", &FLLibraryAssetProvider::localNonSampleLibraryAssetStoreSummaries);
}
