// The restore of given rows end to end: `vendorctl restore` asks the daemon's queue to restore rows a device
// restore left (here cancelled before, so the daemon's start leaves them alone), and the store fixture's scripted
// answers take each failure class through its path: the terms failure shows its dialog once, a soft failure is
// tried again on the launcher's manual clock up to five times, a hard one cancels the row and tells the user once.
#include "vendord/installs/restore/RestoreEndToEndFixture.h"

#include "platform/frameworks/rekeep/RKDevicePaths.h"
#include "platform/system/PSApplicationRecord.h"
#include "platform/system/PSContainerManager.h"
#include "platform/system/PSSetterling.h"
#include "vendord/installs/ApplicationWorkspaceTestDrain.h"

#include <fstream>

#include <thread>

namespace {

class RestoreDownloadsOperationEndToEnd : public RestoreEndToEndFixture {
protected:
    OBTestProcess::Result restore(const std::string& client, std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "restore");
        return runClient(client, std::move(arguments));
    }
    // The alerts showing the text (in their header or message), and their ids.
    static std::vector<std::string> alertsShowing(const std::string& text) {
        std::vector<std::string> ids;
        std::string listed = OBTestProcess::run({Bin + "vyn-homescreen", "alerts"}).output;
        for (size_t start = 0, end; start < listed.size(); start = end + 1) {
            end = std::min(listed.find('\n', start), listed.size());
            std::string line = listed.substr(start, end - start);
            if (line.find("\t" + text + "\t") != std::string::npos) ids.push_back(line.substr(0, line.find('\t')));
        }
        return ids;
    }
    // The data container of the installed Notes application (none while it is missing or a placeholder).
    static std::string installedNotesContainer() {
        auto record = PSApplicationRecord::recordForBundleIdentifier("com.example.notes");
        return record && !record->dictionary()[PSApplicationRecordPlaceholderKey].boolValue()
                   ? record->dictionary()[PSApplicationRecordDataContainerKey].stringValue()
                   : std::string();
    }
    static std::string noteOfInstalledNotes() {
        std::ifstream note(OBDeviceRoot::hostPath(installedNotesContainer() + "/Documents/note"));
        return std::string(std::istreambuf_iterator<char>(note), {});
    }
    // Cancelled for good: the row is gone or finished cancelled.
    bool cancelled(int64_t id) {
        auto found = rows("SELECT phase FROM download_state WHERE download_id = " + std::to_string(id));
        return found.empty() || found[0][0] == VSDownloadPhaseCanceled;
    }
};

TEST_F(RestoreDownloadsOperationEndToEnd, VendorctlRestoresOnlyTheGivenRowsOfAnEntitledClient) {
    killDaemon();
    std::vector<int64_t> ids = addRestoreRows({{1003, VSDownloadKindEBook, "", 3}, {1001, VSDownloadKindEBook, "", 3}});
    ASSERT_EQ(ids.size(), 2u);
    send(good, {"176"});
    EXPECT_EQ(restore(evil, {std::to_string(ids[1])}).status, 0) << "sent, but an unentitled client restores nothing";
    auto asked = restore(good, {"--reason", "first-start", std::to_string(ids[0])});
    ASSERT_EQ(asked.status, 0) << asked.output;
    EXPECT_EQ(asked.output, "sent\n");
    EXPECT_TRUE(waitFor([] { return purchasedBooks() == 1; })) << "the given book restored and installed";
    EXPECT_EQ(restoreRequestsFor(1003), 1u);
    EXPECT_EQ(restoreRequestsFor(1001), 0u) << "a row not given stays as it was";
    EXPECT_EQ(restoreState(ids[1]), 3);
    EXPECT_NE(restore(good, {}).status, 0) << "at least one id";
}

