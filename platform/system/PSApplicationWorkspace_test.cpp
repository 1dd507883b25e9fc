/*
 * Drives the workspace through whole life cycles of an application on a temporary device root:
 * install, progress, offload, removal, badges. A helper program builds the packages and plays the
 * second process, so several checks read state back through its output and not through objects
 * held here. Where files matter, the tests look up a proxy for its container paths and count or
 * probe what lies on disk. The shared state is the device root, so the steps within a test build
 * on each other and their order matters.
 */
#include "platform/system/PSApplicationWorkspace.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/system/PSApplicationProxy.h"
#include "platform/system/PSApplicationRecord.h"
#include "platform/system/PSInstallProgress.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// VYN_HELPERS_DIR must be a string literal supplied by the build. The helper's first argument
// picks what it does, such as "make-package" or "observe".
std::string helper() { return std::string(VYN_HELPERS_DIR) + "/ps-appservices-helper"; }

// The kind goes into the file name as well as to the helper, so one test can build several
// packages for an identifier side by side, such as "com.example.bad-link.zip". The zip lies
// directly in the root, outside the container folders that filesUnder counts. A helper failure is
// recorded but the path is still returned, so the install after it fails too.
std::string package(const OBTemporaryDeviceRoot& root, const std::string& identifier, const std::string& kind = "ok") {
    std::string path = root.path() + "/" + identifier + "-" + kind + ".zip";
    EXPECT_EQ(OBTestProcess::run({helper(), "make-package", path, identifier, kind}).status, 0);
    return path;
}

// A placeholder as the store daemon makes it: "<download>.app" with a binary Info.plist.
std::string placeholder(const OBTemporaryDeviceRoot& root, const std::string& identifier) {
    // The folder name is fixed, so a second call in the same test reuses "12.app" and writes its
    // Info.plist again. create_directories accepts a folder that already exists.
    std::string folder = root.path() + "/12.app";
    fs::create_directories(folder);
    EXPECT_TRUE(OBPropertyListSerialization::writePropertyList_toFile_format_error(
        OBValue(OBDictionary{{"OBBundleIdentifier", identifier}, {"OBBundleVersion", "7"}}), folder + "/Info.plist",
        OBPropertyListBinaryFormat_v1_0, nullptr));
    return folder;
}

// Metadata is included every time, so each placeholder installed with these options also brings a
// metadata file, which the file checks below count on.
OBDictionary placeholderOptions(int64_t installType) {
    return {{std::string(PSInstallOptionPackageType), std::string(PSInstallPackageTypePlaceholder)},
            {std::string(PSInstallOptionInstallType), installType},
            {std::string(PSInstallOptionMetadata), OBDictionary{{"itemId", int64_t(42)}}}};
}

// Counts regular files at any depth below a device path. A folder that doesn't exist sets the
// error code and gives an end iterator, so the answer is 0 and not an exception. Directories don't
// count: 0 means no files, not that the folder is gone.
size_t filesUnder(const std::string& devicePath) {
    std::error_code error;
    size_t count = 0;
    for (auto it = fs::recursive_directory_iterator(OBDeviceRoot::hostPath(devicePath), error);
         it != fs::recursive_directory_iterator(); ++it)
        count += it->is_regular_file();
    return count;
}

// Members are built in declaration order, so the temporary root is in place before the workspace
// is first asked for.
struct Fixture : ::testing::Test {
    OBTemporaryDeviceRoot root;
    PSApplicationWorkspace* workspace = PSApplicationWorkspace::defaultWorkspace();
    // Runs before each test body, so events leave this process and the observing helper can hear
    // them.
    void SetUp() override { PSNotifyCenter::setUsesInProcessHub(false); }
};

using PSApplicationWorkspaceTest = Fixture;

}  // namespace

TEST_F(PSApplicationWorkspaceTest, InstalledPackageIsAnInstalledProxyInAnotherProcess) {
    Ref<OBError> error;
    ASSERT_TRUE(workspace->installApplication_withOptions_error(package(root, "com.example.reader"), {}, &error))
        << (error ? error->localizedDescription() : "");
    EXPECT_EQ(OBTestProcess::run({helper(), "proxy", "com.example.reader"}).output, "1 0 1\n");

    auto proxy = PSApplicationProxy::applicationProxyForIdentifier("com.example.reader");
    ASSERT_TRUE(proxy);
    EXPECT_EQ(proxy->bundleVersion(), "7");
    EXPECT_TRUE(fs::is_regular_file(OBDeviceRoot::hostPath(proxy->bundlePath() + "/TestApp")));
    EXPECT_TRUE(fs::is_directory(OBDeviceRoot::hostPath(proxy->dataContainerPath())));
    EXPECT_FALSE(proxy->deviceIdentifierForVendor().empty());
    // A successful install must also leave no files in the staging folder.
    EXPECT_EQ(filesUnder("/var/containers/Bundle/Staging"), 0u);
}

