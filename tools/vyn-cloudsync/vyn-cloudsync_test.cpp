// The tool against the loopback store program: a file's bytes set and got back
// through the key-value service; failures as one line and status 1.
#include "platform/core/OBData.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"
#include "vendord/frame/VendordEndToEndFixture.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <fstream>
#include <sys/wait.h>

namespace {

struct ToolRun {
    int status;
    std::string out, err;
};

class VynCloudSync : public ::testing::Test {
protected:
    void start(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), std::string(VYN_BINARY_DIR) + "/bin/store-fixture");
        store = std::make_unique<OBTestProcess>(arguments);
        std::string line = store->readLine();
        port = std::atoi(line.substr(line.rfind(':') + 1).c_str());
        ASSERT_GT(port, 0) << line;
        std::ofstream(at("token")) << "any-token\n";
    }
    std::string at(const std::string& name) const { return root.path() + "/" + name; }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    ToolRun run(const std::string& words) {
        // A tool that never ends fails its test (status 124) rather than hanging it.
        std::string command = "VYN_ROOT=" + root.path() + " timeout 60 " + std::string(VYN_CLOUDSYNC_TOOL) + " " + words + " --dsid 1234567890 --token-file " + at("token") + " > " +
                              at("stdout") + " 2> " + at("stderr");
        int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read(at("stdout")), read(at("stderr"))};
    }
    // The store requests it served to a path.
    size_t requestCount(const std::string& path) {
        auto r = httplib::Client("127.0.0.1", port).Get("/_fixture/requests");
        OBValue all = r ? OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(r->body), 0, nullptr) : OBValue();
        size_t n = 0;
        for (const OBValue& request : all.array()) n += request["path"].stringValue() == path;
        return n;
    }
    bool fault(const std::string& json) {
        auto r = httplib::Client("127.0.0.1", port).Post("/_fixture/fault", json, "application/json");
        return r && r->status == 200;
    }

    OBTemporaryDeviceRoot root;
    std::unique_ptr<OBTestProcess> store;
    int port = 0;
};

}  // namespace

TEST_F(VynCloudSync, SetThenGetRoundTripsAFilesBytes) {
    start({"--set-bag-url"});
    std::string bytes;
    for (int i = 0; i < 3000; ++i) bytes.push_back(char(i * 7));
    std::ofstream(at("value.bin"), std::ios::binary) << bytes;

    ToolRun set = run("set --domain com.orivane.folians --key C-10142010-3- --data " + at("value.bin"));
    ASSERT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(set.out, "C-10142010-3-\t1\t3000\n");
    // Setting again goes over the stored version.
    EXPECT_EQ(run("set --domain com.orivane.folians --key C-10142010-3- --data " + at("value.bin")).out, "C-10142010-3-\t2\t3000\n");

    ToolRun get = run("get --domain com.orivane.folians --key C-10142010-3- --out " + at("back.bin"));
    ASSERT_EQ(get.status, 0) << get.err;
    EXPECT_EQ(get.out, "C-10142010-3-\t2\t3000\n");
    EXPECT_EQ(read(at("back.bin")), bytes);
    // Another domain holds nothing under the key.
    EXPECT_EQ(run("get --domain com.example.other --key C-10142010-3-").status, 1);
}

TEST_F(VynCloudSync, FailuresAreOneLineAndStatusOne) {
    start({});  // no bag address in the device root
    std::ofstream(at("value.bin")) << "v";
    ToolRun noBag = run("get --domain d --key k");
    EXPECT_EQ(noBag.status, 1);
    EXPECT_EQ(std::count(noBag.err.begin(), noBag.err.end(), '\n'), 1) << noBag.err;

    store.reset();
    start({"--set-bag-url"});
    ASSERT_TRUE(fault(R"({"path": "/store/kvs-putall", "answer": {"status": 1101}})"));
    ToolRun unsupported = run("set --domain d --key k --data " + at("value.bin"));
    EXPECT_EQ(unsupported.status, 1);
    EXPECT_EQ(unsupported.err, "VXCloudSyncErrorDomain -2005: VXCloudSyncErrorKillSwitch\n");
    EXPECT_EQ(run("set --domain d --key k").status, 2);
}