TEST_F(RestoreDownloadsOperationEndToEnd, EachFailureClassTakesItsPath) {
    killDaemon();
    std::vector<int64_t> ids =
        addRestoreRows({{1004, VSDownloadKindEBook, "", 3}, {1005, VSDownloadKindEBook, "", 3}, {1006, VSDownloadKindEBook, "", 3}});
    ASSERT_EQ(ids.size(), 3u);
    send(good, {"176"});

    // The terms: the store's dialog once, and the flag that keeps it from showing again.
    ASSERT_EQ(restore(good, {std::to_string(ids[0])}).status, 0);
    ASSERT_TRUE(waitFor([] { return alertsShowing("Terms and Conditions").size() == 1; }, 30));
    for (const std::string& id : alertsShowing("Terms and Conditions")) OBTestProcess::run({Bin + "vyn-homescreen", "answer", id, "default"});
    EXPECT_TRUE(waitFor([] { return storeDefault("RestoreSuppressTermsAndConditions"); }, 30));
    EXPECT_TRUE(waitFor([&] { return restoreState(ids[0]) == 3; }, 30)) << "cancelled, to be tried again a day later";
    ASSERT_EQ(restore(good, {std::to_string(ids[0])}).status, 0);
    ASSERT_TRUE(waitFor([&] { return restoreRequestsFor(1004) == 2; }, 30));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_TRUE(alertsShowing("Terms and Conditions").empty()) << "the terms dialog shows once";

    // A soft failure: tried again an hour later on the launcher's clock, five times at most; each retry's job wakes
    // the daemon after it went idle.
    ASSERT_EQ(restore(good, {std::to_string(ids[1])}).status, 0);
    ASSERT_TRUE(waitFor([&] { return restoreState(ids[1]) == 2; }, 30));
    for (size_t retry = 1; retry <= 6; ++retry) {
        letTheDaemonExit();
        ASSERT_EQ(control({"advance", "3600"}).status, 0);
        size_t expected = 1 + std::min<size_t>(retry, 5);
        EXPECT_TRUE(waitFor([&] { return restoreRequestsFor(1005) == expected; }, retry <= 5 ? 30 : 3)) << "retry " << retry;
    }
    EXPECT_EQ(restoreRequestsFor(1005), 6u);

    // A hard failure: the row is cancelled and the user told once that items could not be restored.
    ASSERT_EQ(restore(good, {std::to_string(ids[2])}).status, 0);
    EXPECT_TRUE(waitFor([&] { return cancelled(ids[2]); }, 30));
    EXPECT_TRUE(waitFor([] { return alertsShowing("Some Items Not Restored").size() == 1; }, 30))
        << OBTestProcess::run({Bin + "vyn-homescreen", "alerts"}).output;
    EXPECT_EQ(purchasedBooks(), 0u);
}

// A device restore left the application's data in a harbour (the device did not have the application): the
// restored application comes back from the store with it, through the backup framework's manager.
TEST_F(RestoreDownloadsOperationEndToEnd, ARestoredApplicationComesBackWithItsData) {
    killDaemon();
    // The row first: its placeholder (made as the row goes in) has a data container of its own.
    std::vector<int64_t> ids = addRestoreRows({{3001, VSDownloadKindSoftwareApplication, "com.example.notes", 3}});
    ASSERT_EQ(ids.size(), 1u);
    ASSERT_TRUE(drainApplicationWorkspace());
    const std::string backedUp = "/var/mobile/Containers/Data/Application/BACKED-UP";
    std::ofstream(root.makeFolder(backedUp + "/Documents") + "/note") << "from the backup";
    ASSERT_TRUE(PSSetterling::SetterlingRegisterSafeHarborForContainerType(backedUp, "com.example.notes", PSContainerClassApplicationData, {}));
    send(good, {"176"});
    ASSERT_EQ(restore(good, {std::to_string(ids[0])}).status, 0);
    ASSERT_TRUE(waitFor([] { return !installedNotesContainer().empty(); }, 60)) << apps();
    EXPECT_EQ(noteOfInstalledNotes(), "from the backup");
    EXPECT_TRUE(PSSetterling::SetterlingCopySafeHarbors({}).empty()) << "the kept data went to the application";
    EXPECT_GT(daemonLogCount("Data restore finished: com.example.notes"), 0u) << daemonLog();
}

