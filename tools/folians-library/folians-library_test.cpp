#include "app/library/cloudsync/VXCloudSyncTestAnnotations.h"
#include "platform/core/OBData.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBError.h"
#include "platform/frameworks/fllibrary/FLSeriesItem.h"
#include "platform/frameworks/fllibrary/FLSeriesManager.h"
#include "tools/store-fixture/SFXStoreProcess.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <httplib.h>

#include "platform/core/OBJSONSerialization.h"

#include <filesystem>
#include <map>
#include <memory>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A book of the store in a root's purchases plist, as vendord writes it.
void writePurchases(const std::string& root) {
    const fs::path books = fs::path(root) / "var/mobile/Media/Books/Purchases";
    fs::create_directories(books / "Here.epub");
    fs::create_directories(fs::path(root) / "var/mobile/Media/Books/Sync");
    const OBValue entry = OBValue::dictionary({{"s", 1234567}, {"Path", "Here.epub"}, {"Name", "Here"}, {"Persistent ID", "987"}});
    OBPropertyListSerialization::writePropertyList_toFile_format_error(OBValue::dictionary({{"Books", OBValue::array({entry})}, {"Version", 3}}),
                                                                       (books / "Purchases.plist").string(), OBPropertyListXMLFormat_v1_0, nullptr);
}

struct ToolRun {
    int status;
    std::string out, err;
};

ToolRun runTool(const std::string& root, const std::string& words) {
    std::ofstream(root + "/token") << "any-token\n";
    const std::string command = std::string(FOLIANS_LIBRARY_TOOL) + " --root '" + root + "' " + words + " --dsid 1234567890 --token-file '" + root +
                                "/token' > " + root + "/out 2> " + root + "/err";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read(root + "/out"), read(root + "/err")};
}

std::string annotationStore(const std::string& root) { return root + "/var/mobile/Library/Annotations/DXAnnotations.sqlite"; }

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

namespace {

// Runs a command line in the root; its status and standard output.
std::pair<int, std::string> runIn(const OBTemporaryDeviceRoot& root, const std::string& command) {
    const std::string out = root.path() + "/out", err = root.path() + "/err";
    const int status = std::system(("VYN_ROOT='" + root.path() + "' " + command + " > " + out + " 2> " + err).c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read(out) + read(err)};
}

void writePurchases(const OBTemporaryDeviceRoot& root, const std::vector<OBValue>& books) {
    const fs::path folder = fs::path(root.path()) / "var/mobile/Media/Books/Purchases";
    for (const OBValue& book : books) fs::create_directories(folder / book["Path"].string());
    ASSERT_TRUE(OBPropertyListSerialization::writePropertyList_toFile_format_error(
        OBValue::dictionary({{"Books", OBValue(OBArray(books))}}), (folder / "Purchases.plist").string(),
        OBPropertyListXMLFormat_v1_0, nullptr));
}

}  // namespace

// The app's index as the device search sees it: a book is found by title and by author, and once
// it has left the library the next feed takes it out.
TEST(FoliansLibrary, IndexFeedsTheDeviceSearchAndADeletedBookLeavesIt) {
    OBTemporaryDeviceRoot root;
    fs::create_directories(fs::path(root.path()) / "var/mobile/Media/Books/Sync");
    const OBValue salt = OBValue::dictionary({{"s", 1111}, {"Path", "Salt.epub"}, {"Name", "The Salt Road"}, {"Artist", "Mira Vance"}});
    const OBValue glass = OBValue::dictionary({{"s", 2222}, {"Path", "Glass.epub"}, {"Name", "Glass Harbour"}, {"Artist", "Ode Lind"}});
    writePurchases(root, {salt, glass});
    const std::string tool = FOLIANS_LIBRARY_TOOL, searchctl = VYN_SEARCHCTL_TOOL;

    auto [status, output] = runIn(root, tool + " index");
    ASSERT_EQ(status, 0) << output;
    EXPECT_NE(output.find("2 books in the index"), std::string::npos) << output;
    EXPECT_EQ(runIn(root, searchctl + " query com.orivane.folians Salt Road").second, "1111\tThe Salt Road\n");
    EXPECT_EQ(runIn(root, searchctl + " query com.orivane.folians Ode Lind").second, "2222\tGlass Harbour\n");

    fs::remove_all(fs::path(root.path()) / "var/mobile/Media/Books/Purchases/Glass.epub");
    writePurchases(root, {salt});
    std::tie(status, output) = runIn(root, tool + " index");
    ASSERT_EQ(status, 0) << output;
    EXPECT_EQ(runIn(root, searchctl + " list com.orivane.folians").second, "1111\tThe Salt Road\n");
}