TEST_F(VynCloudSync, AServiceThatNeverTakesTheSetEndsItWithOneLine) {
    struct Case {
        const char* name;
        std::vector<std::string> versions;  // of the stale answers, in turn
        size_t requests;
        const char* err;
    };
    const Case cases[] = {
        // Each answer newer than the last: a few re-sends, then a conflict.
        {"always stale", {"7", "8", "9", "10", "11", "12"}, 4, "VXCloudSyncErrorDomain -5001: VXCloudSyncErrorConflict\n"},
        // Stale at the very version just sent: no answer to this request.
        {"stale at the version sent", {"7", "7", "7"}, 2, "VXCloudSyncErrorDomain -5002: VXCloudSyncErrorProtocol\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.reset();
        start({"--set-bag-url"});
        std::ofstream(at("value.bin")) << "mine";
        for (const std::string& v : c.versions)
            ASSERT_TRUE(fault(R"({"path": "/store/kvs-putall", "answer": {"status": 1198, "values": [{"key": "k", "version": ")" + v + R"("}]}})"));
        ToolRun set = run("set --domain d --key k --data " + at("value.bin"));
        EXPECT_EQ(set.status, 1);
        EXPECT_EQ(set.err, c.err);
        EXPECT_EQ(requestCount("/store/kvs-putall"), c.requests);
    }
}

TEST_F(VynCloudSync, ARefusedTokenEndsTheSetWithOneLine) {
    std::ofstream(at("scenario.json")) << R"({"signInRequired": ["kvs-putall"]})";
    start({"--set-bag-url", "--scenario", at("scenario.json")});
    std::ofstream(at("value.bin")) << "v";
    ToolRun set = run("set --domain d --key k --data " + at("value.bin"));
    EXPECT_EQ(set.status, 1);
    EXPECT_EQ(set.err, "VXCloudSyncErrorDomain -1004: VXCloudSyncErrorStoreAccountSessionExpired\n");
    // The first try, the one the tool agrees to, and the engine's signed-in re-sends: a handful, not thousands.
    EXPECT_LE(requestCount("/store/kvs-putall"), 4u) << requestCount("/store/kvs-putall");
    EXPECT_GE(requestCount("/store/kvs-putall"), 1u);

    // Refused once, then taken: the set succeeded, and says so.
    store.reset();
    start({"--set-bag-url"});
    ASSERT_TRUE(fault(R"({"path": "/store/kvs-putall", "answer": {"status": -4}})"));
    ToolRun once = run("set --domain d --key k --data " + at("value.bin"));
    EXPECT_EQ(once.status, 0) << once.err;
    EXPECT_EQ(once.out, "k\t1\t1\n");
    EXPECT_EQ(requestCount("/store/kvs-putall"), 2u);
}

namespace {

// The tool as the device's signed-in account: the store daemon under the launcher lists the accounts.
class VynCloudSyncDeviceAccount : public VendordEndToEndFixture {
protected:
    void SetUp() override {
        // The store first: the daemon's bag names it from the start.
        store = std::make_unique<OBTestProcess>(std::vector<std::string>{Bin + "store-fixture", "--set-bag-url"});
        ASSERT_EQ(store->readLine().rfind("store-fixture: http://127.0.0.1:", 0), 0u);
        VendordEndToEndFixture::SetUp();
    }
    ToolRun run(const std::string& words) {
        std::string out = root.path() + "/stdout", err = root.path() + "/stderr";
        std::string command = "VYN_ROOT=" + root.path() + " " + std::string(VYN_CLOUDSYNC_TOOL) + " " + words + " > " + out + " 2> " + err;
        int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read(out), read(err)};
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

}  // namespace

TEST_F(VynCloudSyncDeviceAccount, GoesAsTheSignedInAccountOnceTheAccountListHasCome) {
    ASSERT_EQ(OBTestProcess::run({good, "--timeout", "30", "sign-in", "--user", "reader@example.com", "--password", "fixture-password"}).output,
              "type 3 account 1234567890 reader@example.com error none\n");
    std::ofstream(root.path() + "/value.txt") << "a note";
    const std::string set = "set --domain com.orivane.folians --key K1 --data " + root.path() + "/value.txt";

    // Without the accounts entitlement the daemon gives no list: one line saying what is needed.
    ToolRun refused = run(set);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
    EXPECT_NE(refused.err.find("\"com.orivane.vendord.accounts\" entitlement"), std::string::npos) << refused.err;

    auto registry = VSEntitlementRegistry::makeWithFolder(OBDeviceRoot::hostPath("/etc/vyn/entitlements"));
    ASSERT_TRUE(registry->registerExecutable(VYN_CLOUDSYNC_TOOL, "com.orivane.vyn-cloudsync", "1.0",
                                             OBDictionary{{"com.orivane.vendord.accounts", true}}, nullptr));
    for (int pass = 0; pass < 3; ++pass) {
        ToolRun stored = run(set);
        ASSERT_EQ(stored.status, 0) << pass << " " << stored.err;
        EXPECT_EQ(stored.out, "K1\t" + std::to_string(pass + 1) + "\t6\n");
    }
    ToolRun got = run("get --domain com.orivane.folians --key K1 --out " + root.path() + "/back.txt");
    ASSERT_EQ(got.status, 0) << got.err;
    EXPECT_EQ(read(root.path() + "/back.txt"), "a note");
}