TEST_F(PSApplicationWorkspaceTest, PlaceholderProgressSetInOneProcessIsReadInAnotherThenFinishes) {
    Ref<OBError> error;
    ASSERT_TRUE(workspace->installApplication_withOptions_error(placeholder(root, "com.example.auto"),
                                                                placeholderOptions(PSApplicationInstallTypeAutomaticDownload),
                                                                &error))
        << error->localizedDescription();
    // The placeholder has to be asked for explicitly: the plain lookup a few lines down finds
    // nothing for the same identifier.
    auto proxy = PSApplicationProxy::applicationProxyForIdentifier_placeholder("com.example.auto", true);
    ASSERT_TRUE(proxy);
    EXPECT_TRUE(proxy->isPlaceholder());
    EXPECT_TRUE(proxy->hasBackingBundle());
    EXPECT_EQ(proxy->installType(), PSApplicationInstallTypeAutomaticDownload);
    EXPECT_FALSE(PSApplicationProxy::applicationProxyForIdentifier("com.example.auto"));
    EXPECT_TRUE(fs::is_regular_file(OBDeviceRoot::hostPath(proxy->bundleContainerPath() + "/MelodexMetadata.plist")));

    // The helper writes the progress in its own process; the 5 and 10 passed here must come back
    // as the completed and total counts below.
    ASSERT_EQ(OBTestProcess::run({helper(), "progress", "com.example.auto", "5", "10", "1"}).status, 0);
    auto progress = workspace->installProgressForApplication_withPhase(proxy.get(), 0);
    ASSERT_TRUE(progress);
    EXPECT_EQ(progress->completedUnitCount(), 5);
    EXPECT_EQ(progress->totalUnitCount(), 10);
    EXPECT_EQ(progress->installState(), PSInstallStateDownloading);
    EXPECT_TRUE(progress->isCancellable());

    // The counts go from 5 of 10 to 1 of 10 and then to 1 of 1, so completed never exceeds the
    // total between the writes.
    progress->setCompletedUnitCount(1);
    progress->setInstallState(PSInstallStateFinished);
    progress->setTotalUnitCount(1);
    EXPECT_EQ(OBTestProcess::run({helper(), "read-progress", "com.example.auto"}).output, "1 1 5\n");
    // Ending the phase takes the finished progress out of the record, so the other process must
    // read its values before this call and finds "none" after it.
    EXPECT_TRUE(workspace->installPhaseFinishedForProgress(progress.get()));
    EXPECT_EQ(OBTestProcess::run({helper(), "read-progress", "com.example.auto"}).output, "none\n");
}

TEST_F(PSApplicationWorkspaceTest, ObserverInAnotherProcessHearsInstallPauseAndUninstall) {
    OBTestProcess observer({helper(), "observe"});
    // Waiting for this line keeps the first install from running before the helper has reported
    // itself ready.
    ASSERT_EQ(observer.readLine(), "ready");
    ASSERT_TRUE(workspace->installApplication_withOptions_error(placeholder(root, "com.example.reader"),
                                                                placeholderOptions(1), nullptr));
    EXPECT_EQ(observer.readLine(), "applicationInstallsDidStart: com.example.reader");
    EXPECT_TRUE(workspace->pauseInstallForApplication("com.example.reader"));
    EXPECT_EQ(observer.readLine(), "applicationInstallsDidPause: com.example.reader");
    EXPECT_TRUE(PSInstallProgress::progressForApplication_withPhase("com.example.reader", 0)->isPaused());
    // The full package replaces the paused placeholder. Each readLine takes the next line of
    // output, so an extra message between the pause and the install would fail the check.
    ASSERT_TRUE(workspace->installApplication_withOptions_error(package(root, "com.example.reader"), {}, nullptr));
    EXPECT_EQ(observer.readLine(), "applicationsDidInstall: com.example.reader");
    EXPECT_TRUE(workspace->uninstallApplication_withOptions("com.example.reader", {}));
    EXPECT_EQ(observer.readLine(), "applicationsDidUninstall: com.example.reader");
    EXPECT_EQ(filesUnder("/var/containers"), 0u);
}

