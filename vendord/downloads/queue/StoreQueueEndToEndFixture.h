#pragma once
// For the queue's end-to-end tests: the store fixture with the test's scenario (over HTTPS too, its
// certificate trusted by the device, when asked), then the daemon under the launcher; the fixture's
// requests and state read back over its own routes, the downloads database and the book app's list.

#include "platform/core/OBJSONSerialization.h"
#include "platform/testing/OBTestSQLiteFile.h"
#include "vendord/downloads/database/DownloadDatabaseSchema.h"
#include "vendord/frame/VendordEndToEndFixture.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

class StoreQueueEndToEndFixture : public VendordEndToEndFixture {
protected:
    // Starts the fixture with the scenario, then the daemon.
    void start(const std::string& scenarioJSON, bool tls = false) {
        std::string scenario = root.path() + "/scenario.json";
        std::ofstream(scenario) << scenarioJSON;
        std::vector<std::string> arguments{Bin + "store-fixture", "--set-bag-url", "--scenario", scenario};
        if (tls) arguments.insert(arguments.end(), {"--tls", "--trust-in-root"});
        store = std::make_unique<OBTestProcess>(arguments);
        base = addressOf(store->readLine(), "http");
        if (tls) secureBase = addressOf(store->readLine(), "https");
        ASSERT_FALSE(base.empty());
        VendordEndToEndFixture::SetUp();
    }
    void SetUp() override {}
    void TearDown() override {
        launcher.reset();
        store.reset();
    }
    OBValue fixture(const std::string& route) {
        auto fetched = OBTestProcess::run({"/usr/bin/curl", "-s", base + route});
        return OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(fetched.output), 0, nullptr);
    }
    void fault(const std::string& json) {
        ASSERT_EQ(OBTestProcess::run({"/usr/bin/curl", "-s", "-X", "POST", "-d", json, base + "/_fixture/fault"}).status, 0);
    }
    size_t requestsTo(const std::string& path) {
        size_t count = 0;
        const OBValue requests = fixture("/_fixture/requests");
        for (const OBValue& request : requests.array())
            if (request["path"].stringValue() == path) ++count;
        return count;
    }
    std::vector<std::vector<std::string>> rows(const std::string& sql) { return OBTestSQLiteFile(DownloadDatabaseSchema::databasePath(), true).rows(sql); }
    // The home screen tool's alerts: one line each, "ID<TAB>HEADER<TAB>…".
    static std::vector<std::pair<std::string, std::string>> alerts() {
        std::vector<std::pair<std::string, std::string>> found;
        std::string listed = OBTestProcess::run({Bin + "vyn-homescreen", "alerts"}).output;
        for (size_t start = 0, end; start < listed.size(); start = end + 1) {
            end = listed.find('\n', start);
            if (end == std::string::npos) end = listed.size();
            std::string line = listed.substr(start, end - start);
            size_t tab = line.find('\t');
            if (tab != std::string::npos) found.emplace_back(line.substr(0, tab), line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1));
        }
        return found;
    }
    std::string library() { return OBTestProcess::run({Bin + "folians-library", "list"}).output; }
    OBTestProcess::Result runClient(const std::string& client, std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {client, "--timeout", "60"});
        return OBTestProcess::run(arguments);
    }
    std::string run(const std::string& client, std::vector<std::string> arguments) { return runClient(client, std::move(arguments)).output; }
    void signIn() {
        ASSERT_NE(run(good, {"sign-in", "--user", "reader@example.com", "--password", "fixture-password"}).find("type 3"), std::string::npos);
    }

    std::unique_ptr<OBTestProcess> store;
    std::string base, secureBase;

private:
    static std::string addressOf(const std::string& line, const std::string& scheme) {
        std::string prefix = "store-fixture: " + scheme + "://127.0.0.1:";
        EXPECT_EQ(line.rfind(prefix, 0), 0u) << line;
        return line.rfind(prefix, 0) == 0 ? line.substr(std::string("store-fixture: ").size()) : std::string();
    }
};
