/*
 * These tests fix how a drive settings context derives its paths from two identifiers, answers
 * yes-or-no questions from an options dictionary, logs itself and copies itself. Nearly all of
 * them start from a fresh default context, change it through setters or the mutable dictionaries,
 * and read it back through the accessors. The copy test also relies on object identity: what is
 * shared compares equal by pointer, and what is separate is proved by writing to the copy and
 * looking at the original.
 */
#include "arkivo/engine/RKDriveSettingsContext.h"

#include "arkivo/drive/RKDeviceLinkDrive.h"
#include "platform/core/OBLog.h"
#include "platform/frameworks/rekeep/RKDevicePaths.h"

#include <gtest/gtest.h>

namespace {

using Paths = std::vector<std::optional<std::string>>;

// The order here must match the expected list in the path test, which compares the two position by
// position.
Paths allPaths(const RKDriveSettingsContext& c) {
    return {c.driveBackupDir(),
            c.driveBackupStatusPath(),
            c.driveBackupPropertiesPath(),
            c.driveBackupDatabasePath(),
            c.driveBackupDatabaseIndexPath(),
            c.driveBackupManifestDatabasePath(),
            c.driveBackupInfoPath(),
            c.driveSnapshotDir(),
            c.driveSnapshotPropertiesPath(),
            c.driveSnapshotDatabasePath(),
            c.driveSnapshotDatabaseIndexPath(),
            c.driveSnapshotManifestDatabasePath()};
}

}  // namespace

TEST(RKDriveSettingsContext, DrivePathsLieUnderTheSourceElseTheTarget) {
    auto c = RKDriveSettingsContext::defaultSettingsContext();
    // With neither identifier set there is no root to build on, so each accessor gives an empty
    // optional rather than a relative path such as "/Status.plist".
    for (const auto& p : allPaths(*c)) EXPECT_FALSE(p.has_value());
    c->setTargetIdentifier("T");
    EXPECT_EQ(allPaths(*c), (Paths{"T", "T/Status.plist", "T/Manifest.plist", "T/Manifest.rkdb", "T/Manifest.rkdx",
                                   "T/Manifest.db", "T/Info.plist", "T/Snapshot", "T/Snapshot/Manifest.plist",
                                   "T/Snapshot/Manifest.rkdb", "T/Snapshot/Manifest.rkdx", "T/Snapshot/Manifest.db"}));
    // The target "T" is still set at this point, so the check shows that the source takes
    // precedence and not merely that it fills a gap. Comparing the first character is enough
    // because the two identifiers differ there.
    c->setSourceIdentifier("S");
    for (const auto& p : allPaths(*c)) EXPECT_EQ(p->substr(0, 1), "S") << *p;
}

TEST(RKDriveSettingsContext, QuestionsAnswerFromTheOptionsWithTheirDefaults) {
    auto c = RKDriveSettingsContext::defaultSettingsContext();
    EXPECT_EQ(c->targetDeviceClass(), RKDeviceClass());
    EXPECT_EQ(c->restoreDir(), RKGetRestoreDir());
    EXPECT_EQ(c->incompleteRestoreDir(), RKGetIncompleteRestoreDir());
    EXPECT_EQ(c->deviceCacheDir(), RKGetCacheDir());
    EXPECT_EQ(c->protocolVersion(), 0);
    EXPECT_EQ(c->safeHarborExpiration(), 2592000);

    c->setOptions({});  // nothing at all: the answers when a key is absent
    EXPECT_TRUE(c->shouldNotifyTilehome());
    EXPECT_TRUE(c->shouldCopyBackup());
    EXPECT_TRUE(c->shouldRestoreSystemFiles());
    EXPECT_TRUE(c->shouldRemoveItemsNotRestored());
    EXPECT_FALSE(c->password());
    // Not every key reads the way its question does. RestoreDontCopyBackup is inverted, so true
    // makes shouldCopyBackup false, and RestoreShouldReboot is what decides shouldNotifyTilehome.
    // RestoreSystemFiles is given as the number 0 to show that a numeric value serves as a
    // boolean.
    c->setOptions({{"RestoreShouldReboot", OBValue(false)},
                   {"RestoreDontCopyBackup", OBValue(true)},
                   {"RestoreSystemFiles", OBValue(0)},
                   {"RemoveItemsNotRestored", OBValue(false)},
                   {"Password", OBValue("pw")}});
    EXPECT_FALSE(c->shouldNotifyTilehome());
    EXPECT_FALSE(c->shouldCopyBackup());
    EXPECT_FALSE(c->shouldRestoreSystemFiles());
    EXPECT_FALSE(c->shouldRemoveItemsNotRestored());
    EXPECT_EQ(c->password(), "pw");

    // No set of application IDs and an empty set mean different things: the first lets the app
    // through, the second refuses it. With {"com.a"} set, membership decides, so "com.b" is
    // refused.
    EXPECT_TRUE(c->shouldRestoreAppWithID("com.a"));
    c->setApplicationIDs(std::set<std::string>{});
    EXPECT_FALSE(c->shouldRestoreAppWithID("com.a"));
    c->setApplicationIDs(std::set<std::string>{"com.a"});
    EXPECT_TRUE(c->shouldRestoreAppWithID("com.a"));
    EXPECT_FALSE(c->shouldRestoreAppWithID("com.b"));
}

