// Restore modes, restore files, file changes and key-bag infos: types and texts, the guarded accessors,
// equality and hashing.
#include "RKServiceRestoreMode.h"

#include "arkivo/cloud/RKKeyBagInfo.h"
#include "arkivo/cloud/RKServiceFileChange.h"
#include "arkivo/cloud/RKServiceRestoreFile.h"
#include "arkivo/files/RKFile.h"
#include "platform/core/OBException.h"
#include "platform/frameworks/rekeep/RKContainer.h"
#include "platform/frameworks/rekeep/RKDomain.h"

#include <gtest/gtest.h>

namespace {

// True only when an OBException with exactly this name and reason is thrown. A body that returns
// normally gives false, and an exception of another kind passes through and fails the test.
bool raises(const std::function<void()>& body, std::string_view name, std::string_view reason) {
    try {
        body();
    } catch (const OBException& e) {
        return e.name() == name && e.reason() == reason;
    }
    return false;
}

}  // namespace

TEST(RKServiceRestoreMode, TypesTextsAndGuardedAccessors) {
    EXPECT_EQ(RKServiceRestoreMode::restoreTypeForContainerType(RKContainer::TypeGroup), RKServiceRestoreTypeBackgroundAppGroup);
    // 0 and 4 lie just outside the accepted range of 1 to 3, so both edges are checked.
    for (int32_t type : {0, 4})
        EXPECT_TRUE(raises([&] { RKServiceRestoreMode::restoreTypeForContainerType(type); }, OBInvalidArgumentException,
                           "Unexpected container type: " + std::to_string(type)));
    auto container = RKContainer::make("com.example.app", RKContainer::TypePlugin, "/var/mobile/Containers/x");
    auto fromContainer = RKServiceRestoreMode::backgroundContainerRestoreModeWithContainer(container.get());
    EXPECT_TRUE(fromContainer->isBackgroundAppPlugin());
    EXPECT_EQ(*fromContainer->value(), "com.example.app");
    // A plug-in mode carries a bundle ID too, yet bundleID() and errorCode() are reserved for app
    // restores and fail with the same reason; value() above read the ID without a guard.
    EXPECT_TRUE(raises([&] { fromContainer->bundleID(); }, OBInternalInconsistencyException, "Not background app restore"));
    EXPECT_TRUE(raises([&] { fromContainer->errorCode(); }, OBInternalInconsistencyException, "Not background app restore"));
    EXPECT_TRUE(raises([&] { fromContainer->path(); }, OBInternalInconsistencyException, "Not background file restore"));

    auto app = RKServiceRestoreMode::backgroundAppRestoreModeWithBundleID_errorCode("com.example.app", 2);
    EXPECT_TRUE(app->wasCancelled());
    EXPECT_EQ(*app->errorString(), "cancelled");
    EXPECT_EQ(*app->typeString(), "background app restore");
    // 3 and 6 are the first numbers past the two enums; they give no text rather than raising.
    EXPECT_FALSE(RKServiceRestoreMode::stringForErrorCode(3));
    EXPECT_FALSE(RKServiceRestoreMode::stringForType(6));
    auto files = RKServiceRestoreMode::backgroundFilesRestoreModeWithPaths({"/a", "/b"});
    // paths() returns a temporary optional by value; it lives until the end of this statement, so
    // reading its size here is valid.
    EXPECT_EQ(files->paths()->size(), 2u);
    // Pins the exact text: the absent string prints as (null), the paths are quoted, and the error
    // code appears even though errorCode() is reserved for app restores.
    EXPECT_EQ(files->description(),
              "<RKServiceRestoreMode: type='background files restore', value=(null), values=(\"/a\", \"/b\"), errorCode=0>");
}

TEST(RKServiceRestoreMode, EqualityByTypeAndValue) {
    auto foreground = RKServiceRestoreMode::foregroundRestoreMode();
    // Two separate foreground modes have no value to compare, and that counts as unequal rather
    // than equal.
    EXPECT_FALSE(foreground->isEqual(RKServiceRestoreMode::foregroundRestoreMode().get()));
    // Same app with outcomes 0 and 1: the modes must be equal, and therefore must hash alike, or
    // hashed collections would treat them as different keys.
    auto ok = RKServiceRestoreMode::backgroundAppRestoreModeWithBundleID_errorCode("com.example.app", 0);
    auto failed = RKServiceRestoreMode::backgroundAppRestoreModeWithBundleID_errorCode("com.example.app", 1);
    EXPECT_TRUE(ok->isEqual(failed.get()));
    EXPECT_EQ(ok->hash(), failed->hash());
    // The same ID under another type is a different restore.
    EXPECT_FALSE(ok->isEqual(RKServiceRestoreMode::backgroundAppGroupRestoreModeWithBundleID("com.example.app").get()));
}

TEST(RKServiceRestoreMode, RestoreFilesFileChangesAndKeyBagInfos) {
    auto restoreFile = RKServiceRestoreFile::restoreFile();
    EXPECT_TRUE(restoreFile->isPending());
    restoreFile->setState(RKServiceRestoreFileStateExcluded);
    EXPECT_TRUE(restoreFile->wasExcluded());

    Ref<RKDomain> domain = RKDomain::domainWithName_rootPath("HomeDomain", "/var/mobile");
    Ref<RKFile> file = RKFile::fileWithDomain_relativePath(domain.get(), "Library/notes.db");
    // Set before the changes are made, so the size check below holds whether a change reads the
    // file at creation or on demand.
    file->setSize(77);
    auto a = RKServiceFileChange::fileChangeWithFile_type(file.get(), RKServiceFileChangeTypeAdded);
    auto b = RKServiceFileChange::fileChangeWithFile_type(file.get(), RKServiceFileChangeTypeAdded);
    EXPECT_EQ(a->result(), 0);
    EXPECT_FALSE(a->duplicateFileReference());
    EXPECT_EQ(*a->domainName(), "HomeDomain");
    EXPECT_EQ(a->size(), 77);
    EXPECT_FALSE(a->isEqual(b.get())) << "without a duplicate reference no two changes are equal";
    auto reference = RKSFileReference::make();
    reference->setSnapshotID(3);
    a->setDuplicateFileReference(reference);
    // A copy rather than the same object, so the equality that follows has to come from the
    // reference's contents, not its address.
    b->setDuplicateFileReference(reference->copy());
    EXPECT_TRUE(a->isEqual(b.get()));
    // The result takes part in equality: 4 against the initial 0 separates two otherwise equal
    // changes.
    b->setResult(4);
    EXPECT_FALSE(a->isEqual(b.get()));
    // 3 is the last change type with a text; 4 yields nothing.
    EXPECT_EQ(*RKServiceFileChange::stringForType(3), "Deleted");
    EXPECT_FALSE(RKServiceFileChange::stringForType(4));

    // A null UUID is accepted and gives hash 0.
    auto zero = RKKeyBagInfo::infoWithID_uuid(5, nullptr);
    EXPECT_EQ(zero->hash(), 0u);
    // The only non-zero bytes, 1 and 2, open the two eight-byte halves, so a hash that read just
    // one half would miss the expected 3.
    uint8_t uuid[16] = {1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0};
    auto one = RKKeyBagInfo::infoWithID_uuid(1, uuid);
    // IDs 1 and 9 with one UUID are equal: the UUID decides identity, not the ID.
    auto other = RKKeyBagInfo::infoWithID_uuid(9, uuid);
    EXPECT_TRUE(one->isEqual(other.get()));
    EXPECT_EQ(one->hash(), 3u);
    EXPECT_FALSE(one->isEqual(zero.get()));
}
