/*
 * Runs the finish step of an application download end to end and checks the response it leaves.
 * Most tests go through `install`, which adds a download row, writes a real zip where the
 * transferred package belongs and runs the step on a snapshot of that row; `outcome` then folds
 * the response into one string to compare. The last test skips the download and drives
 * InstallSoftwareOperation directly. Installed applications, application states and the
 * shared-device flag live outside the test object, so tests use bundle identifiers of their own
 * and put back the global states they change.
 */
#include "vendord/installs/InstallSoftwareDownloadOperation.h"

#include "platform/core/OBLog.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSKeyValueStore.h"
#include "platform/system/PSApplicationProxy.h"
#include "platform/system/PSApplicationStateMonitor.h"
#include "platform/system/PSMultiUserManager.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSPowerAssertion.h"
#include "vendord/downloads/install/InstallStepTestFixture.h"
// The fixture registers the pipeline's classes (the finish steps unpack with its extraction operation).
#include "vendord/downloads/pipeline/ExtractFileOperation.h"
#include "vendord/frame/EventMonitor.h"
#include "vendord/installs/ApplicationWorkspace.h"
#include "vendord/installs/InstallSoftwareOperation.h"
#include "vendord/installs/InstallsTestPackages.h"

#include <unistd.h>

namespace {
class InstallSoftwareDownloadOperationTest : public InstallStepTestFixture {
protected:
    void SetUp() override {
        InstallStepTestFixture::SetUp();
        PSNotifyCenter::setUsesInProcessHub(true);
    }
    // An application download of the bundle whose transferred package holds these entries; the step's response.
    Ref<FinishDownloadResponse> install(const std::string& bundleID, const std::vector<InstallsTestEntry>& entries, OBDictionary values = {}) {
        // The row says what the download claims to be, the entries what the package really holds,
        // and a test can make the two disagree. Version "1" is also the default of
        // InstallsTestApplicationEntries, so by default both sides agree.
        values.set("bundle_id", bundleID);
        values.set("bundle_version", "1");
        int64_t id = addDownload(VSDownloadKindSoftwareApplication, std::move(values), {asset(VSDownloadAssetTypeMedia)});
        Ref<FinishDownloadMemoryEntity> d = snapshot(id);
        // `transferred` gives the path the step will read; the zip writer truncates whatever is
        // there, so the empty content passed here does not matter.
        std::string package = transferred(d->mediaAsset(), "");
        EXPECT_TRUE(InstallsTestWriteZip(package, entries));
        return run(InstallSoftwareDownloadOperation::initWithDownload(d.get()).get());
    }
    // The result number comes first, then domain and code if there is an error: "4" for a plain
    // install, "0 VSErrorDomain 143" for a refused package, "none" without a response.
    static std::string outcome(const FinishDownloadResponse* r) {
        if (!r) return "none";
        std::string text = std::to_string(r->result());
        if (r->error()) text += " " + r->error()->domain() + " " + std::to_string(r->error()->code());
        return text;
    }
    OBLogCapture log;
    static OBValue downloadedApps() {
        return VSKeyValueStore::make()->valueForDomain_key(kVSPairgateDomainMelodexStore, kVSPairgateKeyDownloadedApps);
    }
};
}  // namespace

// The second install of the same bundle must succeed as well and leave a single entry in the
// downloaded-apps list, not two.
TEST_F(InstallSoftwareDownloadOperationTest, APackageIsCheckedInstalledAndListedOnce) {
    auto first = install("com.example.game", InstallsTestApplicationEntries("Game", "com.example.game"));
    EXPECT_EQ(outcome(first.get()), "4");
    Ref<PSApplicationProxy> proxy = PSApplicationProxy::applicationProxyForIdentifier("com.example.game");
    // An assertion that ends the test, because the lines below dereference the proxy.
    ASSERT_TRUE(proxy);
    EXPECT_TRUE(proxy->isInstalled());
    EXPECT_EQ(proxy->installType(), 1);
    EXPECT_EQ(outcome(install("com.example.game", InstallsTestApplicationEntries("Game", "com.example.game")).get()), "4");
    EXPECT_EQ(downloadedApps().description(), OBValue(OBArray{OBValue("com.example.game")}).description());
}

