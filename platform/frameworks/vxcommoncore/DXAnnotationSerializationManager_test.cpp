/*
 * Runs the manager against real store files under a temporary device root. The first test follows
 * a managed book from the shared store into its own file and checks each reason to refuse; the
 * second checks how file names are built and which files removal deletes. The helpers make
 * managers and a shared store whose record counts the first test relies on.
 */
#include "platform/frameworks/vxcommoncore/DXAnnotationSerializationManager.h"

#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"

#include "platform/core/OBFileManager.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

namespace {
using Manager = DXAnnotationSerializationManager;

// The asset URL and the empty context directory only fill the parameters; the store methods tested
// here read neither.
Ref<Manager> manager(const std::string& assetID, const std::string& version, bool managed) {
    return Manager::annotationSerializationManagerWithAssetID_assetURL_bookVersionString_pathToAssetContextDirectory_isManagedBook(
        assetID, "file:///books/" + assetID, version, "", managed);
}

Ref<DXAnnotationProvider> sharedStoreWithBooks(const OBTemporaryDeviceRoot& root) {
    auto provider = DXAnnotationProvider::makeWithStorePath(root.path() + "/shared.sqlite", nullptr);
    auto context = provider->newManagedObjectContext();
    // "managed" is listed twice on purpose: with the deleted annotation added below, that book has
    // three records and "other" has one.
    for (const char* book : {"managed", "managed", "other"}) {
        auto a = DXAnnotation::newAnnotationInContext(context.get());
        a->setAnnotationAssetID(book);
        a->setAnnotationType(DXAnnotationTypeHighlight);
        a->setAnnotationNote(std::string("note of ") + book);
    }
    // Shows whether the copy takes deleted annotations too; without them the book would count two.
    auto gone = DXAnnotation::newAnnotationInContext(context.get());
    gone->setAnnotationAssetID("managed");
    provider->deleteAnnotation(gone.get());
    EXPECT_TRUE(provider->saveManagedObjectContext(context.get()));
    return provider;
}

// Counts deleted records as well, through a new context, so the result reflects what was saved and
// not another context's pending changes.
size_t count(DXAnnotationProvider* provider, const std::string& assetID) {
    return DXAnnotation::annotationsForAssetID_includingDeleted_inManagedObjectContext(
               assetID, true, provider->newManagedObjectContext().get())
        .size();
}
}  // namespace

TEST(DXAnnotationSerializationManager, AManagedBookTakenOfflineKeepsItsAnnotationsInItsOwnFile) {
    // Declared first and so destroyed last, after the providers whose files lie under it.
    OBTemporaryDeviceRoot root;
    auto shared = sharedStoreWithBooks(root);
    EXPECT_FALSE(manager("managed", "1.0", false)->takeBookOfflineIfManagedWithAnnotationProvider_assetID(shared.get(), "managed"));

    auto m = manager("managed", "1.0", true);
    EXPECT_FALSE(m->isAssetOfflineWithAssetID("managed"));
    ASSERT_TRUE(m->takeBookOfflineIfManagedWithAnnotationProvider_assetID(shared.get(), "managed"));
    EXPECT_TRUE(m->isAssetOfflineWithAssetID("managed"));
    // The store file now exists, so the second request is refused.
    EXPECT_FALSE(m->takeBookOfflineIfManagedWithAnnotationProvider_assetID(shared.get(), "managed"));
    // Going offline copies and does not move: the shared store still has all three records.
    EXPECT_EQ(count(shared.get(), "managed"), 3u);

    // A new manager of the same book version reopens the same file.
    auto offline = manager("managed", "1.0", true)->annotationProviderForOfflineDBWithAssetID("managed");
    ASSERT_TRUE(offline);
    EXPECT_NE(offline->storePath(), shared->storePath());
    EXPECT_EQ(count(offline.get(), "managed"), 3u);
    // The copy is limited to one asset ID, so the other book's note stays behind.
    EXPECT_EQ(count(offline.get(), "other"), 0u);
    // The version is part of the file name, so version 2.0 has no store although 1.0 does.
    EXPECT_FALSE(manager("managed", "2.0", true)->isAssetOfflineWithAssetID("managed"));

    OBUserDefaults::standardUserDefaults()->setBool(true, kDXAnnotationManagedBooksAllowedToSyncKey);
    EXPECT_TRUE(Manager::managedBooksAllowedToSync());
    // This book is managed and has no offline store, so the setting alone causes the refusal.
    EXPECT_FALSE(manager("other", "1.0", true)->takeBookOfflineIfManagedWithAnnotationProvider_assetID(shared.get(), "other"));
    OBUserDefaults::standardUserDefaults()->removeObjectForKey(kDXAnnotationManagedBooksAllowedToSyncKey);
}

TEST(DXAnnotationSerializationManager, OfflineFileNamesStayInTheFolderAndRemovalTouchesOnlyThatBook) {
    OBTemporaryDeviceRoot root;
    const std::string folder = Manager::offlineDirectory();
    // Separators, a line break, parent-folder names and text beyond ASCII all have to come out as
    // hex digits.
    for (const char* id : {"../../etc/passwd", "a/b", "x\ny", "..", "ünï"}) {
        std::string path = Manager::offlineStorePathForAssetID_bookVersionString(id, "../1.0");
        EXPECT_EQ(path.substr(0, path.rfind('/')), folder) << id;
        // The search starts after the folder, so only the file name is judged, not the path
        // leading to it.
        EXPECT_EQ(path.find("..", folder.size()), std::string::npos) << id;
    }
    // 200 bytes encode to 400 digits, well over the limit of 240, so there is no path and, below,
    // no provider.
    EXPECT_EQ(Manager::offlineStorePathForAssetID_bookVersionString(std::string(200, 'x'), "1"), "");
    EXPECT_FALSE(manager(std::string(200, 'x'), "1", true)->annotationProviderForOfflineDBWithAssetID(std::string(200, 'x')));
    EXPECT_EQ(Manager::offlineStorePathForAssetID_bookVersionString("", "1"), "");

    // "ab" and "abc" share a beginning; so do versions "1" and "1.0".
    for (auto [id, version] : {std::pair{"ab", "1"}, {"ab", "1.0"}, {"ab", "2.0"}, {"abc", "1"}, {"zz", "1"}})
        ASSERT_TRUE(manager(id, version, true)->annotationProviderForOfflineDBWithAssetID(id));
    manager("ab", "2.0", true)->removeOfflineDBFilesWithAssetID_exceptBookVersionString("ab", "2.0");
    for (auto [id, version, kept] : {std::tuple{"ab", "1", false}, {"ab", "1.0", false}, {"ab", "2.0", true},
                                     {"abc", "1", true}, {"zz", "1", true}})
        EXPECT_EQ(manager(id, version, true)->isAssetOfflineWithAssetID(id), kept) << id << " " << version;
    // "6162-31" begins the names of both removed versions, "1" (31) and "1.0" (312e30), but not of
    // "2.0" (322e30). Going through the whole folder also catches journal files, which the check
    // above does not look at.
    for (const std::string& name : OBFileManager::defaultManager()->contentsOfDirectoryAtPath(folder))
        EXPECT_NE(name.rfind("6162-31", 0), 0u) << name;
}