// Two device roots of one store account: a reading place set on one arrives on the other.
TEST(FoliansLibrary, SyncCarriesAReadingPlaceBetweenTwoRoots) {
    OBTemporaryDeviceRoot a, b;
    OBTestProcess store({"/usr/bin/env", "VYN_ROOT=" + a.path(), std::string(VYN_BINARY_DIR) + "/bin/store-fixture", "--set-bag-url"});
    const std::string line = store.readLine();
    const int port = std::atoi(line.substr(line.rfind(':') + 1).c_str());
    ASSERT_GT(port, 0) << line;
    // The store's bag address, as the fixture wrote it into A's preferences, in B's too.
    const std::string prefs = "/var/mobile/Library/Preferences";
    fs::create_directories(b.path() + prefs);
    fs::copy(a.path() + prefs + "/com.orivane.melodexstore.plist", b.path() + prefs + "/com.orivane.melodexstore.plist");
    for (const auto* root : {&a, &b}) writePurchases(root->path());
    {
        fs::create_directories(fs::path(annotationStore(a.path())).parent_path());
        Ref<DXAnnotationProvider> provider = DXAnnotationProvider::makeWithStorePath(annotationStore(a.path()), nullptr);
        ASSERT_TRUE(provider);
        vxAddTestAnnotation(provider.get(), "1234567", DXAnnotationTypeReadingLocation);
    }

    ToolRun set = runTool(a.path(), "sync set");
    ASSERT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(set.out, "{\"transaction\":\"set\",\"updatedAssetIDs\":[]}\n");
    ToolRun get = runTool(b.path(), "sync get");
    ASSERT_EQ(get.status, 0) << get.err;
    EXPECT_EQ(get.out, "{\"transaction\":\"get\",\"updatedAssetIDs\":[\"1234567\"]}\n");
    Ref<DXAnnotationProvider> arrived = DXAnnotationProvider::makeWithStorePath(annotationStore(b.path()), nullptr);
    ASSERT_TRUE(arrived);
    EXPECT_EQ(vxTestAnnotations(arrived.get(), "1234567").size(), 1u);

    // The server's kill switch: one line, status 1.
    auto fault = httplib::Client("127.0.0.1", port).Post("/_fixture/fault", R"({"path": "/store/kvs-getall", "answer": {"status": 1101}})", "application/json");
    ASSERT_TRUE(fault && fault->status == 200);
    ToolRun killed = runTool(b.path(), "sync get");
    EXPECT_EQ(killed.status, 1);
    EXPECT_EQ(killed.err, "VXCloudSyncErrorDomain -2005: VXCloudSyncErrorKillSwitch\n");
    EXPECT_EQ(runTool(b.path(), "sync sideways").status, 2);
}

