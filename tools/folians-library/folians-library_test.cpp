#include "platform/core/OBData.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "tools/store-fixture/SFXStoreProcess.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <httplib.h>
#include <sstream>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

std::string read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// vendord's keys, written by a plain plist writer: the library lists the book
// whose folder is there and drops the entry of the missing one from the file.
TEST(FoliansLibrary, ListsThePurchasesAnIndependentWriterMade) {
    OBTemporaryDeviceRoot root;
    const fs::path books = fs::path(root.path()) / "var/mobile/Media/Books/Purchases";
    fs::create_directories(books / "Here.epub");
    fs::create_directories(fs::path(root.path()) / "var/mobile/Media/Books/Sync");
    const OBValue entry = OBValue::dictionary({{"s", 1234567}, {"Path", "Here.epub"}, {"Name", "Here"}, {"Artist", "A. Writer"},
                                               {"Persistent ID", "987"}, {"Kind", "ebook"}, {"Genre", "Fiction"}});
    const OBValue gone = OBValue::dictionary({{"s", 7654321}, {"Path", "Gone.epub"}, {"Name", "Gone"}});
    const std::string plist = (books / "Purchases.plist").string();
    ASSERT_TRUE(OBPropertyListSerialization::writePropertyList_toFile_format_error(
        OBValue::dictionary({{"Books", OBValue::array({entry, gone})}, {"Version", 3}}), plist, OBPropertyListXMLFormat_v1_0,
        nullptr));

    const std::string out = root.path() + "/out", err = root.path() + "/err";
    const std::string command = std::string(FOLIANS_LIBRARY_TOOL) + " --root '" + root.path() + "' list > " + out + " 2> " + err;
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << read(err);
    const std::string lines = read(out);
    EXPECT_NE(lines.find("\"assetID\":\"1234567\""), std::string::npos) << lines;
    EXPECT_NE(lines.find("\"title\":\"Here\""), std::string::npos) << lines;
    EXPECT_NE(lines.find("\"dataSourceIdentifier\":\"com.orivane.folians.plist.untethered\""), std::string::npos) << lines;
    EXPECT_EQ(lines.find("Gone"), std::string::npos) << lines;

    OBValue file = OBPropertyListSerialization::propertyListWithContentsOfFile(plist, 0, nullptr, nullptr);
    EXPECT_EQ(file["Version"].longLongValue(), 3);
    ASSERT_EQ(file["Books"].count(), 1u);
    EXPECT_EQ(file["Books"][0]["Kind"].string(), "ebook");  // keys we do not read stay

    EXPECT_EQ(WEXITSTATUS(std::system((std::string(FOLIANS_LIBRARY_TOOL) + " nonsense 2>/dev/null").c_str())), 2);
}

// The purchase history end to end: the loopback store's service, its bag found through the
// store's preferences, the client's polite update into the cache, the cache listed.
TEST(FoliansLibrary, PurchasesRefreshListsTheServicesPurchasesAndASecondRunAsksLess) {
    OBTemporaryDeviceRoot root;
    const std::string scenario = root.path() + "/scenario.json";
    std::ofstream(scenario) << R"({"accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "fixture-password"}],
        "purchaseHistory": {"items": [{"storeId": 1001, "title": "First Book"}, {"storeId": 1002, "title": "Put Away", "hidden": true},
                                      {"storeId": 1003, "title": "Coming Soon", "preorder": true, "expectedDate": 1900000000}]}})";
    SFXStoreProcess store({"--set-bag-url", "--scenario", scenario});
    ASSERT_TRUE(store.isRunning()) << store.firstLine();
    httplib::Client client("127.0.0.1", store.port());
    auto signIn = client.Post("/store/authenticateAccount", "orivaneId=reader@example.com&password=fixture-password",
                              "application/x-www-form-urlencoded");
    ASSERT_TRUE(signIn);
    OBValue answer = OBPropertyListSerialization::propertyListWithData_options_format_error(OBData::fromString(signIn->body), 0, nullptr, nullptr);
    const std::string token = answer["token"].stringValue();
    ASSERT_FALSE(token.empty());

    const std::string out = root.path() + "/out", err = root.path() + "/err";
    auto run = [&](const std::string& words) {
        const std::string command = "FOLIANS_STORE_TOKEN='" + token + "' " + std::string(FOLIANS_LIBRARY_TOOL) + " --root '" + root.path() +
                                    "' purchases " + words + " > " + out + " 2> " + err;
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    auto served = [&](const std::string& path) {
        size_t n = 0;
        const OBValue all = store.requests();
        for (const OBValue& r : all.array()) n += r["path"].stringValue() == path;
        return n;
    };
    ASSERT_EQ(run("--refresh --account 1234567890"), 0) << read(err);
    const std::string listed = read(out);
    EXPECT_EQ(listed,
              "{\"hidden\":false,\"storeID\":\"1001\",\"title\":\"First Book\"}\n"
              "{\"hidden\":true,\"storeID\":\"1002\",\"title\":\"Put Away\"}\n"
              "{\"hidden\":false,\"storeID\":\"1003\",\"title\":\"Coming Soon\"}\n");
    EXPECT_EQ(served("/vlap/databases/1/items"), 1u);

    // Listing the cache asks nothing of the service.
    const size_t before = store.requests().count();
    ASSERT_EQ(run("--account 1234567890"), 0) << read(err);
    EXPECT_EQ(read(out), listed);
    EXPECT_EQ(store.requests().count(), before);

    // A new process polls once; within the forced-refresh time the same revision fetches nothing more.
    ASSERT_EQ(run("--refresh --account 1234567890"), 0) << read(err);
    EXPECT_EQ(served("/vlap/update"), 2u);
    EXPECT_EQ(served("/vlap/databases/1/items"), 1u);

    EXPECT_EQ(run("--refresh"), 1);
    EXPECT_EQ(read(err), "folians-library 1: a refresh needs --account\n");
}
