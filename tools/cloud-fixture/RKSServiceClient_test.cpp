// The service client against a running cloud-fixture: a backup with its last-modified time, code 4 for an
// unknown one, pages of file records in a stable order, a failing page, an overfull page, hostile records
// that read but do not verify, and a generated backup.
#include "arkivo/cloud/service/RKSServiceClient.h"

#include "arkivo/cloud/RKSBackup.h"
#include "arkivo/cloud/service/RKSServiceFile.h"
#include "arkivo/files/RKDomainManager.h"
#include "arkivo/files/RKFile.h"
#include "platform/core/OBError.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/rekeep/RKDomain.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "tools/cloud-fixture/CFXCloudProcess.h"
#include "tools/cloud-fixture/CFXOffMain.h"
#include "tools/cloud-fixture/CFXScenario.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Runs RKSServiceClient against a live fixture whose snapshot 1 holds well-formed records and
// whose snapshot 2 holds records that each break a rule, except the last. ClientScene writes the
// scenario, starts the process and then builds the client from its address; page() sends a listing
// through the client off the main thread, and paths() reduces a page to its relative paths.
// Reading and checking are separate steps: a listing can succeed with records that verifyWithError
// then refuses.
const char* const Scenario = R"({"backups": [{"udid": "00aa11bb", "lastModified": 1700000000, "snapshots": [
  {"snapshotID": 1, "lastModified": 5, "committed": 6, "files": [
    {"domain": "HomeDomain", "path": "a", "size": 1, "xattrs": {"com.example.tag": "red"}},
    {"domain": "HomeDomain", "path": "b", "size": 2},
    {"domain": "HomeDomain", "path": "c", "size": 3, "deleted": true},
    {"domain": "MediaDomain", "path": "d", "size": 4},
    {"domain": "MediaDomain", "path": "e", "size": 5}]},
  {"snapshotID": 2, "files": [
    {"domain": "HomeDomain", "path": "short-id", "fileID": "0011223344556677889900112233445566778899aa"},
    {"domain": "HomeDomain", "path": "../escape"},
    {"domain": "HomeDomain", "path": "big", "xattrs": {"n": "%BIG%"}},
    {"domain": "HomeDomain", "path": "miscounted", "xattrs": {"n": "v"}, "extendedAttributesCount": 2},
    {"domain": "HomeDomain", "path": "fine"}]}]}]})";

// The order of the members matters: the fixture's arguments need the root's folder, and the client
// needs the port of the started fixture.
struct ClientScene {
    OBTemporaryDeviceRoot root;
    CFXCloudProcess fixture;
    Ref<RKSServiceClient> client;

    explicit ClientScene(std::vector<std::string> words = {}) : fixture(withScenario(root, std::move(words))) {
        client = RKSServiceClient::clientWithBaseURL_maximumAttributesSize(OBURL::URLWithString(fixture.URLString("")), 2048);
    }
    // Given words go to the process as they are and no scenario file is written; the generated
    // backup uses this.
    static std::vector<std::string> withScenario(const OBTemporaryDeviceRoot& root, std::vector<std::string> words) {
        if (!words.empty()) return words;
        std::string text = Scenario;
        // The five characters of %BIG% become a value of 2048 bytes, which alone takes up the
        // whole limit given to the client.
        text.replace(text.find("%BIG%"), 5, std::string(2048, 'x'));
        std::string path = root.path() + "/scenario.json";
        std::ofstream(path) << text;
        return {"--scenario", path};
    }
    // An empty optional means the call failed, with the reason in error; an empty vector is a page
    // past the last record.
    std::optional<std::vector<Ref<RKSServiceFileLike>>> page(const std::string& udid, uint32_t snapshot, uint64_t offset,
                                                             uint64_t limit, Ref<OBError>* error) {
        std::optional<std::vector<Ref<RKSServiceFileLike>>> files;
        // The block fills files by reference, so this counts on cfxRunOffMain to return after the
        // block has finished.
        EXPECT_TRUE(cfxRunOffMain([&] {
            files = client->listFilesForBackupUDID_snapshotID_offset_limit_error(udid, snapshot, offset, limit, error);
        }));
        return files;
    }
    std::vector<std::string> paths(const std::string& udid, uint32_t snapshot, uint64_t offset, uint64_t limit) {
        Ref<OBError> error;
        std::vector<std::string> out;
        auto files = page(udid, snapshot, offset, limit, &error);
        // Without this check a failed call would look like an empty page, since both return an
        // empty list.
        EXPECT_TRUE(files) << (error ? error->localizedDescription() : "");
        if (files)
            for (const auto& f : *files) out.push_back(*f->relativePath());
        return out;
    }
};

}  // namespace

TEST(RKSServiceClient, BackupsAndTheirLastModifiedTime) {
    ClientScene scene;
    ASSERT_TRUE(scene.fixture.isRunning()) << scene.fixture.firstLine();
    Ref<RKSBackup> backup;
    int64_t lastModified = 0;
    Ref<OBError> error;
    ASSERT_TRUE(cfxRunOffMain([&] { backup = scene.client->backupForUDID_lastModified_error("00aa11bb", &lastModified, &error); }));
    ASSERT_TRUE(backup) << error->localizedDescription();
    EXPECT_EQ(lastModified, 1700000000);
    EXPECT_EQ(backup->snapshotsCount(), 2u);

    // This UDID is well formed, so it does reach the service, whose 404 becomes
    // RKErrorCodeNotFound.
    ASSERT_TRUE(cfxRunOffMain([&] { backup = scene.client->backupForUDID_lastModified_error("ffff", &lastModified, &error); }));
    EXPECT_FALSE(backup);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), RKErrorCodeNotFound);

    // A UDID that is no hexadecimal text would change the path: refused before any request.
    size_t asked = scene.fixture.requests().count();
    // The first would leave /backups/, the last would start a query, and 00AA shows that capital
    // digits are refused as well.
    for (const char* udid : {"../configuration", "00AA", "", "00aa?x=1"}) {
        ASSERT_TRUE(cfxRunOffMain([&] { backup = scene.client->backupForUDID_lastModified_error(udid, nullptr, &error); }));
        EXPECT_FALSE(backup) << udid;
    }
    EXPECT_EQ(scene.fixture.requests().count(), asked);
}

