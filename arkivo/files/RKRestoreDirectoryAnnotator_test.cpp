/*
 * Builds a small restored tree under a temporary device root, fills a domain's path lists, runs
 * the annotator and compares the marks it leaves. The fixture holds the root and one domain at
 * "/var/mobile"; its helpers turn paths relative to that domain into device paths and host paths
 * and read a mark back as text. Each test sets only the lists it needs and then annotates, since
 * the lists are read during the run. The whole suite runs once for each way of storing protection
 * classes.
 */
#include "arkivo/files/RKRestoreDirectoryAnnotator.h"

#include "arkivo/files/RKExtendedAttributes.h"
#include "platform/core/OBException.h"
#include "platform/frameworks/rekeep/RKDomain.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/system/PSDataProtection.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kTree = "/var/mobile/Restore.incomplete";

// Runs with protection classes in attributes and, as on a file system without them, in records.
class RKRestoreDirectoryAnnotatorTest : public testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // The switch is static and outlives the test, so TearDown has to set it back.
        PSDataProtection::setUsesRecordsOnlyForTesting(GetParam());
        // Only "Library" exists under the domain's root at the start; any other folder a test
        // finds was made by the test or by the annotator.
        root.makeFolder(std::string(kTree) + "/var/mobile/Library");
        domain = RKDomain::domainWithName_rootPath("HomeDomain", "/var/mobile");
    }
    void TearDown() override { PSDataProtection::setUsesRecordsOnlyForTesting(false); }

    static std::string device(const std::string& relativePath) { return std::string(kTree) + "/var/mobile/" + relativePath; }
    // Direct system calls need the host path, while the annotator and isRestoredPath take the
    // device path.
    static std::string host(const std::string& relativePath) { return RKFileSystemRepresentation(device(relativePath)); }
    // The mark, "" when there is none, "-" when nothing is there.
    static std::string markOf(const std::string& relativePath) {
        struct stat st;
        // lstat lets a link count as present itself, whatever it points to.
        if (::lstat(host(relativePath).c_str(), &st) != 0) return "-";
        auto value = RKExtendedAttributes::valueForKey_forPathFSR_error("RKRestoreAnnotation", host(relativePath), nullptr);
        return value ? value->toString() : "";
    }
    // The defaults are a drive engine, system files restored and no encryption.
    Ref<OBError> annotate(int32_t engineType = 1, bool systemFiles = true, bool encrypted = false) {
        auto annotator = RKRestoreDirectoryAnnotator::restoreDirectoryAnnotatorWithPath_engineType_restoredSystemFiles_encrypted(
            kTree, engineType, systemFiles, encrypted);
        return annotator->annotateDomains({domain});
    }

    OBTemporaryDeviceRoot root;
    Ref<RKDomain> domain;
};

}  // namespace

TEST_P(RKRestoreDirectoryAnnotatorTest, MarksRestoredFoldersAndMakesPlaceholders) {
    ASSERT_EQ(::mkdir(host("Library/Prefs").c_str(), 0755), 0);
    // A plain file on the restored list, to show that only folders get "RestoreRoot".
    std::ofstream(host("Library/file")) << "restored";
    domain->setRelativePathsToBackupAndRestore({"Library/Prefs", "Library/file", "Media/Gone/a"});
    domain->setRelativePathsNotToRemoveIfNotRestored({"Keep"});
    // Lies below "Keep", which is itself listed. The deeper path goes first and creates "Keep" and
    // "Keep/x" as "Intermediate"; then "Keep" is found as a folder and becomes "RestoreRoot".
    domain->setRelativePathsToRestoreOnly({"Keep/x/y"});
    domain->setRelativePathsNotToBackupToDrive({"Library/Caches"});
    // The run uses engine type 1, so the service list is not consulted and no placeholder appears
    // for this path.
    domain->setRelativePathsNotToBackupToService({"Service"});
    ASSERT_EQ(annotate(), nullptr);
    const std::pair<const char*, const char*> marks[] = {
        {"Library/Prefs", "RestoreRoot"}, {"Library/file", ""},       {"Media", "Intermediate"},
        {"Media/Gone", "Intermediate"},   {"Media/Gone/a", "NotRestored"}, {"Keep/x/y", "NotBackedUp"},
        {"Keep", "RestoreRoot"},          {"Keep/x", "Intermediate"}, {"Library/Caches", "NotBackedUp"},
        {"Service", "-"},
    };
    for (auto [path, mark] : marks) EXPECT_EQ(markOf(path), mark) << path;
    EXPECT_TRUE(RKRestoreDirectoryAnnotator::isRestoredPath(device("Library/Prefs")));
    // "Media" was made only to hold a placeholder, yet it is no placeholder itself and counts as
    // restored.
    EXPECT_TRUE(RKRestoreDirectoryAnnotator::isRestoredPath(device("Media")));
    EXPECT_TRUE(RKRestoreDirectoryAnnotator::isRestoredPath(device("Library/file")));
    EXPECT_FALSE(RKRestoreDirectoryAnnotator::isRestoredPath(device("Media/Gone/a")));
    // Here the answer is false because nothing exists, not because of a mark.
    EXPECT_FALSE(RKRestoreDirectoryAnnotator::isRestoredPath(device("Nothing")));
}