TEST_F(PSApplicationWorkspaceTest, HostilePackagesFailClearlyAndLeaveNothing) {
    struct Case {
        const char* kind;
        const char* errorName;
    };
    // Each kind is a package the helper spoils in one way, paired with the name expected under the
    // error's "Error" key. Entry problems share one name, while a bad identifier and a missing
    // executable have their own.
    const Case cases[] = {{"parent", "UnsafePackageEntry"},    {"absolute", "UnsafePackageEntry"},
                          {"link", "UnsafePackageEntry"},      {"special", "UnsafePackageEntry"},
                          {"bomb", "UnsafePackageEntry"},      {"badid", "InvalidBundleIdentifier"},
                          {"noexec", "MissingBundleExecutable"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        Ref<OBError> error;
        EXPECT_FALSE(workspace->installApplication_withOptions_error(package(root, "com.example.bad", c.kind), {}, &error));
        // Asserted because the next lines dereference it; the error is declared inside the loop so
        // that each case starts from null.
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain(), PSApplicationWorkspaceErrorDomain);
        EXPECT_EQ(error->userInfo()[PSApplicationWorkspaceErrorNameKey].string(), c.errorName);
        // Nothing has been installed in this root before, so a single record or file left by one
        // case shows up here, and in the cases after it.
        EXPECT_TRUE(PSApplicationRecord::allRecords().empty());
        EXPECT_EQ(filesUnder("/var/containers"), 0u);
        // Looks in the root itself, which filesUnder doesn't cover.
        EXPECT_FALSE(fs::exists(root.path() + "/escaped"));
    }
    Ref<OBError> error;
    // This package is of the "ok" kind and is refused only because it carries com.example.other
    // while the options ask for com.example.wanted.
    EXPECT_FALSE(workspace->installApplication_withOptions_error(package(root, "com.example.other"),
                                                                 {{"OBBundleIdentifier", "com.example.wanted"}}, &error));
    EXPECT_EQ(error->userInfo()[PSApplicationWorkspaceErrorNameKey].string(), "BundleIdentifierMismatch");
}

TEST_F(PSApplicationWorkspaceTest, OffloadKeepsDataAndASystemAppComesBack) {
    ASSERT_TRUE(workspace->installApplication_withOptions_error(package(root, "com.example.reader"), {}, nullptr));
    // Taken before the offload, since the plain lookup used here doesn't return placeholders.
    std::string data = PSApplicationProxy::applicationProxyForIdentifier("com.example.reader")->dataContainerPath();
    ASSERT_TRUE(workspace->downgradeApplicationToPlaceholder_withOptions_error(
        "com.example.reader", {{std::string(PSDowngradeOptionMetadata), OBDictionary{{"itemId", int64_t(9)}}}}, nullptr));
    auto offloaded = PSApplicationProxy::applicationProxyForIdentifier_placeholder("com.example.reader", true);
    EXPECT_TRUE(offloaded->isPlaceholder());
    EXPECT_EQ(offloaded->installType(), PSApplicationInstallTypeOffloaded);
    EXPECT_FALSE(fs::exists(OBDeviceRoot::hostPath(offloaded->bundlePath() + "/TestApp")));
    EXPECT_TRUE(fs::is_directory(OBDeviceRoot::hostPath(data)));
    std::vector<std::string> all, installed;
    // The comma expression appends the identifier and then yields true, which keeps the
    // enumeration going. Types 0 and 1 are all bundles and installed ones, so the offloaded
    // application appears only in the first list.
    workspace->enumerateBundlesOfType_block(0, [&](PSApplicationProxy* p) { return all.push_back(p->applicationIdentifier()), true; });
    workspace->enumerateBundlesOfType_block(1, [&](PSApplicationProxy* p) { return installed.push_back(p->applicationIdentifier()), true; });
    EXPECT_EQ(all, std::vector<std::string>{"com.example.reader"});
    EXPECT_TRUE(installed.empty());

    // Registered directly as a record, without a package, and only after the enumerations so that
    // it doesn't show up in their lists. Restoring is refused until the application has been
    // removed; removal keeps the record, so the proxy is still found and only its flag changes.
    ASSERT_TRUE(PSApplicationRecord::registerRecord({{"BundleIdentifier", "com.orivane.Weather"}, {"ApplicationType", "System"}}));
    EXPECT_FALSE(workspace->restoreSystemApplication("com.orivane.Weather"));
    EXPECT_TRUE(workspace->removeSystemApplication("com.orivane.Weather"));
    EXPECT_TRUE(PSApplicationProxy::applicationProxyForIdentifier("com.orivane.Weather")->isRemovedSystemApp());
    EXPECT_TRUE(workspace->restoreSystemApplication("com.orivane.Weather"));
    EXPECT_FALSE(PSApplicationProxy::applicationProxyForIdentifier("com.orivane.Weather")->isRemovedSystemApp());
}