namespace {

// The loopback store with a purchase history for its one account, signed in; runs the tool in the
// root with the account's token in the environment.
class PurchaseHistoryStore {
public:
    explicit PurchaseHistoryStore(const OBTemporaryDeviceRoot& root) : _root(root.path()) {
        std::ofstream(_root + "/scenario.json") << R"({"accounts": [{"dsid": 1234567890, "orivaneId": "reader@example.com", "password": "fixture-password"}],
            "purchaseHistory": {"items": [{"storeId": 1001, "title": "First Book"}, {"storeId": 1002, "title": "Put Away", "hidden": true},
                                          {"storeId": 1003, "title": "Coming Soon", "preorder": true, "expectedDate": 1900000000}]}})";
        store = std::make_unique<SFXStoreProcess>(std::vector<std::string>{"--set-bag-url", "--scenario", _root + "/scenario.json"});
        if (!store->isRunning()) return;
        auto signIn = httplib::Client("127.0.0.1", store->port())
                          .Post("/store/authenticateAccount", "orivaneId=reader@example.com&password=fixture-password",
                                "application/x-www-form-urlencoded");
        if (!signIn) return;
        OBValue answer = OBPropertyListSerialization::propertyListWithData_options_format_error(OBData::fromString(signIn->body), 0, nullptr, nullptr);
        _token = answer["token"].stringValue();
    }
    bool isReady() const { return store->isRunning() && !_token.empty(); }
    // The tool's status; its output in out(), its errors in err().
    int run(const std::string& words) {
        const std::string command = "FOLIANS_STORE_TOKEN='" + _token + "' " + std::string(FOLIANS_LIBRARY_TOOL) + " --root '" + _root + "' " +
                                    words + " > " + _root + "/out 2> " + _root + "/err";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string out() const { return read(_root + "/out"); }
    std::string err() const { return read(_root + "/err"); }
    size_t served(const std::string& path) const {
        size_t n = 0;
        const OBValue all = store->requests();
        for (const OBValue& r : all.array()) n += r["path"].stringValue() == path;
        return n;
    }

    std::unique_ptr<SFXStoreProcess> store;

private:
    std::string _root, _token;
};

}  // namespace

// The purchase history end to end: the loopback store's service, its bag found through the
// store's preferences, the client's polite update into the cache, the cache listed.
TEST(FoliansLibrary, PurchasesRefreshListsTheServicesPurchasesAndASecondRunAsksLess) {
    OBTemporaryDeviceRoot root;
    PurchaseHistoryStore store(root);
    ASSERT_TRUE(store.isReady()) << store.store->firstLine();

    ASSERT_EQ(store.run("purchases --refresh --account 1234567890"), 0) << store.err();
    const std::string listed = store.out();
    EXPECT_EQ(listed,
              "{\"hidden\":false,\"storeID\":\"1001\",\"title\":\"First Book\"}\n"
              "{\"hidden\":true,\"storeID\":\"1002\",\"title\":\"Put Away\"}\n"
              "{\"hidden\":false,\"storeID\":\"1003\",\"title\":\"Coming Soon\"}\n");
    EXPECT_EQ(store.served("/vlap/databases/1/items"), 1u);

    // Listing the cache asks nothing of the service.
    const size_t before = store.store->requests().count();
    ASSERT_EQ(store.run("purchases --account 1234567890"), 0) << store.err();
    EXPECT_EQ(store.out(), listed);
    EXPECT_EQ(store.store->requests().count(), before);

    // A new process polls once; within the forced-refresh time the same revision fetches nothing more.
    ASSERT_EQ(store.run("purchases --refresh --account 1234567890"), 0) << store.err();
    EXPECT_EQ(store.served("/vlap/update"), 2u);
    EXPECT_EQ(store.served("/vlap/databases/1/items"), 1u);

    EXPECT_EQ(store.run("purchases --refresh"), 1);
    EXPECT_EQ(store.err(), "folians-library 1: a refresh needs --account\n");
}