TEST(RKDriveSettingsContext, TheLogHidesThePassword) {
    // The run without a password shows that the masked line appears because a password exists, not
    // as a fixed part of the log.
    for (bool withPassword : {true, false}) {
        auto c = RKDriveSettingsContext::defaultSettingsContext();
        if (withPassword) c->mutableOptions().set("Password", OBValue("hunter2"));
        // The IDs go in as b, a and are expected as (a, b), since std::set keeps them in ascending
        // order.
        c->setApplicationIDs(std::set<std::string>{"b", "a"});
        // The capture has to exist before log() is called, or there would be no records to search.
        OBLogCapture log;
        c->log();
        std::string all;
        for (const OBLogRecord& r : log.records()) all += r.message + "\n";
        EXPECT_EQ(all.find("hunter2"), std::string::npos);
        EXPECT_EQ(all.find("Password = ********") != std::string::npos, withPassword) << all;
        EXPECT_EQ(all.find("Password") != std::string::npos, withPassword) << all;
        EXPECT_NE(all.find("ProtocolVersion: 0.0"), std::string::npos) << all;
        EXPECT_NE(all.find("SourceIdentifier: (null)"), std::string::npos) << all;
        EXPECT_NE(all.find("ApplicationIDs: {(a, b)}"), std::string::npos) << all;
        // Masking must apply to the logged text alone: the stored option still holds the real
        // password afterwards.
        EXPECT_EQ(c->options()["Password"].string(), withPassword ? "hunter2" : "");
    }
}

TEST(RKDriveSettingsContext, ACopySharesTheDriveButNotTheOptionsOrPlugins) {
    auto c = RKDriveSettingsContext::defaultSettingsContext();
    // No connection is needed, because the test compares the drive's identity and calls none of
    // its operations.
    auto drive = RKDeviceLinkDrive::deviceLinkDriveWithConnection(nullptr);
    c->setDrive(drive);
    Ref<OBObject> manager = adopt(new OBObject);
    c->setEncryptionManager(manager);
    c->setProtocolVersion(2.1);
    c->setSourceIdentifier("S");
    c->setApplicationIDs(std::set<std::string>{"com.a"});
    c->setPlugins({OBValue(adopt(new OBObject))});
    c->setShouldRestoreSystemFiles(true);
    c->mutableDomainsByName().set("HomeDomain", OBValue(adopt(new OBObject)));

    Ref<RKDriveSettingsContext> copy = obCast<RKDriveSettingsContext>(c->copy());
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), c.get());
    EXPECT_EQ(copy->drive(), c->drive());
    EXPECT_EQ(copy->encryptionManager(), manager);
    EXPECT_EQ(copy->protocolVersion(), 2.1);
    EXPECT_EQ(copy->sourceIdentifier(), "S");
    EXPECT_EQ(copy->applicationIDs(), c->applicationIDs());
    EXPECT_TRUE(copy->plugins().empty());
    // The domain object itself is shared between the two contexts, while the dictionary holding it
    // is separate, as the write of "Other" below shows.
    EXPECT_EQ(copy->domainsByName()["HomeDomain"].object(), c->domainsByName()["HomeDomain"].object());
    // Writing to the copy after the comparisons would show up in the original if the two still
    // shared a dictionary.
    copy->mutableOptions().set("Password", OBValue("new"));
    copy->mutableDomainsByName().set("Other", OBValue(adopt(new OBObject)));
    EXPECT_FALSE(c->options().contains("Password"));
    EXPECT_FALSE(c->domainsByName().contains("Other"));

    // The base class copies differently: its copy falls back to false for shouldRestoreSystemFiles
    // although the original was set to true. The casts check that neither a base context nor its
    // copy passes for a drive context.
    Ref<RKSettingsContext> base = RKSettingsContext::defaultSettingsContext();
    EXPECT_FALSE(obCast<RKDriveSettingsContext>(base));
    base->setShouldRestoreSystemFiles(true);
    EXPECT_FALSE(base->copy()->shouldRestoreSystemFiles());
    EXPECT_FALSE(obCast<RKDriveSettingsContext>(base->copy()));
}
