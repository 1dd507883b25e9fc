#pragma once
// Sizes of the books' files, kept between launches: a book package (a folder)
// costs a walk of its tree, so each size is kept with the path and the
// modification date it was measured at, and measured again only when either
// changed. Sizes of books no longer in the library are dropped at launch.
// Safe from any thread; the callers ask from background queues.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

class FLLibrary;
class OBDispatchQueue;
class OBRegistry;
class OBURL;

// Which book and where its file lies.
class FLLibraryFileSizeManagerCacheItemRequest : public OBObject {
public:
    FLLibraryFileSizeManagerCacheItemRequest() = default;
    // "initWithCacheItemRequestWithAssetID:assetURL:"
    static Ref<FLLibraryFileSizeManagerCacheItemRequest> initWithCacheItemRequestWithAssetID_assetURL(std::string assetID,
                                                                                                   OBURL* assetURL);
    const std::string& assetID() const noexcept { return _assetID; }
    OBURL* assetURL() const noexcept { return _assetURL.get(); }
    static void obRegister(OBRegistry&);

private:
    std::string _assetID;
    Ref<OBURL> _assetURL;
};

class FLLibraryFileSizeManager : public OBObject {
public:
    // A package with more entries than this is not measured (no size) rather than walked for ever.
    static constexpr size_t kMaximumPackageEntries = 200000;

    static FLLibraryFileSizeManager* sharedInstance();
    // Kept in the file (tests make their own); loaded on first use.
    static Ref<FLLibraryFileSizeManager> makeWithCacheFile(std::string path);
    ~FLLibraryFileSizeManager() override;

    // Bytes of the book's file or package; none without an asset ID, for a URL that is not a
    // file's, or when nothing lies there.
    std::optional<int64_t> synchronousFileSizeForCacheItemRequest(FLLibraryFileSizeManagerCacheItemRequest* request);
    // Drops the sizes of books the library no longer has (the default library unless one is set;
    // without a library nothing is dropped).
    void purgeUnusedCacheEntries();
    void setLibrary(FLLibrary* library);

    size_t cachedEntryCount() const;
    // Writes what changed now (it is otherwise written shortly after a change).
    void flush();

    static void obRegister(OBRegistry&);

private:
    struct Entry {
        std::string path;
        double modified = 0;
        int64_t size = 0;
    };
    FLLibraryFileSizeManager() = default;
    void loadIfNeeded();
    void scheduleSave();
    void save();

    std::string _cacheFile;
    mutable std::mutex _lock;
    std::map<std::string, Entry> _entries;
    bool _loaded = false;
    bool _saveScheduled = false;
    bool _dirty = false;
    Weak<FLLibrary> _library;
    bool _libraryGiven = false;
    Ref<OBDispatchQueue> _queue;
};
