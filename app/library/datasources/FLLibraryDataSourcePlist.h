#pragma once
// The source over one books plist: it reads the plist under the desktop-sync
// lock, keeps one entry per store item (the others are deleted), derives a
// record per entry and vends them to the library in two steps.

#include "FLLibraryDataSourceCapabilities.h"
#include "FLLibraryPlistLookup.h"
#include "FLPlistAsset.h"

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/fllibrary/FLLibraryDataSourceProtocol.h"
#include "platform/frameworks/shelvery/VXLibraryPlist.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class OBDispatchGroup;
class OBDispatchQueue;
class FLLibrarySharedContainerManager;
class OBRegistry;
class VXLibraryPlist;

inline constexpr std::string_view kFLLibraryDataSourcePlistFullPathKey = "FLLibraryDataSourcePlist-FullPath";
inline constexpr std::string_view kFLLibraryDataSourcePlistExistsKey = "FLLibraryDataSourcePlist-Exists";
inline constexpr std::string_view kFLLibraryDataSourcePlistInsertedKey = "Inserted-By-Folians";

class FLLibraryDataSourcePlist : public OBObject,
                                 public FLLibraryDataSourceProtocol,
                                 public FLMaintainsFetchDigest,
                                 public FLLibraryDataSourcePlistWriting,
                                 public FLAssetMetadataProvider {
public:
    // "initWithPlistKind:identifier:assetMetadataProvider:coverImageHelper:assetMetadataCache:"
    static Ref<FLLibraryDataSourcePlist> initWithPlistKind(int64_t kind, std::string identifier, OBObject* metadataProvider,
                                                           OBObject* coverImageHelper, OBObject* metadataCache);
    // "initWithTestPlist:identifier:assetMetadataProvider:coverImageHelper:assetMetadataCache:"
    static Ref<FLLibraryDataSourcePlist> initWithTestPlist(VXLibraryPlist* plist, std::string identifier,
                                                           OBObject* metadataProvider, OBObject* coverImageHelper,
                                                           OBObject* metadataCache);

    VXLibraryPlist* plist() const { return _plist.get(); }
    std::string directory() const;

    // --- FLLibraryDataSource --------------------------------------------------------
    void bookCoverForLibraryAssetProperties_size_completion(const OBDictionary& properties, double width, double height,
                                                            FLCoverCompletion completion) override;
    void deleteAssets_exhaustive_completion(const FLLibraryAssetArray& assets, bool exhaustive,
                                            FLSuccessCompletion completion) override;
    bool canImportURL_options(OBURL*, const OBDictionary&) override { return false; }
    bool importURL_options_completion(OBURL*, const OBDictionary&, FLAssetCompletion) override { return false; }
    bool updateURL_completion(OBURL*, FLAssetCompletion) override { return false; }
    bool examineURL_completion(OBURL*, FLAssetCompletion) override { return false; }
    bool resolveLibraryAsset_completion(FLLibraryAsset*, FLAssetCompletion) override { return false; }
    void assetForLibraryAsset_completion(FLLibraryAsset* asset, FLAssetCompletion completion) override;
    bool prioritizeImport_completion(const std::string&, std::function<void(Ref<OBError>)>) override { return false; }
    bool canRedownloadAssets() override { return false; }
    bool canMakeAssetsLocal() override { return false; }
    Ref<FLLibrary> library() override { return _library.lock(); }
    void setLibrary(FLLibrary* library) override { _library = Weak<FLLibrary>(library); }
    std::string identifier() override { return _identifier; }
    int64_t rank() override { return _rank; }
    void setRank(int64_t rank) override { _rank = rank; }
    bool isEnabled() override { return true; }
    void fetchAssetIDsWithCompletion(FLAssetIDsCompletion completion) override;
    void fetchAssetsWithIDs_completion(const std::vector<std::string>& ids, FLAssetsCompletion completion) override;

    // "reload": a library update named "reload" fetches the source again.
    void reload();
    void reloadInGroup(OBDispatchGroup* group);  // "reloadInGroup:"
    // "reloadAssetsForAddingWithAssetIDs:": the records of those identifiers (asset or temporary)
    // the plist holds, told to the library as added; nothing when it holds none.
    void reloadAssetsForAddingWithAssetIDs(const std::vector<std::string>& assetIDs);

    // --- FLAssetMetadataProvider (synchronous on the assets queue: never call from it) ---
    bool isThinnedFromAssetID(const std::string& assetID) override;
    std::vector<std::string> storeIDsForThinnedBooks() override;
    OBDictionary coverWritingModeLanguageAndPageProgressionDirectionFromAssetID(const std::string& assetID) override;
    OBValue plistEntryAsDictionaryFromAssetID_path(const std::string& assetID, const std::string& path) override;
    // "q_plistContentsWithError:": one full read wrapped under the books key.
    OBDictionary q_plistContentsWithError(Ref<OBError>* outError);

    // --- Digest ----------------------------------------------------------------------
    std::string plistDigest();
    void updateFetchDigest() override;
    bool hasDigestChangedSinceFetch();

    // --- Hooks for the kinds (dispatched) -----------------------------------------------
    bool wantsPlistEntry(const OBValue& entry);                                       // "wantsPlistEntry:"
    void q_willJoinPlistContentsOnFetch();                                            // "q_willJoinPlistContentsOnFetch"
    void q_didJoinPlistContentsOnFetch();                                             // "q_didJoinPlistContentsOnFetch"
    void q_updateUniqueIDIfNeededInMutableEntry_withOriginalBookEntry(OBDictionary* entry, const OBValue& original);

    // --- Entries and records -------------------------------------------------------------
    // "_contentTypeFromPlistEntry:logFailure:"
    int16_t contentTypeFromPlistEntry_logFailure(const OBValue& entry, bool logFailure);
    // What one read found at each kept entry's full path, in the entries' order (so the record's url
    // needs no second look at the file system): 1 a folder (or a link to one), 0 not, -1 not looked at.
    using PathKinds = std::vector<int8_t>;
    // "_setPropertiesOfAsset:withPlistEntry:": the record from a working copy of an entry.
    void setPropertiesOfAsset_withPlistEntry(FLPlistAsset* asset, const OBDictionary& entry);
    void setPropertiesOfAsset_withPlistEntry(FLPlistAsset* asset, const OBValue& entry, int8_t pathKind);
    // "_newEntryFromSummary:": none (a null value) when the path leaves nothing.
    OBValue newEntryFromSummary(const OBDictionary& summary);
    // The summary of a record that `newEntryFromSummary` builds an entry from.
    static OBDictionary summaryOfAsset(const FLAsset& asset);
    // The folder whose prefix new entries' paths lose.
    virtual std::string booksRootPrefix() const;
    // "q_plistContentsArrayWithError:": the kept entries (working copies), on the assets queue.
    OBArray q_plistContentsArrayWithError(Ref<OBError>* outError, PathKinds* kinds = nullptr);
    // One entry a read keeps, as read: the plist's own entry and what the read found for it. Only an entry
    // a hook changed (one without a store id) carries its working copy.
    struct KeptEntry {
        OBValue original;
        OBValue changed;          // the working copy the hook changed; null when unchanged
        std::string fullPath;     // the book's folder, when the entry names one
        bool namesFolder = false;
        bool present = false;
        int8_t kind = -1;         // as PathKinds
        const OBValue& entry() const { return changed.isNull() ? original : changed; }
        // The working copy: the entry with the read's full path and presence.
        OBDictionary workingCopy() const;
        // What the working copy holds under the full path key.
        std::string workingFullPath() const;
    };
    // The kept entries in the order of q_plistContentsArrayWithError, with no working copy made.
    std::vector<KeptEntry> q_keptPlistEntriesWithError(Ref<OBError>* outError);
    // "q_deletePlistEntries:"
    void q_deletePlistEntries(const std::vector<OBDictionary>& entries);

    // --- Writing (FLLibraryDataSourcePlistWriting) --------------------------------------
    // The adds report whether the entries reached the file.
    void addPlistAssetsIfNeeded_completion(const FLAssetArray& assets, FLSuccessCompletion completion) override;
    void addPlistAssets_completion(const FLAssetArray& assets, FLSuccessCompletion completion) override;
    void removePlistAssets_completion(const FLAssetArray& assets, FLSuccessCompletion completion) override;
    void updatePlistAssets_completion(const FLAssetArray& assets, FLSuccessCompletion completion) override;
    void deleteAssetIDs_completion(const std::vector<std::string>& assetIDs, FLSuccessCompletion completion);
    void updateAsset_userEditedTitle_completion(FLLibraryAsset* asset, const std::string& title,
                                                FLSuccessCompletion completion) override;
    // A change of the books list, written under the sync lock in up to 5 tries; the
    // change answers whether anything needs writing, or that what it was to change
    // is no longer in the file (the write fails at once). Completes on the main queue.
    enum class BooksChangeOutcome { Write, NothingToWrite, Gone };
    using BooksChange = std::function<BooksChangeOutcome(OBArray& books)>;
    void q_asyncWriteBooksChange(BooksChange change, bool notify, std::function<void(bool)> completion);
    void q_asyncRemovePlistPaths_completion(const std::set<std::string>& folderNames, std::function<void(bool)> completion);

    void setCurrentQueueGeneration(int64_t generation) { _currentQueueGeneration = generation; }
    int64_t currentQueueGeneration() const { return _currentQueueGeneration; }
    void setDidWritePlistHandler(std::function<void()> handler);
    static constexpr int kWriteAttempts = 5;
    // Writes started and not yet completed.
    int64_t pendingWrites() const { return _pendingWrites; }

    // The main screen's scale, which picks thinned or full copies (1.0 prefers thinned).
    void setScreenScale(double scale) { _screenScale = scale; }
    // "isRestoringFromSkyvault" of the library's delegate; no delegate that answers it: not restoring.
    bool isRestoringFromSkyvault();
    // On a multi-user device: a shareable book needs its shared-container copy (else its local
    // folder goes and it is missing), and a missing book is found in the shared container.
    // The course container's item of the permlink takes the cover (JPEG) and the asset id, when its id differs.
    void q_updateCourseCover(const std::string& permlink, const std::string& assetID, Ref<OBObject> image);
    void q_applySharedContainerCopy(const OBValue& entry, const std::string& folder, std::string* fullPath,
                                    bool* present);
    // Tries at the lock before a read gives up (25 ms apart).
    static constexpr int kLockAttempts = 10;

    std::string description() const override;
    static void obRegister(OBRegistry&);

    // --- The six kinds ---------------------------------------------------------------------
    static Ref<FLLibraryDataSourcePlist> MelodexSyncedBooksPlistDataSourceWithAssetMetadataProvider_coverImageHelper_assetMetadataCache(
        OBObject* provider, OBObject* helper, OBObject* cache);
    static Ref<FLLibraryDataSourcePlist> untetheredBooksPlistDataSourceWithAssetMetadataProvider_coverImageHelper_assetMetadataCache(
        OBObject* provider, OBObject* helper, OBObject* cache);
    static Ref<FLLibraryDataSourcePlist> managedBooksPlistDataSourceWithAssetMetadataProvider_coverImageHelper_assetMetadataCache(
        OBObject* provider, OBObject* helper, OBObject* cache);
    static Ref<FLLibraryDataSourcePlist> proofingBooksPlistDataSourceWithAssetMetadataProvider_coverImageHelper_assetMetadataCache(
        OBObject* provider, OBObject* helper, OBObject* cache);
    static Ref<FLLibraryDataSourcePlist> sampldEdoraPlistDataSourceWithAssetMetadataProvider_coverImageHelper_assetMetadataCache(
        OBObject* provider, OBObject* helper, OBObject* cache);
    static Ref<FLLibraryDataSourcePlist> stashedSampldEdoraPlistDataSourceWithAssetMetadataProvider_coverImageHelper_assetMetadataCache(
        OBObject* provider, OBObject* helper, OBObject* cache);

    // Cached records by asset identifier, then temporary identifier.
    Ref<FLPlistAsset> cachedRecordOnAssetsQueue(const std::string& identifier) const { return q_cachedRecord(identifier); }
    OBDispatchQueue* assetsQueue() const { return _assetsQueue.get(); }
    // The serial queue the writes run on (tests hold it to slow a write down). A write that changed the file
    // asks the library to reload this source before its completion runs, so a library update scheduled from
    // the completion runs after that reload.
    OBDispatchQueue* writeQueue() const { return _ioQueue.get(); }
    // The identifier read from a book's folder, cached by path.
    std::string cachedIdentifierForBookPath(const std::string& path) { return cachedIdentifierForPath(path, false); }

protected:
    FLLibraryDataSourcePlist() = default;
    // Every kind is made with its plist and the three helpers.
    template <class Kind>
    static Ref<Kind> makeKind(Ref<VXLibraryPlist> plist, std::string identifier, OBObject* provider, OBObject* helper,
                              OBObject* cache) {
        if (!plist) return nullptr;
        Ref<Kind> source = adopt(new Kind());
        source->setUp(std::move(plist), std::move(identifier), provider, helper, cache);
        return source;
    }
    void setUp(Ref<VXLibraryPlist> plist, std::string identifier, OBObject* provider, OBObject* helper, OBObject* cache);
    // Whether new entries are marked as samples (the stash's are).
    virtual bool marksNewEntriesAsSamples() const { return false; }
    bool skipsUntypedEntries() const;

private:
    // "showConfigurationErrorAndQuit" of the app delegate, when one answers it.
    static void showConfigurationErrorAndQuit();
    static Ref<FLLibraryDataSourcePlist> makeWithPlist(Ref<VXLibraryPlist> plist, std::string identifier,
                                                       OBObject* metadataProvider, OBObject* coverImageHelper,
                                                       OBObject* metadataCache);
    bool impl_wantsPlistEntry(const OBValue&) { return true; }
    void impl_noHook() {}
    void impl_updateUniqueID(OBDictionary*, const OBValue&) {}
    bool newEntryWinsTie(const OBDictionary& kept, const OBDictionary& candidate) const;
    bool isFamilyPurchase(const OBDictionary& entry) const;
    std::string cachedIdentifierForPath(const std::string& path, bool allowHash);
    // `shared`: the shared container's manager, asked once by the caller (none on a one-user device).
    Ref<FLPlistAsset> q_recordFromKeptEntry(const KeptEntry& kept, FLLibrarySharedContainerManager* shared);
    void setPropertiesOfAsset_withPlistEntry_fullPath(FLPlistAsset* asset, const OBValue& entry, const std::string& fullPath,
                                                      int8_t pathKind, FLLibrarySharedContainerManager* shared);
    void q_processAssetStateChanges(const FLAssetArray& records);
    void q_replaceCaches(const FLAssetArray& records, bool clearFirst);
    Ref<FLPlistAsset> q_cachedRecord(const std::string& identifier) const;
    // The entries of the last read for look-ups, read again only when the plist or its folder changed;
    // none when the read failed.
    const FLLibraryPlistLookup* q_lookupWithError(Ref<OBError>* outError);

    std::string _identifier;
    int64_t _rank = 0;
    Weak<FLLibrary> _library;
    Ref<VXLibraryPlist> _plist;
    Weak<OBObject> _assetMetadataProvider;
    Weak<OBObject> _coverImageHelper;
    Weak<OBObject> _assetMetadataCache;
    Ref<OBDispatchQueue> _assetsQueue;
    Ref<OBDispatchQueue> _ioQueue;
    Ref<OBDispatchQueue> _melodexuQueue;  // course-material cover updates
    // Touched on the assets queue only.
    std::unordered_map<std::string, Ref<FLPlistAsset>> _assetCache;
    std::unordered_map<std::string, Ref<FLPlistAsset>> _assetCacheByTemporaryAssetID;
    std::set<std::string> _restoringFromBackupAssetIDs;
    std::set<std::string> _restoringFromBackupTemporaryAssetIDs;
    struct LookupStamp {
        uint64_t plistChanges = 0;
        int64_t folderModified = 0;
        uint64_t folderInode = 0;
        bool operator==(const LookupStamp&) const = default;
    };
    std::optional<LookupStamp> _lookupStamp;
    std::unique_ptr<FLLibraryPlistLookup> _lookup;
    std::mutex _pathLock;
    std::map<std::string, std::string> _fullPathToAssetID;
    std::mutex _digestLock;
    std::string _lastFetchDigest;
    void p_addPlistAssets(const FLAssetArray& assets, bool checkForDuplicates, FLSuccessCompletion completion);
    // The asset metadata cache takes a title the file took.
    void q_saveTitle(const std::string& assetID, const std::string& title);
    bool q_writeAttempt(const BooksChange& change, bool notify, int64_t startGeneration, bool* giveUp);
    void q_plistWasChangedOnDisk();
    void deleteAssetIDs_assetIDToPath_completion(const std::vector<std::string>& ids,
                                                 const std::map<std::string, std::string>& paths,
                                                 FLSuccessCompletion completion);
    void removeBookFolders(const std::set<std::string>& folders);
    void q_removeEntriesMatching(std::function<bool(const OBValue&)> matches, bool notify,
                                 std::function<void(bool)> completion);

    std::atomic<double> _screenScale{1.0};
    std::atomic<int64_t> _currentQueueGeneration{0};
    std::atomic<bool> _backgroundTaskCancelled{false};
    std::atomic<int64_t> _pendingWrites{0};
    std::mutex _handlerLock;
    std::function<void()> _didWritePlistHandler;
};