TEST_F(InstallSoftwareDownloadOperationTest, TheResultTable) {
    // Each case has its own bundle identifier, since all of them install onto the same device root
    // and an earlier install would otherwise change a later outcome.
    struct Case {
        const char* name;
        std::string bundleID;
        std::vector<InstallsTestEntry> entries;
        OBDictionary values;
        std::string expected;
    } cases[] = {
        {"another application's package", "com.example.expected", InstallsTestApplicationEntries("Other", "com.example.other"), {}, "0 VSErrorDomain 143"},
        {"a package with a link", "com.example.linked",
         [] {
             // A package that would install as it stands, plus one symbolic link whose bytes are
             // the link's target, so the link alone accounts for the failure.
             auto e = InstallsTestApplicationEntries("Linked", "com.example.linked");
             e.push_back({"Payload/Linked.app/Info.plist.link", "/etc/passwd", S_IFLNK});
             return e;
         }(),
         {},
         "0 VIErrorDomain 7"},
        {"an automatic update of an application that is gone", "com.example.gone", InstallsTestApplicationEntries("Gone", "com.example.gone"),
         {{"is_automatic", int64_t(2)}}, "3"},
        {"a restore installs as a restore", "com.example.restored", InstallsTestApplicationEntries("Restored", "com.example.restored"),
         {{"is_restore", true}}, "4"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outcome(install(c.bundleID, c.entries, c.values).get()), c.expected);
    }
    // The restore flag of the row reaches the installer as install type 2, where the plain install
    // in the first test gives 1.
    EXPECT_EQ(PSApplicationProxy::applicationProxyForIdentifier("com.example.restored")->installType(), 2);
    // The refused package must leave nothing registered under the identifier its download claimed.
    EXPECT_FALSE(PSApplicationProxy::applicationProxyForIdentifier("com.example.expected"));
}

// The application has to be installed first, then put in state 8 under this process's own pid, so
// that the second install meets a running application and fails with 115.
TEST_F(InstallSoftwareDownloadOperationTest, AnApplicationInFrontIsRetriedOnceItMayEnd) {
    ASSERT_EQ(outcome(install("com.example.front", InstallsTestApplicationEntries("Front", "com.example.front")).get()), "4");
    PSApplicationStateMonitor::setApplicationState("com.example.front", 8, ::getpid());
    // Counted before the second install, so the check below sees just the one event which the
    // refused install adds for its retry.
    size_t events = EventMonitor::sharedEventMonitor()->eventCountForTesting();
    EXPECT_EQ(outcome(install("com.example.front", InstallsTestApplicationEntries("Front", "com.example.front")).get()), "0 VSErrorDomain 115");
    EXPECT_EQ(EventMonitor::sharedEventMonitor()->eventCountForTesting(), events + 1);
    // Back to state 0 with no pid, as the monitor's state is static and would outlast this test.
    PSApplicationStateMonitor::setApplicationState("com.example.front", 0, 0);
}

TEST_F(InstallSoftwareDownloadOperationTest, ASharedDeviceHoldsAPowerAssertionWhileInstalling) {
    PSMultiUserManager::sharedManager()->setSharedDevice(true);
    EXPECT_EQ(outcome(install("com.example.shared", InstallsTestApplicationEntries("Shared", "com.example.shared")).get()), "4");
    // Matches the prefix alone, because the assertion's name ends in a fresh UUID on each install.
    EXPECT_TRUE(log.contains("Took power assertion: com.orivane.vendord.install_software."));
    EXPECT_TRUE(log.contains("Continuing after bubble termination complete"));
    // The install has returned by now, so an assertion still listed here would be one that was not
    // released.
    EXPECT_TRUE(PSPowerAssertion::heldAssertionNames().empty());
    PSMultiUserManager::sharedManager()->setSharedDevice(false);
}

TEST_F(InstallSoftwareDownloadOperationTest, OptionsWithoutMetadataFailWithoutCallingTheInstaller) {
    // MelodexMetadata stays unset, which is enough to make the options come back empty.
    Ref<SoftwareProperties> properties = SoftwareProperties::make();
    properties->bundleIdentifier = "com.example.nometa";
    properties->packagePath = "/nonexistent";
    Ref<InstallSoftwareOperation> operation = InstallSoftwareOperation::initWithSoftwareProperties(properties.get());
    EXPECT_FALSE(operation->_newInstallationOptions());
    // The missing options end the install before the package is looked at, so the nonexistent path
    // plays no part. No error is set on that way out, and `run` fills in VIErrorDomain 10.
    operation->start();
    ASSERT_TRUE(operation->error());
    EXPECT_EQ(operation->error()->domain(), "VIErrorDomain");
    EXPECT_EQ(operation->error()->code(), 10);
    EXPECT_TRUE(log.contains("Could not create writable metadata"));
}