TEST_F(PSApplicationWorkspaceTest, AParallelPlaceholderUninstallSparesAnInstalledAppAndBadgesKeepToTheRecord) {
    ASSERT_TRUE(workspace->installApplication_withOptions_error(package(root, "com.example.reader"), {}, nullptr));
    const OBDictionary parallel{{std::string(PSUninstallOptionParallelPlaceholder), true}};
    // The option limits the uninstall to placeholders, so for an installed application it answers
    // false and leaves it in place. The end of the test shows the same option removing a real
    // placeholder.
    EXPECT_FALSE(workspace->uninstallApplication_withOptions("com.example.reader", parallel));
    EXPECT_TRUE(PSApplicationProxy::applicationProxyForIdentifier("com.example.reader"));

    EXPECT_TRUE(workspace->setBadgeValue_forBundleIdentifier(OBValue(int64_t(3)), "com.example.reader"));
    EXPECT_EQ(workspace->badgeValueForBundleIdentifier("com.example.reader").longLongValue(), 3);
    // An array is neither a string nor a number, so it is refused, whereas null on the next line
    // is accepted and clears the badge.
    EXPECT_FALSE(workspace->setBadgeValue_forBundleIdentifier(OBValue(OBArray{}), "com.example.reader"));
    EXPECT_TRUE(workspace->setBadgeValue_forBundleIdentifier(OBValue(), "com.example.reader"));
    EXPECT_TRUE(workspace->badgeValueForBundleIdentifier("com.example.reader").isNull());
    EXPECT_FALSE(workspace->setBadgeValue_forBundleIdentifier(OBValue("1"), "com.example.none"));

    ASSERT_TRUE(workspace->installApplication_withOptions_error(placeholder(root, "com.example.next"), placeholderOptions(1), nullptr));
    EXPECT_TRUE(workspace->uninstallApplication_withOptions("com.example.next", parallel));
    EXPECT_FALSE(PSApplicationProxy::applicationProxyForIdentifier_placeholder("com.example.next", true));
}

TEST_F(PSApplicationWorkspaceTest, AnUpdatedPlaceholderKeepsItsProgressAndTheIconRequestBringsItsFiles) {
    ASSERT_TRUE(workspace->installApplication_withOptions_error(placeholder(root, "com.example.auto"), placeholderOptions(3), nullptr));
    // Set between the two installs, so reading 4 again afterwards shows that the second install
    // kept the progress and didn't start it anew.
    PSInstallProgress::progressForApplication_withPhase("com.example.auto", 0)->setCompletedUnitCount(4);
    OBDictionary icon = placeholderOptions(3);
    icon.set(std::string(PSInstallOptionUpdatePlaceholderIcon), true);
    icon.set(std::string(PSInstallOptionArtworkData), OBData::fromString("png"));
    ASSERT_TRUE(workspace->installApplication_withOptions_error(placeholder(root, "com.example.auto"), icon, nullptr));
    EXPECT_EQ(PSInstallProgress::progressForApplication_withPhase("com.example.auto", 0)->completedUnitCount(), 4);
    // Looked up after the second install, because that install puts the placeholder in a new
    // container and an earlier proxy could hold the old path.
    auto proxy = PSApplicationProxy::applicationProxyForIdentifier_placeholder("com.example.auto", true);
    EXPECT_TRUE(fs::is_regular_file(OBDeviceRoot::hostPath(proxy->bundleContainerPath() + "/Artwork")));
    // The first install brought two files, Info.plist and metadata, so a container left behind
    // would make this 5.
    EXPECT_EQ(filesUnder("/var/containers/Bundle/Application"), 3u);  // Info.plist, metadata, artwork: the first container went
}