namespace {
// The desktop host's side of the backup agent, on this device root.
class ApplicationDataFromADriveBackupEndToEnd : public RestoreDownloadsOperationEndToEnd {
protected:
    // One command of `arkivo-host` to a new agent (it serves one host), its output.
    OBTestProcess::Result host(std::vector<std::string> command) {
        // The launcher stand-in writes the agent's port to descriptor 3, here our standard output.
        OBTestProcess agent({"/bin/sh", "-c", "exec \"$0\" 3 \"$1\" -l 3>&1", VYN_HELPERS_DIR "/arkivo-launch", Bin + "arkivo"});
        std::string port = agent.readLine();
        std::vector<std::string> words{Bin + "arkivo-host", "--connect", "127.0.0.1:" + port, "--drive", drive};
        words.insert(words.end(), command.begin(), command.end());
        OBTestProcess::Result result = OBTestProcess::run(words);
        agent.wait();
        return result;
    }
    std::string drive = root.makeFolder("/drive-folder");
};
}  // namespace

// The whole way: the desktop host backs up a device with the application and its data; the device loses the
// application; the host restores the backup, the next boot applies it, and the store restore brings the
// application back with its data.
TEST_F(ApplicationDataFromADriveBackupEndToEnd, ARestoreAppliesAnApplicationsDataFromTheDesktopHostsBackup) {
    killDaemon();
    const std::string container = "/var/mobile/Containers/Data/Application/NOTES-BEFORE";
    std::ofstream(root.makeFolder(container + "/Documents") + "/note") << "written before the backup";
    ASSERT_TRUE(PSApplicationRecord::registerRecord({{"BundleIdentifier", "com.example.notes"},
                                                     {"ApplicationType", "User"},
                                                     {std::string(PSApplicationRecordDataContainerKey), container}}));
    const std::string udid = RKDeviceUDID_Legacy();
    auto backedUp = host({"backup", "--target", udid});
    ASSERT_EQ(backedUp.status, 0) << backedUp.output;

    // The device no longer has the application.
    PSApplicationRecord::unregisterRecord("com.example.notes");
    std::filesystem::remove_all(OBDeviceRoot::hostPath(container));
    std::ofstream(drive + "/" + udid + "/Info.plist")
        << R"(<?xml version="1.0"?><plist version="1.0"><dict><key>Display Name</key><string>Phone</string></dict></plist>)";
    OBTestProcess responder({Bin + "vyn-homescreen", "restore-responder"});
    ASSERT_EQ(responder.readLine(), "ready");
    auto restored = host({"restore", "--source", udid, "--target", udid, "--app", "com.example.notes", "--option", "RestoreSystemFiles=false"});
    ASSERT_EQ(restored.status, 0) << restored.output;
    ASSERT_EQ(control({"reboot"}).status, 0) << "the next boot applies the restore";
    ASSERT_EQ(PSSetterling::SetterlingCopySafeHarbors({}).size(), 1u) << "the application's data waits for it";

    std::vector<int64_t> ids = addRestoreRows({{3001, VSDownloadKindSoftwareApplication, "com.example.notes", 3}});
    ASSERT_EQ(ids.size(), 1u);
    send(good, {"176"});
    ASSERT_EQ(restore(good, {std::to_string(ids[0])}).status, 0);
    ASSERT_TRUE(waitFor([] { return !installedNotesContainer().empty(); }, 60)) << apps();
    EXPECT_EQ(noteOfInstalledNotes(), "written before the backup");
    EXPECT_TRUE(PSSetterling::SetterlingCopySafeHarbors({}).empty());
}

}  // namespace