// The purchases the refresh fetched are in the library as cloud books beside the books on the
// device: a purchase on the device is the device's book; once its download is removed it comes back
// as a purchase in the cloud. The hidden purchase never shows, and without the account none do.
TEST(FoliansLibrary, ListShowsTheAccountsPurchasesAndARemovedDownloadComesBackFromTheCloud) {
    OBTemporaryDeviceRoot root;
    PurchaseHistoryStore store(root);
    ASSERT_TRUE(store.isReady()) << store.store->firstLine();
    writePurchases(root, {OBValue::dictionary({{"s", 1001}, {"Path", "First.epub"}, {"Name", "First Book"}})});
    fs::create_directories(fs::path(root.path()) / "var/mobile/Media/Books/Sync");
    ASSERT_EQ(store.run("purchases --refresh --account 1234567890"), 0) << store.err();
    const size_t served = store.store->requests().count();

    auto listed = [&](const std::string& words) {
        std::map<std::string, std::string> books;
        EXPECT_EQ(store.run(words), 0) << store.err();
        std::istringstream lines(store.out());
        for (std::string line; std::getline(lines, line);) {
            OBValue row = OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(line), 0, nullptr);
            books[row["assetID"].stringValue()] = row["dataSourceIdentifier"].stringValue() + " " + std::to_string(row["state"].longLongValue());
        }
        return books;
    };
    const std::string untethered = "com.orivane.folians.plist.untethered", purchases = "com.orivane.folians.datasource.tolano.purchases",
                      preorders = "com.orivane.folians.datasource.tolano.preorders";
    EXPECT_EQ(listed("list --account 1234567890"),
              (std::map<std::string, std::string>{{"1001", untethered + " 1"}, {"1003", preorders + " 3"}}));

    fs::remove_all(fs::path(root.path()) / "var/mobile/Media/Books/Purchases/First.epub");
    EXPECT_EQ(listed("list --account 1234567890"),
              (std::map<std::string, std::string>{{"1001", purchases + " 3"}, {"1003", preorders + " 3"}}));
    EXPECT_TRUE(listed("list").empty());
    EXPECT_EQ(store.store->requests().count(), served) << "listing asks the service nothing";
    EXPECT_EQ(store.run("list --account none"), 2);
}

// The series the device's series manager knows come in beside the books: the container, the book of the
// series the library does not have, and the series fields on the one it has.
TEST(FoliansLibrary, SeriesListShowsTheKnownSeriesBesideTheBooks) {
    OBTemporaryDeviceRoot root;
    writePurchases(root, {OBValue::dictionary({{"s", 1234567}, {"Path", "Here.epub"}, {"Name", "Here"}})});
    auto manager = FLSeriesManager::makeWithPath(root.path() + "/var/mobile/Library/FLLibrary/Series.plist");
    manager->setLookup([](const std::vector<std::string>&, auto done) {
        done(OBArray({OBValue::dictionary({{"davuId", "5000"}, {"seriesId", "5000"}, {"isContainer", true}, {"title", "The Saga"}}),
                      OBValue::dictionary({{"davuId", "1234567"}, {"seriesId", "5000"}, {"title", "Saga One"}, {"sequenceNumber", 1}}),
                      OBValue::dictionary({{"davuId", "1234568"}, {"seriesId", "5000"}, {"title", "Saga Two"}, {"sequenceNumber", 2}})}),
             nullptr);
    });
    manager->updateSeriesWithDavuIds({"1234567"});

    auto [status, out] = runIn(root, std::string(FOLIANS_LIBRARY_TOOL) + " --series list");
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("\"assetID\":\"5000\",\"temporaryAssetID\":\"\",\"title\":\"The Saga\",\"author\":\"\","
                       "\"dataSourceIdentifier\":\"com.orivane.folians.FLLibraryDataSourceSeries\",\"contentType\":5,\"state\":5"),
              std::string::npos) << out;
    EXPECT_NE(out.find("\"assetID\":\"1234568\""), std::string::npos) << out;
    EXPECT_NE(out.find("\"title\":\"Here\""), std::string::npos) << "the book's own source wins: " << out;
    EXPECT_EQ(out.find("Saga One"), std::string::npos) << out;
}
