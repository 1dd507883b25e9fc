#pragma once
// One book's pagination results kept between openings: a keyed archive named by
// the book's asset ID in "PaginationCache" under the caches folder. The file is
// outside data: only a plain asset ID names a file, a link, a file that is not
// regular or one past kMaximumFileSize is not read, and a record that fails its
// checks is dropped (its node is laid out again) rather than half adopted.
// Loading trims the folder to kMaximumFolderSize in the background, oldest first.

#include "app/textbook/layout/HXModelContentNodeReflowablePaginationResults.h"
#include "app/textbook/layout/HXPaginationResultsKey.h"

#include "platform/core/OBCoding.h"
#include "platform/core/OBDate.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class OBRegistry;

inline constexpr std::string_view HXPaginationCacheDisableLoadingDefaultsKey = "FLEpubPaginationCache_DisableCacheLoading";

class HXReflowablePaginationCache : public OBObject, public OBCoding {
public:
    static constexpr int64_t kEncodingVersion = 23;
    static constexpr uint64_t kMaximumFolderSize = 5000000;
    static constexpr uint64_t kMaximumFileSize = 64ull << 20;
    static constexpr size_t kMaximumAssetIDLength = 255;

    using Results = HXModelContentNodeReflowablePaginationResults;
    using ResultsMap = std::unordered_map<Ref<HXPaginationResultsKey>, Ref<Results>, HXPaginationResultsKeyHash,
                                          HXPaginationResultsKeyEqual>;

    static Ref<HXReflowablePaginationCache> make() { return adopt(new HXReflowablePaginationCache()); }  // the decoder's
    // "initWithAssetID:bookVersionString:modificationDate:"
    static Ref<HXReflowablePaginationCache> makeWithAssetID_bookVersionString_modificationDate(
        std::string assetID, std::string bookVersionString, std::optional<OBDate> modificationDate);
    // "loadFromArchiveWithAssetID:bookVersionString:modificationDate:": none when loading is switched
    // off, the name is not plain, or the file is missing, unreadable or of another book version or date.
    static Ref<HXReflowablePaginationCache> loadFromArchiveWithAssetID_bookVersionString_modificationDate(
        std::string_view assetID, std::optional<std::string> bookVersionString, std::optional<OBDate> modificationDate);
    // "archiveStorageURLForAssetID:": the file's path; none for a name that is not plain or without a folder.
    static std::optional<std::string> archiveStorageURLForAssetID(std::string_view assetID);
    // A non-empty name of at most kMaximumAssetIDLength bytes, without "/", ".." or NUL, not ".".
    static bool isPlainAssetID(std::string_view assetID);
    // "_evictOlderCacheFiles:": deletes the oldest regular files directly in the folder
    // until what they hold is at most kMaximumFolderSize.
    static void evictOlderCacheFiles(const std::string& folder);
    // Returns once every trim that loading started has ended.
    static void waitForPendingEvictions();

    void cacheResult_forKey(Ref<Results> results, Ref<HXPaginationResultsKey> key);
    Ref<Results> cachedResultsForKey(HXPaginationResultsKey* key) const;
    std::vector<Ref<HXPaginationResultsKey>> keyEnumerator() const;
    // Replaces the book's file; a failed write is ignored.
    void archive();

    const std::string& assetID() const noexcept { return _assetID; }
    const std::string& bookVersionString() const noexcept { return _bookVersionString; }
    std::optional<OBDate> bookModificationDate() const noexcept { return _bookModificationDate; }
    const ResultsMap& mutableResults() const noexcept { return _mutableResults; }

    void encodeWithCoder(OBCoder* coder) override;
    bool initWithCoder(OBCoder* coder) override;

    static void obRegister(OBRegistry&);

private:
    HXReflowablePaginationCache() = default;
    static Ref<HXReflowablePaginationCache> unarchiveFile(const std::string& path);

    std::string _assetID;
    std::string _bookVersionString;
    std::optional<OBDate> _bookModificationDate;
    ResultsMap _mutableResults;
};