TEST_P(RKRestoreDirectoryAnnotatorTest, AnExistingFolderWhereAPlaceholderGoesIsLeftAlone) {
    // Opening this folder as a placeholder file fails with EISDIR, which the annotator passes over
    // without marking the folder.
    ASSERT_EQ(::mkdir(host("Library/Caches").c_str(), 0755), 0);
    domain->setRelativePathsNotToBackup({"Library/Caches"});
    domain->setRelativePathsToBackupAndRestore({"Library/Other"});
    ASSERT_EQ(annotate(), nullptr);
    EXPECT_EQ(markOf("Library/Caches"), "");
    EXPECT_EQ(markOf("Library/Other"), "NotRestored");
}

TEST_P(RKRestoreDirectoryAnnotatorTest, WithoutSystemFilesOnlyTheAlwaysSetsAreMarked) {
    domain->setRelativePathsNotToBackup({"NotBacked"});
    domain->setRelativePathsToBackupAndRestore({"Ordinary"});
    domain->setRelativePathsOfSystemFilesToAlwaysRestore({"Always"});
    domain->setRelativePathsOfSystemFilesToAlwaysRemoveOnRestore({"Removed"});
    domain->setRelativePathsNotToRemoveIfNotRestored({"Kept"});
    // Type 7 is accepted because the engine type is read only when system files were restored; the
    // same type throws at the end of this test.
    ASSERT_EQ(annotate(7, false), nullptr);  // no engine type is asked for
    EXPECT_EQ(markOf("NotBacked"), "-");
    EXPECT_EQ(markOf("Ordinary"), "-");
    EXPECT_EQ(markOf("Always"), "NotRestored");
    EXPECT_EQ(markOf("Removed"), "NotRestored");
    // Missing like the two above, but its own list makes the placeholder say "NotBackedUp".
    EXPECT_EQ(markOf("Kept"), "NotBackedUp");
    EXPECT_THROW(annotate(7, true), OBException);
}

TEST_P(RKRestoreDirectoryAnnotatorTest, EncryptedOnlyPathsArePlaceholdersOfUnencryptedRestores) {
    domain->setRelativePathsToRemoveOnRestore({"Secret"});
    domain->setRelativePathsToOnlyBackupEncrypted({"Secret", "Hidden"});
    ASSERT_EQ(annotate(1, true, true), nullptr);
    // For an encrypted backup the encrypted-only list is not used, so "Hidden" is on no list and
    // nothing is created.
    EXPECT_EQ(markOf("Hidden"), "-");
    EXPECT_EQ(markOf("Secret"), "NotRestored");  // to be removed on restore: listed, not a placeholder of the backup
    // The second run works on the same tree: "Secret" is already a plain file there and is left
    // alone, while "Hidden" now gets its placeholder.
    ASSERT_EQ(annotate(1, true, false), nullptr);
    EXPECT_EQ(markOf("Hidden"), "NotBackedUp");
    auto uninstalled = RKDomain::domainWithName_rootPath("AppDomain-gone", std::nullopt);
    uninstalled->setRelativePathsToBackupAndRestore({"Library/New"});
    auto annotator = RKRestoreDirectoryAnnotator::restoreDirectoryAnnotatorWithPath_engineType_restoredSystemFiles_encrypted(
        kTree, 1, true, false);
    EXPECT_EQ(annotator->annotateDomain(uninstalled.get()), nullptr);
}

TEST_P(RKRestoreDirectoryAnnotatorTest, LinksInTheTreeLeadNothingOutside) {
    std::string outside = root.makeFolder("/var/outside");
    // "Media" now leads out of the tree, so each listed path below it would touch the outside
    // folder if the link were followed.
    ASSERT_EQ(::symlink(outside.c_str(), host("Media").c_str()), 0);
    ASSERT_EQ(::mkdir(RKFileSystemRepresentation("/var/outside/Prefs").c_str(), 0755), 0);
    // Here the listed path is itself a link to a folder; it must not be taken for a folder and
    // marked through.
    ASSERT_EQ(::symlink(RKFileSystemRepresentation("/var/outside/Prefs").c_str(), host("Library/Prefs").c_str()), 0);
    domain->setRelativePathsToBackupAndRestore({"Media/New/a", "Media/Prefs", "Library/Prefs"});
    // Covers the first pass, which creates placeholders without looking at the path beforehand.
    domain->setRelativePathsNotToBackup({"Media/Cache/b"});
    // Links in the way are no error; the paths behind them are just passed over.
    ASSERT_EQ(annotate(), nullptr);
    struct stat st;
    EXPECT_NE(::lstat(RKFileSystemRepresentation("/var/outside/New").c_str(), &st), 0);
    EXPECT_NE(::lstat(RKFileSystemRepresentation("/var/outside/Cache").c_str(), &st), 0);
    // This folder could be reached both through "Media/Prefs" and through "Library/Prefs", so one
    // check covers both routes.
    EXPECT_FALSE(RKExtendedAttributes::valueForKey_forPathFSR_error("RKRestoreAnnotation",
                                                                    RKFileSystemRepresentation("/var/outside/Prefs"), nullptr));
}

// With true, protection classes are kept in records only.
INSTANTIATE_TEST_SUITE_P(ProtectionStore, RKRestoreDirectoryAnnotatorTest, testing::Bool());