TEST(RKSServiceClient, PagesOfFileRecords) {
    ClientScene scene;
    ASSERT_TRUE(scene.fixture.isRunning()) << scene.fixture.firstLine();
    EXPECT_EQ(scene.paths("00aa11bb", 1, 0, 2), (std::vector<std::string>{"a", "b"}));
    // The deleted record c is listed like the others and counts towards the offset, which also
    // runs on across domains: c is from HomeDomain, d from MediaDomain.
    EXPECT_EQ(scene.paths("00aa11bb", 1, 2, 2), (std::vector<std::string>{"c", "d"}));
    // Five records in pages of 2 give 2, 2 and 1. An offset equal to the count, 5, gives an empty
    // page and no error.
    EXPECT_EQ(scene.paths("00aa11bb", 1, 4, 2), (std::vector<std::string>{"e"}));
    EXPECT_EQ(scene.paths("00aa11bb", 1, 5, 2), (std::vector<std::string>{}));
    EXPECT_EQ(scene.paths("00aa11bb", 1, 0, 2), (std::vector<std::string>{"a", "b"})) << "the same order every time";

    Ref<OBError> error;
    auto first = scene.page("00aa11bb", 1, 0, 3, &error);
    ASSERT_TRUE(first);
    for (const auto& f : *first) EXPECT_TRUE(f->verifyWithError(nullptr)) << *f->relativePath();
    Ref<RKFile> a = (*first)[0]->RKFileWithDomainManager(RKDomainManager::make(RKDomain::systemDomains()).get());
    EXPECT_TRUE(a->isRegularFile());
    EXPECT_EQ((*a->extendedAttributes())["com.example.tag"].data(), OBData::fromString("red"));
    EXPECT_TRUE((*first)[2]->RKFileWithDomainManager(RKDomainManager::make(RKDomain::systemDomains()).get())->isDeleted());

    // The second page fails once; a page with more records than asked is refused.
    const std::string files = "/backups/00aa11bb/snapshots/1/files";
    // With skip 1 and the default times of 1, the first request passes, the second gets 500 and
    // the third passes. The path has no query, so it matches whatever the offset.
    ASSERT_TRUE(scene.fixture.addFault(R"({"path": ")" + files + R"(", "status": 500, "skip": 1})"));
    EXPECT_TRUE(scene.page("00aa11bb", 1, 0, 2, &error));
    EXPECT_FALSE(scene.page("00aa11bb", 1, 2, 2, &error));
    EXPECT_TRUE(scene.page("00aa11bb", 1, 2, 2, &error));
    // Asked for 2, the service sends 3; the client refuses the page as a whole instead of cutting
    // it to length.
    ASSERT_TRUE(scene.fixture.addFault(R"({"path": ")" + files + R"(", "overfill": true})"));
    EXPECT_FALSE(scene.page("00aa11bb", 1, 0, 2, &error));
    ASSERT_TRUE(error);
    EXPECT_NE(error->localizedDescription().find("more than 2"), std::string::npos) << error->localizedDescription();
    EXPECT_FALSE(scene.page("00aa11bb", 1, 0, 0, &error)) << "no page of nothing";
    EXPECT_FALSE(scene.page("00aa11bb", 1, 0, RKSServiceMaximumPageLength + 1, &error));
}

TEST(RKSServiceClient, HostileRecordsReadButDoNotVerify) {
    ClientScene scene;
    ASSERT_TRUE(scene.fixture.isRunning()) << scene.fixture.firstLine();
    Ref<OBError> error;
    auto files = scene.page("00aa11bb", 2, 0, 10, &error);
    ASSERT_TRUE(files);
    ASSERT_EQ(files->size(), 5u);
    // In the order of snapshot 2's records: an identifier of 42 digits, a path that climbs out of
    // its domain, attributes over the limit, and a count of 2 beside one attribute.
    const char* why[] = {"Invalid file ID length", "Invalid relative path", "Extended attributes too large",
                         "Extended attribute count mismatch"};
    for (size_t i = 0; i < 4; ++i) {
        Ref<OBError> refused;
        EXPECT_FALSE((*files)[i]->verifyWithError(&refused)) << *(*files)[i]->relativePath();
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->localizedDescription().rfind(why[i], 0), 0u) << refused->localizedDescription();
    }
    EXPECT_TRUE((*files)[4]->verifyWithError(nullptr));
}

TEST(RKSServiceClient, AGeneratedBackupPagesThrough) {
    ClientScene scene({"--generate", "2500"});
    ASSERT_TRUE(scene.fixture.isRunning()) << scene.fixture.firstLine();
    size_t total = 0;
    // 2500 records come as 1000, 1000 and 500, and the short page ends the loop. A total that
    // divides by 1000 would end it with an empty page instead.
    for (uint64_t offset = 0;; offset += 1000) {
        Ref<OBError> error;
        auto files = scene.page(CFXGeneratedBackupUDID, 1, offset, 1000, &error);
        ASSERT_TRUE(files) << error->localizedDescription();
        total += files->size();
        if (files->size() < 1000) break;
    }
    EXPECT_EQ(total, 2500u);
}
