#pragma once
// The store front's view of the library: its store books by store identifier,
// the books installed thinned or still downloading, and the summaries of the
// store books on the device that are not samples (what the store is asked
// about for newer versions). Fetches answer once, on the library's read-only
// queue, never on the caller's: callers may wait for them. The assets handed
// to a completion belong to that queue's context and are read there.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class FLLibrary;
class FLLibraryAsset;
class OBRegistry;

using FLLibraryAssetProviderAssetCompletion = std::function<void(FLLibraryAsset*)>;
using FLLibraryAssetProviderAssetsCompletion = std::function<void(const std::vector<Ref<FLLibraryAsset>>&)>;

class FLLibraryAssetProvider : public OBObject {
public:
    static Ref<FLLibraryAssetProvider> initWithLibrary(FLLibrary* library);

    Ref<FLLibrary> library() const { return _library.lock(); }

    // "fetchLibraryAssetFromStoreID:completion:": the book with that store identifier, or none.
    void fetchLibraryAssetFromStoreID_completion(const std::string& storeID, FLLibraryAssetProviderAssetCompletion completion);
    // "fetchLibraryAssetsFromStoreIDs:completion:": the books found (possibly none).
    void fetchLibraryAssetsFromStoreIDs_completion(const std::vector<std::string>& storeIDs,
                                                   FLLibraryAssetProviderAssetsCompletion completion);
    std::vector<std::string> storeIDsForThinnedBooks();
    // "isThinnedFromLibraryAsset:": the book is installed in a thinned variant.
    bool isThinnedFromLibraryAsset(FLLibraryAsset* asset);
    std::vector<std::string> storeIDsForDownloadingBooks();
    // [{"storeId", "publicationVersion"}] of the local store books that are not samples.
    OBArray localNonSampleLibraryAssetStoreSummaries();

    // A store identifier as the store and the library write one: a positive whole number, as a number or
    // decimal text; none for anything else.
    static std::optional<uint64_t> storeIdentifierValue(const OBValue& value);
    // A book's version as text: a whole number without a fraction.
    static std::string publicationVersionString(const OBValue& version);

    static void obRegister(OBRegistry&);

private:
    explicit FLLibraryAssetProvider(FLLibrary* library);
    void fetch(std::vector<std::string> storeIDs, FLLibraryAssetProviderAssetsCompletion completion);

    Weak<FLLibrary> _library;
};
