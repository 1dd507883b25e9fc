#pragma once
// The backup file of the user's annotations and collections in the shared books folder, and the
// annotation sidecars exchanged with the sister app. At launch the file is merged back when it is
// newer than the stores; when the app saves its state the file is written again if they changed.
// The newer side wins whole, compared by generation: the annotation store's newest change against
// the file's bookmark generation, the library's collections generation against the file's.
//
// The file is outside input: it is read only when it is a regular file of bounded size whose
// sections have the expected kinds, and each annotation entry passes the annotation model's record
// checks or is skipped whole. A file that cannot be read so is moved aside (never merged, never
// written over) and launch goes on. Every write replaces the file in one atomic step.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <mutex>
#include <string>
#include <string_view>

class DXAnnotationProvider;
class FLLibrary;
class OBManagedObjectContext;

// The bookmark section's generation: the newest change of the annotation store, in whole seconds
// since 1970.
inline constexpr std::string_view kBookmarkGenerationKey = "bookmarkGeneration";
// The annotation provider's name for what the backup file holds.
inline constexpr std::string_view kFLDatabaseBackupFileServiceName = "DatabaseBackupFileService";

class FLDatabaseBackupFileManager : public OBObject {
public:
    using Completion = std::function<void()>;

    // No library; the shared annotation provider.
    static Ref<FLDatabaseBackupFileManager> make() { return initWithLibrary_annotationProvider(nullptr, nullptr); }
    // "initWithLibrary:annotationProvider:": the library may be none (then collections are left alone);
    // none for the provider is the shared one.
    static Ref<FLDatabaseBackupFileManager> initWithLibrary_annotationProvider(FLLibrary* library,
                                                                             DXAnnotationProvider* provider);
    ~FLDatabaseBackupFileManager() override;

    // Device paths in the shared books folder.
    static std::string backupPath();      // "FoliansData2.plist"
    static std::string oldBackupPath();   // "FoliansData.plist"
    static std::string damagedBackupPath();  // where a file that could not be read is kept
    static bool doesBackupExist();
    // The sister app's sidecar: "com.orivane.melodexu-sync.plist" for Folians and the other way
    // round; "" for any other app.
    static std::string mergeSyncSidecarFileName();
    // Its device path in the books folder; "" without a name.
    static std::string mergeSyncSidecarPath();
    // This app's own sidecar: its bundle identifier, lower-cased, and "-sync.plist".
    static std::string rewriteSyncSidecarFileName();
    static std::string currentBookmarksKey() { return "1.2"; }
    static std::string bookmarksKeyFromVersionOneFive() { return "1.1"; }
    static std::string collectionsKey() { return "CollectionsData-1.2"; }

    // Reads the file and merges both sections: the bookmarks on the annotation queue, the collections here.
    void mergeDataFromBackupFile();
    // Queues the sidecar rewrite and the bookmark rewrite, rewrites the collections when they changed,
    // then queues the block behind them on the annotation queue.
    void rewriteBackupFileWithCompletionBlock(Completion block);
    // "mergeSyncSidecarWithCompletionBlock:": on the annotation queue; without a name the block is not called.
    void mergeSyncSidecarWithCompletionBlock(Completion block);
    // "rewriteSyncSidecarWithCompletionBlock:": runs on the caller's thread.
    void rewriteSyncSidecarWithCompletionBlock(Completion block);

    void mergeBookmarksData(const OBValue& section);
    void rewriteBookmarks();
    void mergeCollectionsData(const OBValue& section);
    void rewriteCollections();
    void appendBookmarkData(const OBValue& section);
    void appendCollectionData(const OBValue& section);

    std::string pathForRead() const;
    std::string pathForWrite() const { return backupPath(); }
    void deleteOlderFiles();
    // No while the app runs in the store's demo mode.
    bool canModifyBackupFiles() const;
    OBArray newBookmarkDictionarysArray(OBManagedObjectContext* context);

    Ref<FLLibrary> library() const;
    Ref<DXAnnotationProvider> annotationProvider() const;

    static void obRegister(OBRegistry&);

private:
    FLDatabaseBackupFileManager() = default;
    // The file's root, its sections checked; {} when missing, and a file that fails is moved aside.
    OBDictionary readBackupFile();
    void _appendData_forKey_deletingKey(const OBValue& section, const std::string& key, const std::string& deletingKey);
    void _appendData_forKey(const OBValue& section, const std::string& key) { _appendData_forKey_deletingKey(section, key, {}); }
    static OBValue _bestBookmarkBackup(const OBDictionary& root);
    void _importBookmarks(const OBValue& section);
    void _importCollections(const OBValue& section);
    // The collections the file holds are behind the library's.
    bool collectionsNeedWriting();

    mutable std::mutex _lock;
    Ref<FLLibrary> _library;
    Ref<DXAnnotationProvider> _annotationProvider;
};
