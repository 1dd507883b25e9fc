// The loopback store run as the program it is, and asked over HTTP as the
// store's clients ask it.
#include "tools/store-fixture/SFXStore.h"

#include "platform/core/OBData.h"
#include "platform/core/OBDigest.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSDownloadMetadata.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "tools/store-fixture/SFXStoreProcess.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

OBValue plistOf(const std::string& body) {
    return OBPropertyListSerialization::propertyListWithData_options_format_error(OBData::fromString(body), 0, nullptr, nullptr);
}

OBValue jsonOf(const std::string& body) {
    return OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(body), 0, nullptr);
}

// Read as binary, byte for byte; a file that cannot be opened gives an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A store process for one test, under a device root of its own, and a client of it.
class StoreTest : public ::testing::Test {
protected:
    // May be called twice in one test: the new process is started before the old one is ended, and
    // the client is made anew because the port belongs to the process. A failed assertion here
    // leaves this helper, not the test that called it.
    void start(std::vector<std::string> arguments = {}) {
        store = std::make_unique<SFXStoreProcess>(arguments);
        ASSERT_TRUE(store->isRunning()) << store->firstLine();
        client = std::make_unique<httplib::Client>("127.0.0.1", store->port());
    }
    // A scenario file written into the test's root.
    std::string scenario(const std::string& json) {
        // The name is fixed, so a second scenario in a test replaces the first. The stream is a
        // temporary, closed at the end of its statement, so the file is complete before a store is
        // started with it.
        std::string path = root.path() + "/scenario.json";
        std::ofstream(path) << json;
        return path;
    }
    std::string book() const { return root.path() + "/book.epub"; }
    // 200000 equal bytes and 7 others, 200007 in all; the different tail lets a test tell the end
    // of the file from the rest.
    void writeBook() const { std::ofstream(book()) << std::string(200000, 'b') + "the end"; }

    httplib::Result get(const std::string& path, httplib::Headers headers = {}) { return client->Get(path.c_str(), headers); }
    httplib::Result post(const std::string& path, const std::string& form, httplib::Headers headers = {}) {
        return client->Post(path.c_str(), headers, form, "application/x-www-form-urlencoded");
    }
    // Drops the HTTP status and keeps the decoded body, null when no answer came. Tests that care
    // about the status call post() instead.
    OBValue storePost(const std::string& path, const std::string& form, httplib::Headers headers = {}) {
        auto r = post(path, form, headers);
        return r ? plistOf(r->body) : OBValue();
    }
    // Signs the default account in with a property-list body, as the sign-in request sends it.
    std::string signIn(const std::string& password = "fixture-password") {
        OBDictionary body{{"attempt", OBValue("0")}, {"orivaneId", OBValue("reader@example.com")},
                          {"password", OBValue(password)}, {"rmp", OBValue("0")}};
        auto data = OBPropertyListSerialization::dataWithPropertyList_format_options_error(OBValue(body), OBPropertyListXMLFormat_v1_0, 0, nullptr);
        auto r = client->Post("/store/authenticateAccount", data->toString(), "application/x-orivane-plist");
        // A refused sign-in carries no token, which reads as an empty string, the same as no
        // answer at all.
        return r ? plistOf(r->body)["token"].stringValue() : std::string();
    }
    httplib::Headers signedIn(const std::string& token) { return {{std::string(SFXTokenHeader), token}}; }
    OBValue state() { return store->state(); }
    bool fault(const std::string& json) { return store->addFault(json); }

    // Declared before the store on purpose: members are destroyed in reverse, so the process ends
    // before the device root it runs under goes away.
    OBTemporaryDeviceRoot root;
    std::unique_ptr<SFXStoreProcess> store;
    std::unique_ptr<httplib::Client> client;
};

using SFXStoreTest = StoreTest;
using SFXServerTest = StoreTest;
using SFXStoreProcessTest = StoreTest;

}  // namespace

TEST_F(SFXStoreTest, BagPointsTheKeysItsClientsReadAtThisStore) {
    // With this word the store also writes its bag's address into the device root's defaults,
    // which the end of the test reads back.
    start({"--set-bag-url"});
    OBValue bag = plistOf(get("/bag")->body);
    EXPECT_EQ(bag["storefront"].stringValue(), "143441-1,29");
    EXPECT_GT(bag["bag-expiry"].longLongValue(), 0);
    // The route of a key is the key itself under /store/, so one rule checks them all.
    for (const char* k : {"buyProduct", "pendingApps", "pendingBooks", "pendingSongs", "checkAppQueue", "checkBookQueue",
                          "check-download-queue", "songDownloadDone", "p2-check-pre-order-queue", "p2-pre-order-queue",
                          "p2-cancel-pre-order", "authenticateAccount", "authenticateSrv"})
        EXPECT_EQ(bag[k].stringValue(), store->URLString("/store/" + std::string(k))) << k;
    EXPECT_EQ(bag["automatic-downloads2"]["downloads-url"].stringValue(), store->URLString("/store/automatic-downloads2"));
    // The store's shared domain in the device root now names this bag.
    auto defaults = OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain));
    // Another process wrote the domain, so it is synchronized before the values are read.
    defaults->synchronize();
    // For every bag type: production, and the sandbox a client neither entitled nor signed by the maker buys through.
    EXPECT_EQ(defaults->stringForKey("URLBagURL"), store->URLString("/bag"));
    EXPECT_EQ(defaults->stringForKey("URLBagURL-1"), store->URLString("/bag"));
}

TEST_F(SFXStoreTest, SignInThenBuyAnswersTheBookInTradewellsMetadataKeys) {
    start();
    // A wrong password gives no token, so the buy that follows is made signed out.
    EXPECT_EQ(signIn("wrong"), "");
    auto refused = post("/store/buyProduct", "product=1001");
    // The refusal is an ordinary 200 answer; the failure type in the body is what tells the client
    // to sign in.
    EXPECT_EQ(refused->status, 200);
    EXPECT_EQ(plistOf(refused->body)["failureType"].stringValue(), "2034");

    std::string token = signIn();
    ASSERT_FALSE(token.empty());
    OBValue reply = storePost("/store/buyProduct", "product=1001&guid=abc", signedIn(token));
    // The account the store has when no scenario is given.
    EXPECT_EQ(reply["dsPersonId"].unsignedLongLongValue(), 1234567890u);
    ASSERT_EQ(reply["items"].count(), 1u);
    const OBValue& item = reply["items"][0];
    const OBValue& asset = item[VSDownloadMetadataKeyAssets][0];
    // The bytes are fetched from the store itself, so size and digests below are checked against
    // what a client would download.
    std::string file = get("/files/book.epub")->body;
    struct Case { std::string_view key; OBValue expected; };
    const Case cases[] = {
        {VSDownloadMetadataKeyItemIdentifier, OBValue(uint64_t(1001))},
        {VSDownloadMetadataKeyKind, OBValue(VSDownloadKindEBook)},
        {VSDownloadMetadataKeyTitle, OBValue("The Reflowable Fixture")},
        {VSDownloadMetadataKeyTransactionIdentifier, OBValue("500000001")},
        {VSDownloadMetadataKeyCancelDownloadURL, OBValue(store->URLString("/store/cancel?download-id=500000001"))},
        {VSDownloadMetadataKeyFileExtension, OBValue("epub")},
    };
    // Both sides are compared as text, so the number 1001 and the string "1001" count as equal.
    for (const auto& c : cases) EXPECT_EQ(item[c.key].stringValue(), c.expected.stringValue()) << c.key;
    EXPECT_EQ(asset[VSDownloadMetadataKeyURL].stringValue(), store->URLString("/files/book.epub"));
    EXPECT_EQ(asset[VSDownloadMetadataKeyAssetFileSize].unsignedLongLongValue(), file.size());
    EXPECT_EQ(asset[VSDownloadMetadataKeyMD5].stringValue(), OBData::fromString(file).md5Digest().hexadecimalString());
    // Every chunk's digest is the MD5 of those bytes of the file it serves.
    const OBValue& chunks = asset[VSDownloadMetadataKeyHashChunks];
    size_t chunk = size_t(chunks[VSDownloadMetadataKeyHashChunkSize].longLongValue());
    ASSERT_GT(chunk, 0u);
    // The division rounds up, so a short last chunk has a digest of its own: 2500 bytes in chunks
    // of 1000 need (2500 + 999) / 1000 = 3.
    ASSERT_EQ(chunks[VSDownloadMetadataKeyHashChunkHashes].count(), (file.size() + chunk - 1) / chunk);
    // substr() stops at the end of the file, so the last turn digests just the bytes that are
    // left.
    for (size_t i = 0; i * chunk < file.size(); ++i)
        EXPECT_EQ(chunks[VSDownloadMetadataKeyHashChunkHashes][i].stringValue(),
                  OBData::fromString(file.substr(i * chunk, chunk)).md5Digest().hexadecimalString());
    // The fixture's book is a real EPUB: its mimetype entry comes first.
    ASSERT_GT(file.size(), 30u);
    // A ZIP local header has 30 fixed bytes, the last two being the length of the extra field, low
    // byte first. The 8 letters of the entry's name follow, then the extra field, so the content
    // starts at 38 + extra.
    size_t extra = size_t(uint8_t(file[28])) | size_t(uint8_t(file[29])) << 8;
    EXPECT_EQ(file.substr(30, 8), "mimetype");
    EXPECT_EQ(file.substr(38 + extra, 20), "application/epub+zip");
}

TEST_F(SFXStoreTest, QueueCountsAndPagesHoldABoughtBookUntilItsFinishReport) {
    start();
    std::string token = signIn();
    storePost("/store/buyProduct", "product=1001", signedIn(token));
    struct Count { const char* key; int64_t count; };
    // The bought item is a book, so it counts in the book queue and leaves the app and general
    // queues at 0.
    for (const auto& c : {Count{"checkBookQueue", 1}, Count{"checkAppQueue", 0}, Count{"check-download-queue", 0}})
        EXPECT_EQ(storePost(std::string("/store/") + c.key, "guid=abc", signedIn(token))["download-queue-item-count"].longLongValue(), c.count) << c.key;
    OBValue page = storePost("/store/pendingBooks", "guid=abc", signedIn(token));
    ASSERT_EQ(page["items"].count(), 1u);
    // Everything fits on one page, so no further ranges are announced.
    EXPECT_TRUE(page["more"].isNull());
    EXPECT_EQ(page["items"][0][VSDownloadMetadataKeyItemIdentifier].unsignedLongLongValue(), 1001u);

    // A finish report for another download leaves it; its own takes it off the queue.
    storePost("/store/songDownloadDone", "songId=1001&download-id=1", signedIn(token));
    EXPECT_EQ(storePost("/store/checkBookQueue", "", signedIn(token))["download-queue-item-count"].longLongValue(), 1);
    // 500000001 is the download id of the first purchase in a fresh store, as the buy test above
    // checks; each test starts its own process, so the number holds here.
    storePost("/store/songDownloadDone", "songId=1001&download-id=500000001", signedIn(token));
    EXPECT_EQ(storePost("/store/checkBookQueue", "", signedIn(token))["download-queue-item-count"].longLongValue(), 0);
    OBValue s = state();
    // Both reports are kept, in the order they came; "dequeued" tells the one that matched a
    // queued download from the one that did not.
    ASSERT_EQ(s["finished"].count(), 2u);
    EXPECT_FALSE(s["finished"][0]["dequeued"].boolValue());
    EXPECT_TRUE(s["finished"][1]["dequeued"].boolValue());
    EXPECT_EQ(s["purchases"].count(), 1u);

    // A cancel URL takes a second purchase off the queue.
    OBValue again = storePost("/store/buyProduct", "product=1001", signedIn(token));
    // The answer gives a whole URL, while the client wants a path. URLString("") is just the
    // scheme, host and port, so cutting off its length leaves the path and query.
    std::string cancel = again["items"][0][VSDownloadMetadataKeyCancelDownloadURL].stringValue();
    get(cancel.substr(store->URLString("").size()));
    // The first purchase left with its finish report, so an empty queue means the cancel took off
    // the second.
    EXPECT_EQ(state()["queue"].count(), 0u);
    EXPECT_TRUE(state()["cancelled"][0]["dequeued"].boolValue());
}

TEST_F(SFXStoreTest, QueuePagesAnnounceTheRestAsMoreRanges) {
    writeBook();
    // Five queued books at two to a page: the first page holds 11 and 12, and the rest is
    // announced as 13 to 14 and 15 to 15.
    start({"--scenario", scenario(R"({"pageSize": 2,
        "accounts": [{"dsid": 7, "orivaneId": "a", "password": "p"}],
        "items": [{"itemId": 11, "file": "b.epub"}, {"itemId": 12, "file": "b.epub"}, {"itemId": 13, "file": "b.epub"},
                  {"itemId": 14, "file": "b.epub"}, {"itemId": 15, "file": "b.epub"}],
        "queued": [{"dsid": 7, "itemId": 11}, {"dsid": 7, "itemId": 12}, {"dsid": 7, "itemId": 13},
                   {"dsid": 7, "itemId": 14}, {"dsid": 7, "itemId": 15}],
        "files": {"b.epub": ")" + book() + R"("}})")});
    // Sent without a token; the queue of the scenario's one account is answered all the same.
    OBValue first = storePost("/store/pendingBooks", "");
    ASSERT_EQ(first["items"].count(), 2u);
    ASSERT_EQ(first["more"].count(), 2u);
    struct Range { uint64_t start, end; size_t items; };
    // Both ends belong to the range, which is why 15 to 15 still holds one item.
    const Range ranges[] = {{13, 14, 2}, {15, 15, 1}};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(first["more"][i][SFXLoadMoreStartKey].unsignedLongLongValue(), ranges[i].start);
        EXPECT_EQ(first["more"][i][SFXLoadMoreEndKey].unsignedLongLongValue(), ranges[i].end);
        std::string bounds = std::string(SFXLoadMoreStartIDParameter) + "=" + std::to_string(ranges[i].start) + "&" +
                             std::string(SFXLoadMoreEndIDParameter) + "=" + std::to_string(ranges[i].end);
        // Each announced range is sent back as the two bounds, the way a client loads the
        // remaining pages.
        OBValue page = storePost("/store/pendingBooks", bounds);
        EXPECT_EQ(page["items"].count(), ranges[i].items);
        // A page asked for by its bounds is complete and announces no ranges of its own.
        EXPECT_TRUE(page["more"].isNull());
    }
}

TEST_F(SFXStoreTest, PreordersAreCheckedLoadedAndCancelled) {
    writeBook();
    // Item 22 is not among the items, yet its preorder is still listed: a preorder carries its own
    // title.
    start({"--scenario", scenario(R"({
        "accounts": [{"dsid": 7, "orivaneId": "reader@example.com", "password": "fixture-password"}],
        "items": [{"itemId": 21, "file": "book.epub"}],
        "preorders": [{"dsid": 7, "itemId": 21, "preorderId": 31, "title": "Soon"},
                      {"dsid": 7, "itemId": 22, "preorderId": 32, "title": "Later", "cancelFailureType": "5"}]})")});
    EXPECT_EQ(storePost("/store/p2-check-pre-order-queue", "")["pre-order-queue-count"].longLongValue(), 2);
    // The count above needs no token, but loading the preorders does, and it is refused by status
    // rather than by a failure type in the body.
    EXPECT_EQ(post("/store/p2-pre-order-queue", "")->status, 401);
    std::string token = signIn();
    OBValue items = storePost("/store/p2-pre-order-queue", "", signedIn(token))["items"];
    ASSERT_EQ(items.count(), 2u);
    EXPECT_EQ(items[0][VSDownloadMetadataKeyPreOrderIdentifier].unsignedLongLongValue(), 31u);
    struct Case { const char* id; const char* failureType; int64_t left; };
    // The order counts, since the cases share one store. 32 is refused with its scripted type and
    // 99 is unknown, so both leave 2 preorders; 31 is cancelled last and leaves 1.
    const Case cases[] = {{"32", "5", 2}, {"99", "3004", 2}, {"31", "", 1}};
    for (const auto& c : cases) {
        OBValue reply = storePost("/store/p2-cancel-pre-order", std::string("id=") + c.id, signedIn(token));
        // A successful cancel has no failure type, which reads as the empty text in the table.
        EXPECT_EQ(reply["failureType"].stringValue(), c.failureType) << c.id;
        EXPECT_EQ(storePost("/store/p2-check-pre-order-queue", "")["pre-order-queue-count"].longLongValue(), c.left) << c.id;
    }
    EXPECT_EQ(state()["cancelledPreorders"][0]["preorderId"].longLongValue(), 31);
    // An item of "book.epub" with no file given is the fixture book.
    EXPECT_EQ(get("/files/book.epub")->body.substr(0, 2), "PK");
}

TEST_F(SFXStoreTest, ScriptedAnswersComeBeforeTheStoresOwn) {
    writeBook();
    // The item's buy answers are used in order, one for each buy. The first two stand in for the
    // purchase; the third adds a token to a purchase that goes through.
    start({"--scenario", scenario(R"({
        "accounts": [{"dsid": 7, "orivaneId": "reader@example.com", "password": "fixture-password", "token": "tok"}],
        "items": [{"itemId": 11, "file": "b.epub", "buyAnswers": [
            {"failureType": "1004", "customerMessage": "Try later"},
            {"DelayedGoto": {"delay": 1}},
            {"set-auth-token": {"dsid": 7, "token": "new"}}]}],
        "scripted": {"p2-client-authentication": {"answer": 42}},
        "files": {"b.epub": ")" + book() + R"("}})")});
    // The account's scripted token is handed out as it stands, so the test can use it by name.
    EXPECT_EQ(signIn(), "tok");
    // Every call is a new buy and takes the next scripted answer, so the order of the checks below
    // is part of the test.
    auto buy = [&] { return storePost("/store/buyProduct", "product=11", signedIn("tok")); };
    EXPECT_EQ(buy()["failureType"].stringValue(), "1004");
    EXPECT_TRUE(buy()["DelayedGoto"].isDictionary());
    OBValue bought = buy();
    EXPECT_EQ(bought["set-auth-token"]["token"].stringValue(), "new");
    EXPECT_EQ(bought["items"].count(), 1u);
    EXPECT_EQ(buy()["items"].count(), 1u);  // the script is used up
    // Just the third and fourth buys bought something; the failure and the delayed answer queued
    // nothing.
    EXPECT_EQ(state()["queue"].count(), 2u);
    // Scripting a key also gives it an address in the bag, so a client finds the route the usual
    // way.
    EXPECT_EQ(plistOf(get("/bag")->body)["p2-client-authentication"].stringValue(), store->URLString("/store/p2-client-authentication"));
    EXPECT_EQ(storePost("/store/p2-client-authentication", "")["answer"].longLongValue(), 42);
}

TEST_F(SFXStoreTest, FilesAnswerRangesAsAResumingDownloadAsks) {
    writeBook();
    // A real file outside the given ones, for the path checks at the end: a 404 there is not
    // merely a file that does not exist.
    fs::create_directories(root.path() + "/other");
    std::ofstream(root.path() + "/other/secret") << "not given";
    // The name before "=" is the one clients ask for; the path after it stays on the store's side.
    start({"--file", "big.bin=" + book()});
    const std::string file = readFile(book());
    const std::string size = std::to_string(file.size());
    struct Case { const char* range; int status; std::string contentRange; std::string body; };
    // The book has 200007 bytes, so its last byte is number 200006. "bytes=-7" asks for the last
    // seven and gives 200000-200006; an end past the file is brought back to 200006. A request for
    // two ranges is answered with the whole file and status 200.
    const Case cases[] = {
        {"", 200, "", file},
        {"bytes=100-", 206, "bytes 100-" + std::to_string(file.size() - 1) + "/" + size, file.substr(100)},
        {"bytes=10-19", 206, "bytes 10-19/" + size, file.substr(10, 10)},
        {"bytes=-7", 206, "bytes " + std::to_string(file.size() - 7) + "-" + std::to_string(file.size() - 1) + "/" + size, "the end"},
        {"bytes=5-999999999", 206, "bytes 5-" + std::to_string(file.size() - 1) + "/" + size, file.substr(5)},
        {"bytes=19-10", 416, "", ""},  // refused by the HTTP library before the store sees it
        {"bytes=0-1,5-6", 200, "", file},
    };
    for (const auto& c : cases) {
        httplib::Headers h;
        // An empty range in the table means that no Range header is sent.
        if (*c.range) h.emplace("Range", c.range);
        auto r = get("/files/big.bin", h);
        ASSERT_TRUE(r) << c.range;
        EXPECT_EQ(r->status, c.status) << c.range;
        EXPECT_EQ(r->get_header_value("Content-Range"), c.contentRange) << c.range;
        // Compared inside EXPECT_TRUE so that a failure does not print two bodies of 200000 bytes.
        EXPECT_TRUE(r->body == c.body) << c.range;
    }
    // Bytes are counted from 0, so a start equal to the size is the first one past the end. The
    // 416 answer still names the size, which lets a resuming client see that it has the whole
    // file.
    auto past = get("/files/big.bin", {{"Range", "bytes=" + size + "-"}});
    EXPECT_EQ(past->status, 416);
    EXPECT_EQ(past->get_header_value("Content-Range"), "bytes */" + size);

    // HEAD tells the length a GET would have, without a body; with a range, it is the length of
    // that part.
    auto head = client->Head("/files/big.bin");
    EXPECT_EQ(head->status, 200);
    EXPECT_EQ(head->get_header_value("Content-Length"), size);
    EXPECT_TRUE(head->body.empty());
    EXPECT_EQ(client->Head("/files/big.bin", {{"Range", "bytes=10-19"}})->get_header_value("Content-Length"), "10");

    // Only the files it was given, by name.
    for (const char* path : {"/files/nothere", "/files/../other/secret", "/files/%2e%2e/other/secret", "/files/", "/files/other/secret"})
        EXPECT_EQ(get(path)->status, 404) << path;
    // A given file can be read but not posted to: 405, where a name that is not served gets 404.
    EXPECT_EQ(post("/files/big.bin", "")->status, 405);
}

TEST_F(SFXServerTest, FaultsApplyToTheNextRequestsOfTheirPath) {
    start();
    // "count" is the number of requests the fault covers: both turns of the loop get 503, and the
    // request after them is whole.
    ASSERT_TRUE(fault(R"({"path": "/files/book.epub", "status": 503, "headers": {"Retry-After": "7"}, "count": 2})"));
    for (int i = 0; i < 2; ++i) {
        auto r = get("/files/book.epub");
        EXPECT_EQ(r->status, 503);
        EXPECT_EQ(r->get_header_value("Retry-After"), "7");
    }
    std::string whole = get("/files/book.epub")->body;
    // The cut below comes at 1000 bytes, so the book has to be longer for it to lose anything.
    EXPECT_GT(whole.size(), 1000u);

    // A cut drops the connection after so many bytes; the next request is whole again.
    ASSERT_TRUE(fault(R"({"path": "/files/book.epub", "cutAfter": 1000})"));
    std::string received;
    // A receiver collects the bytes as they arrive, because a dropped connection leaves no
    // response whose body could be read.
    auto cut = client->Get("/files/book.epub", [&](const char* data, size_t length) {
        received.append(data, length);
        return true;
    });
    EXPECT_FALSE(cut);
    EXPECT_EQ(received, whole.substr(0, 1000));
    // A slowed body, and a delayed answer, still arrive whole.
    ASSERT_TRUE(fault(R"({"path": "/files/book.epub", "bytesPerSecond": 40000})"));
    EXPECT_TRUE(get("/files/book.epub")->body == whole);
    // No count is given, and the fault covers a single request: the first /bag gets 500 and the
    // next 200.
    ASSERT_TRUE(fault(R"({"path": "/bag", "delay": 0.05, "status": 500})"));
    EXPECT_EQ(get("/bag")->status, 500);
    EXPECT_EQ(get("/bag")->status, 200);

    // What is no fault is refused and changes nothing.
    for (const char* bad : {"[]", R"({"status": 503})", R"({"path": "/_fixture/state", "status": 503})",
                            R"({"path": "/bag", "status": 42})", R"({"path": "/bag", "count": 0})",
                            R"({"path": "/bag", "headers": {"X-A": "1\r\nX-B: 2"}})", R"({"path": "/bag", "delay": 1e9})", "not json"})
        EXPECT_FALSE(fault(bad)) << bad;
    // Sent without the addFault() helper, which gives just true or false, to see the status and
    // the error text.
    auto refused = client->Post("/_fixture/fault", "[]", "application/json");
    EXPECT_EQ(refused->status, 400);
    EXPECT_FALSE(jsonOf(refused->body)["error"].stringValue().empty());
    // The earlier faults are used up by now, so 0 shows that none of the refused ones was kept.
    EXPECT_EQ(state()["faults"].count(), 0u);
    EXPECT_EQ(get("/bag")->status, 200);

    // A faulted status stands in for the store's answer and its effects.
    std::string token = signIn();
    // The token is good and the item exists, so without the fault this buy would have queued a
    // book; the empty queue shows the purchase was never made.
    ASSERT_TRUE(fault(R"({"path": "/store/buyProduct", "status": 503})"));
    EXPECT_EQ(post("/store/buyProduct", "product=1001", signedIn(token))->status, 503);
    EXPECT_EQ(state()["queue"].count(), 0u);
}

TEST_F(SFXServerTest, RecordsStoreRequestsWithBodiesDecodedAndResetStartsOver) {
    start();
    std::string token = signIn();
    storePost("/store/buyProduct", "product=1001&guid=abc", signedIn(token));
    // Set but not used, so that the reset has a waiting fault to clear.
    ASSERT_TRUE(fault(R"({"path": "/bag", "status": 503})"));
    OBValue requests = store->requests();
    // The sign-in and the buy; setting the fault went through a control route.
    ASSERT_EQ(requests.count(), 2u);  // the fixture's own routes are not recorded
    EXPECT_EQ(requests[0]["path"].stringValue(), "/store/authenticateAccount");
    // The sign-in sent a property list and the buy a form, yet both are recorded under the same
    // "parameters".
    EXPECT_EQ(requests[0]["parameters"]["orivaneId"].stringValue(), "reader@example.com");
    EXPECT_EQ(requests[1]["parameters"]["product"].stringValue(), "1001");
    EXPECT_EQ(requests[1]["parameters"]["guid"].stringValue(), "abc");
    EXPECT_EQ(requests[1]["method"].stringValue(), "POST");

    ASSERT_TRUE(store->reset());
    EXPECT_EQ(store->requests().count(), 0u);
    EXPECT_EQ(state()["queue"].count(), 0u);
    EXPECT_EQ(state()["faults"].count(), 0u);
    // The token was good before the reset, so the sign-in refusal means the reset dropped it.
    EXPECT_EQ(plistOf(post("/store/buyProduct", "product=1001", signedIn(token))->body)["failureType"].stringValue(), "2034");  // tokens are forgotten
}

TEST_F(SFXServerTest, ListensOnTheLoopbackInterfaceOnly) {
    start();
    // The kernel's table of listening sockets: 0100007F is 127.0.0.1.
    std::ifstream table("/proc/net/tcp");
    std::string line, found;
    char port[8];
    // The table writes ports as four upper-case hexadecimal digits: 8080 becomes ":1F90". With the
    // closing zero that takes 6 of the 8 bytes.
    std::snprintf(port, sizeof port, ":%04X", store->port());
    // A line holds the local address and port, then the remote ones, then the state. A remote side
    // of zeros and state 0A mark a listening socket, so connections on the same port do not match.
    while (std::getline(table, line))
        if (line.find(std::string(port) + " 00000000:0000 0A") != std::string::npos) found = line;
    ASSERT_FALSE(found.empty());
    // A socket open to every interface would have 00000000 in front of the port instead.
    EXPECT_NE(found.find("0100007F" + std::string(port)), std::string::npos) << found;
}

TEST_F(SFXStoreProcessTest, WrongWordsAreUsageErrors) {
    writeBook();
    // Ports out of range or not a number, file words without "=", with a slash or "..", or naming
    // a missing file, and an unknown word. The last two are words about TLS given without "--tls".
    const std::vector<std::vector<std::string>> cases = {
        {"--port", "70000"}, {"--port", "x"}, {"--file", "noequals"}, {"--file", "a/b=" + book()},
        {"--file", "..=" + book()}, {"--file", "missing=" + root.path() + "/none"}, {"--bogus"},
        {"--trust-in-root"}, {"--tls-port", "4443"},
    };
    for (const auto& words : cases) {
        SFXStoreProcess p(words);
        EXPECT_FALSE(p.isRunning()) << words[0];
        // Status 2 is for wrong words; the process has printed no address and ends by itself.
        EXPECT_EQ(p.stop(), 2) << words[0] << " " << (words.size() > 1 ? words[1] : "");
    }
    // The words are right here but the scenario is a list where a dictionary is expected, which
    // ends with status 1 instead of 2.
    SFXStoreProcess badScenario({"--scenario", scenario("[1, 2]")});
    EXPECT_FALSE(badScenario.isRunning());
    EXPECT_EQ(badScenario.stop(), 1);
}

TEST_F(SFXStoreTest, BuyAnswersHandOutTokensPingsAndBatchCancelsAndEachBuyIsRecorded) {
    writeBook();
    // Four answers for four buys: a new token, three pings, a refusal that cancels the batch, and
    // a purchase that cancels it too. "{base}" stands for the store's address, which is not known
    // when the scenario is written.
    start({"--scenario", scenario(R"({
        "accounts": [{"dsid": 7, "orivaneId": "reader@example.com", "password": "fixture-password", "token": "tok"}],
        "items": [{"itemId": 11, "file": "b.epub", "buyAnswers": [
            {"set-auth-token": true},
            {"duAnonymousPings": ["{base}/ping/one?n=1", "{base}/ping/two", "file:///etc/passwd"]},
            {"failureType": "1008", "cancel-purchase-batch": true},
            {"cancel-purchase-batch": true}]}],
        "files": {"b.epub": ")" + book() + R"("}})")});
    ASSERT_EQ(signIn(), "tok");
    // The token type goes with the first buy alone, so the recorded rows below show it once.
    httplib::Headers headers{{std::string(SFXTokenHeader), "tok"}, {std::string(SFXTokenTypeHeader), "M"}};
    // The item is named by salableAdamId here and by product in the later buys; both lead to item
    // 11.
    OBValue first = storePost("/store/buyProduct", "salableAdamId=11&guid=G-1", headers);
    std::string issued = first["set-auth-token"]["token"].stringValue();
    EXPECT_EQ(first["set-auth-token"]["dsid"].longLongValue(), 7);
    ASSERT_FALSE(issued.empty());
    // With true in place of a token, the store makes one up, and it must differ from the one the
    // sign-in gave.
    EXPECT_NE(issued, "tok");

    // The issued token signs the next buys in, for its account.
    OBValue second = storePost("/store/buyProduct", "product=productType%3DB%26salableAdamId%3D11", signedIn(issued));
    // The product field above decodes to "productType=B&salableAdamId=11", a query inside a form
    // field, and the store still finds the item in it.
    EXPECT_EQ(second["dsPersonId"].longLongValue(), 7);
    ASSERT_EQ(second["duAnonymousPings"].count(), 3u);
    EXPECT_EQ(second["duAnonymousPings"][0].stringValue(), store->URLString("/ping/one?n=1"));
    EXPECT_EQ(second["duAnonymousPings"][2].stringValue(), "file:///etc/passwd");  // as scripted, for the client to refuse
    // The ping addresses are routes of the store itself and take GET as well as POST; both are
    // recorded.
    EXPECT_EQ(get("/ping/one?n=1")->status, 200);
    EXPECT_EQ(post("/ping/two", "")->status, 200);

    OBValue refused = storePost("/store/buyProduct", "product=11", signedIn(issued));
    EXPECT_EQ(refused["failureType"].stringValue(), "1008");
    EXPECT_TRUE(refused["cancel-purchase-batch"].boolValue());
    // The refusal and the flag come together, with no items; the next answer has the flag along
    // with a bought item.
    EXPECT_TRUE(refused["items"].isNull());
    OBValue cancelling = storePost("/store/buyProduct", "product=11", signedIn(issued));
    EXPECT_TRUE(cancelling["cancel-purchase-batch"].boolValue());
    EXPECT_EQ(cancelling["items"].count(), 1u);

    OBValue now = state();
    ASSERT_EQ(now["buys"].count(), 4u);
    struct Row { bool bought; std::string guid, tokenType; };
    // In the order of the buys. The third is the refused one, so it was not bought, though it is
    // recorded; guid and token type are empty where the request sent none.
    const Row rows[] = {{true, "G-1", "M"}, {true, "", ""}, {false, "", ""}, {true, "", ""}};
    for (size_t i = 0; i < 4; ++i) {
        const OBValue& buy = now["buys"][i];
        EXPECT_EQ(buy["bought"].boolValue(), rows[i].bought) << i;
        EXPECT_EQ(buy["guid"].stringValue(), rows[i].guid) << i;
        EXPECT_EQ(buy["tokenType"].stringValue(), rows[i].tokenType) << i;
        // The first buy used the sign-in's token and the others the issued one, and both lead to
        // the same account.
        EXPECT_EQ(buy["account"].stringValue(), "reader@example.com") << i;
        EXPECT_EQ(buy["itemId"].longLongValue(), 11) << i;
    }
    EXPECT_EQ(now["buys"][0]["body"]["salableAdamId"].stringValue(), "11");
    // One less than the buys, because the refused one is no purchase.
    EXPECT_EQ(now["purchases"].count(), 3u);
    ASSERT_EQ(now["pings"].count(), 2u);
    EXPECT_EQ(now["pings"][0]["path"].stringValue(), "/ping/one");
    // Path and query are recorded apart, so "/ping/one?n=1" gives "/ping/one" and "n=1".
    EXPECT_EQ(now["pings"][0]["query"].stringValue(), "n=1");
    EXPECT_EQ(now["pings"][1]["method"].stringValue(), "POST");

    ASSERT_TRUE(store->reset());
    EXPECT_EQ(plistOf(post("/store/buyProduct", "product=11", signedIn(issued))->body)["failureType"].stringValue(), "2034");  // issued tokens are forgotten too
    EXPECT_EQ(state()["buys"].count(), 0u);
}

TEST_F(SFXStoreTest, AccountRequestsSignOutKeepPasswordSettingsAndRecordPushTypes) {
    start();
    OBValue bag = plistOf(get("/bag")->body);
    // The logout address is a plain value of the bag, while the push types address sits inside a
    // dictionary of its own.
    EXPECT_EQ(bag["logout"].stringValue(), store->URLString("/store/logout"));
    EXPECT_EQ(bag["push-notification-types"]["add-push-notification-type-url"].stringValue(), store->URLString("/store/push-notification-types"));
    std::string token = signIn();
    ASSERT_FALSE(token.empty());

    // Settings: known texts for a signed-in account only.
    struct Case {
        // The request body, the account state it is sent in and the document type expected back,
        // empty for none.
        std::string form;
        bool signedIn;
        std::string docType;
    } cases[] = {
        {"settings[free]=never", true, "failure"},
        {"", false, ""},
    };
    // The two refusals look different: the signed-in form gets the document type "failure" and no
    // failure type, the signed-out request gets failure type 2034 and no document type.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        OBValue answer = storePost("/store/update-password-settings", c.form, c.signedIn ? signedIn(token) : httplib::Headers{});
        EXPECT_EQ(answer["chimroDocType"].stringValue(), c.docType);
        EXPECT_EQ(answer["failureType"].stringValue(), c.signedIn ? "" : "2034");
    }
    // The same kind of setting, now as a dictionary inside a property list, is accepted and kept
    // for the account.
    OBDictionary settings{{"settings", OBValue(OBDictionary{{"free", OBValue("never")}, {"paid", OBValue("always")}})}, {"guid", OBValue("g")}};
    auto body = OBPropertyListSerialization::dataWithPropertyList_format_options_error(OBValue(settings), OBPropertyListXMLFormat_v1_0, 0, nullptr);
    auto accepted = client->Post("/store/update-password-settings", signedIn(token), body->toString(), "application/x-orivane-plist");
    ASSERT_TRUE(accepted);
    EXPECT_EQ(plistOf(accepted->body)["chimroDocType"].stringValue(), "success");
    EXPECT_EQ(state()["passwordSettings"][0]["free"].stringValue(), "never");
    EXPECT_EQ(state()["passwordSettings"][0]["dsid"].longLongValue(), 1234567890);

    EXPECT_TRUE(storePost("/store/push-notification-types", "notification-type=bzbookkeeper", signedIn(token)).isDictionary());
    EXPECT_EQ(state()["pushNotificationTypes"][0]["notification-type"].stringValue(), "bzbookkeeper");

    // The logout forgets the token; a second one is recorded for no account.
    EXPECT_TRUE(storePost("/store/logout", "guid=g", signedIn(token)).isDictionary());
    EXPECT_TRUE(storePost("/store/logout", "guid=g", signedIn(token)).isDictionary());
    // Both logouts answer a dictionary, so the record is what tells them apart: the first has the
    // account, the second 0 because its token was already forgotten.
    OBValue logouts = state()["logouts"];
    ASSERT_EQ(logouts.count(), 2u);
    EXPECT_EQ(logouts[0]["dsid"].longLongValue(), 1234567890);
    EXPECT_EQ(logouts[0]["guid"].stringValue(), "g");
    EXPECT_EQ(logouts[1]["dsid"].longLongValue(), 0);
    EXPECT_EQ(state()["signedIn"].longLongValue(), 0);
}

TEST_F(SFXStoreTest, TheBagAllowsTheScenariosAutomaticKindsAndTheAccountHasItsOwnOn) {
    // Two separate lists: the kinds the bag allows for everyone, two here, and the kinds this
    // account has switched on, one of them.
    start({"--scenario", scenario(R"({"accounts": [{"dsid": 5, "orivaneId": "reader@example.com", "password": "fixture-password"}],
        "services": {"automaticDownloadKinds": ["books", "media"], "enabledMediaKinds": ["books"]}})")});
    OBValue bag = plistOf(get("/bag")->body);
    EXPECT_EQ(bag["automatic-downloads2"]["downloads-url"].stringValue(), store->URLString("/store/automatic-downloads2"));
    EXPECT_EQ(bag["automatic-downloads2"]["configurations"][0]["media-types"].count(), 2u);
    // The account's own kinds need a sign-in, whereas the bag above was read without one.
    EXPECT_EQ(storePost("/store/enabled-media-types", "")["failureType"].stringValue(), "2034");
    OBValue kinds = storePost("/store/enabled-media-types", "", signedIn(signIn()))["enabled-media-kinds"];
    ASSERT_EQ(kinds.count(), 1u);
    EXPECT_EQ(kinds[0].stringValue(), "books");
}

TEST_F(SFXStoreTest, LookupsNameTheCoverAndProductPageWhichServesTheItem) {
    writeBook();
    start({"--scenario", scenario(R"({"items": [{"itemId": 1001, "title": "Emma & <Co>", "artist": "Jane Austen", "file": "book.epub"},
                                                {"itemId": 1002, "title": "Persuasion", "artwork": "p-{w}x{h}.jpg"}],
                                      "files": {"book.epub": ")" + book() + R"("}})")});
    // Several ids go in one request, and the results are keyed by id, so an unknown one such as 9
    // is simply missing.
    OBValue results = jsonOf(get("/store/storeplatform-lookup-url?id=1001,1002,9")->body)["results"];
    // An item without artwork gets a name made from its id. "{w}x{h}" stays in the address for the
    // client to fill in with a size.
    EXPECT_EQ(results["1001"]["artwork"].stringValue(), store->URLString("/files/1001-{w}x{h}.png"));
    // Artwork the scenario names is served from /files/ under that name.
    EXPECT_EQ(results["1002"]["artwork"].stringValue(), store->URLString("/files/p-{w}x{h}.jpg"));
    EXPECT_EQ(results["1001"]["url"].stringValue(), store->URLString("/store/product-page?id=1001"));
    EXPECT_TRUE(results["9"].isNull());

    auto page = get("/store/product-page?id=1001");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    // Tests the start of the header, so a charset after the type does not matter.
    EXPECT_EQ(page->get_header_value("Content-Type").rfind("application/xhtml+xml", 0), 0u);
    // The title has "&" and "<" in it to show that the page escapes them; as XHTML it would not
    // parse otherwise.
    EXPECT_NE(page->body.find("<h1 id=\"title\">Emma &amp; &lt;Co&gt;</h1>"), std::string::npos);
    EXPECT_NE(page->body.find("Jane Austen"), std::string::npos);
    // Unlike the lookup, which leaves an unknown item out, the page itself answers 404.
    EXPECT_EQ(get("/store/product-page?id=77")->status, 404);
}

TEST_F(SFXStoreTest, TheBagNamesThePushEnvironmentAndATokenPostIsRecordedWithoutTheToken) {
    start({"--scenario", scenario(R"({"accounts": [{"dsid": 5, "orivaneId": "reader@example.com", "password": "fixture-password"}],
        "services": {"pushNotifications": {"environment": "development"}}})")});
    OBValue bag = plistOf(get("/bag")->body);
    EXPECT_EQ(bag["push-notifications"]["environment"].stringValue(), "development");
    EXPECT_EQ(bag["push-notifications"]["register-success"].stringValue(), store->URLString("/store/register-success"));
    EXPECT_TRUE(bag["register-success"].isNull()) << "the address is the push dictionary's only";
    std::string token = signIn();
    // Token and device name are sent as data, not as text; the name comes back in the record as
    // text, the token just as a length.
    OBDictionary post{{"environment", OBValue("development")}, {"token", OBValue(OBData::fromString("device-token-bytes"))},
                      {"device-name-data", OBValue(OBData::fromString("Reading Room"))}, {"serial-number", OBValue("SN1")}, {"guid", OBValue("g")}};
    auto body = OBPropertyListSerialization::dataWithPropertyList_format_options_error(OBValue(post), OBPropertyListXMLFormat_v1_0, 0, nullptr);
    auto posted = client->Post("/store/register-success", signedIn(token), body->toString(), "application/x-orivane-plist");
    ASSERT_TRUE(posted);
    OBValue recorded = state()["pushTokens"];
    ASSERT_EQ(recorded.count(), 1u);
    EXPECT_EQ(recorded[0]["dsid"].longLongValue(), 5);
    // "device-token-bytes" has 18 bytes.
    EXPECT_EQ(recorded[0]["tokenLength"].longLongValue(), 18);
    EXPECT_EQ(recorded[0]["deviceName"].stringValue(), "Reading Room");
    EXPECT_EQ(recorded[0]["serialNumber"].stringValue(), "SN1");
    // Searches the text of the whole record, so the token would be found under any key.
    EXPECT_EQ(OBValue(recorded).description().find("device-token-bytes"), std::string::npos);

    // Starts a second store in the same test, with the scenario file written over; the fixture's
    // client now asks the new one.
    start({"--scenario", scenario(R"({"services": {"pushNotifications": false}})")});
    // false takes the dictionary out of the bag altogether, rather than leaving an empty one.
    EXPECT_TRUE(plistOf(get("/bag")->body)["push-notifications"].isNull());
}

TEST_F(SFXStoreTest, ContentRestoreAnswersTheAccountsItemsWithTheScriptedFailures) {
    writeBook();
    // The account owns all five items. 42 fails "hard", 44 and 45 fail with numbered types, and 44
    // is a podcast.
    start({"--scenario", scenario(R"({
        "accounts": [{"dsid": 7, "orivaneId": "reader@example.com", "password": "fixture-password", "token": "tok"}],
        "items": [{"itemId": 41, "file": "b.epub"}, {"itemId": 42, "file": "b.epub"}, {"itemId": 43, "file": "b.epub"},
                  {"itemId": 44, "file": "b.epub", "kind": "VSDownloadKindPodcast"}, {"itemId": 45, "file": "b.epub"}],
        "services": {"restore": {"maxItemCount": 2, "owned": {"7": [41, 42, 43, 44, 45]},
                                 "failures": {"42": "hard", "44": "3701", "45": "3038"}}},
        "files": {"b.epub": ")" + book() + R"("}})")});
    OBValue options = plistOf(get("/bag")->body)["p2-content-restore"];
    EXPECT_EQ(options["url"].stringValue(), store->URLString("/store/p2-content-restore"));
    // The limit is told to clients but does not stop the request for five ids below from being
    // answered.
    EXPECT_EQ(options["max-item-count"].longLongValue(), 2);
    EXPECT_TRUE(options["gzip"].boolValue());
    // Sends the ids as the list of dictionaries the route takes, signed in with the scenario's
    // token.
    auto ask = [&](std::vector<int64_t> ids) {
        OBArray items;
        for (int64_t id : ids) items.push_back(OBValue(OBDictionary{{"item-id", OBValue(id)}}));
        auto body = OBPropertyListSerialization::dataWithPropertyList_format_options_error(OBValue(OBDictionary{{"items", OBValue(items)}}),
                                                                                           OBPropertyListXMLFormat_v1_0, 0, nullptr);
        auto r = client->Post("/store/p2-content-restore", signedIn("tok"), body->toString(), "application/x-orivane-plist");
        return r ? plistOf(r->body) : OBValue();
    };
    // 41 and 43 come back as items, and 44 is listed as failed with 3701. 42 fails hard and 99 is
    // unknown, and neither appears in either list.
    OBValue answer = ask({41, 42, 43, 44, 99});
    ASSERT_EQ(answer["items"].count(), 2u) << "the hard failure, the podcast gone and the unknown item are left out";
    EXPECT_EQ(answer["items"][0][VSDownloadMetadataKeyItemIdentifier].unsignedLongLongValue(), 41u);
    EXPECT_EQ(answer["items"][1][VSDownloadMetadataKeyItemIdentifier].unsignedLongLongValue(), 43u);
    EXPECT_EQ(answer["dsPersonId"].stringValue(), "7");
    ASSERT_EQ(answer["failed-items"].count(), 1u);
    EXPECT_EQ(answer["failed-items"][0]["failureType"].stringValue(), "3701");
    // 3038 is no failure of one item: it becomes the failure of the whole answer and brings a
    // dialog with it.
    OBValue terms = ask({45});
    EXPECT_EQ(terms["failureType"].stringValue(), "3038");
    EXPECT_TRUE(terms["dialog"].isDictionary());
}

TEST_F(SFXStoreTest, OffersAreABuyUntilTheAccountBoughtTheItemAndThenADownloadAgain) {
    start();
    auto offers = [&](const std::string& token) {
        // The three forms an entry may take: a number, its text, and a dictionary with an "id".
        // 4242 is not in the store.
        OBDictionary body{{"items", OBValue(OBArray{OBValue(1001), OBValue("1001"), OBValue(OBDictionary{{"id", OBValue(4242)}})})}};
        auto data = OBPropertyListSerialization::dataWithPropertyList_format_options_error(OBValue(body), OBPropertyListXMLFormat_v1_0, 0, nullptr);
        auto r = client->Post("/store/VIURLBagKeyPersonalizeOffers", signedIn(token), data->toString(), "application/x-orivane-plist");
        return r ? plistOf(r->body) : OBValue();
    };
    EXPECT_EQ(plistOf(get("/bag")->body)["VIURLBagKeyPersonalizeOffers"].stringValue(), store->URLString("/store/VIURLBagKeyPersonalizeOffers"));
    std::string token = signIn();
    OBValue before = offers(token);
    // Repeated ids are not merged: 1001 and "1001" give an answer each.
    ASSERT_EQ(before["items"].count(), 2u) << "a number and its text name one item, each asked";
    EXPECT_EQ(before["items"][0]["offers"][0]["offerType"].stringValue(), "buy");
    EXPECT_EQ(before["items"][0]["offers"][0]["priceFormatted"].stringValue(), "Free");
    EXPECT_EQ(before["failed-items"].count(), 1u) << "the unknown item";
    EXPECT_EQ(before["dsPersonId"].unsignedLongLongValue(), 1234567890u);

    // This purchase is the one change between the two requests, so it alone turns the offer from
    // "buy" into "redownload".
    storePost("/store/buyProduct", "product=1001", signedIn(token));
    OBValue after = offers(token);
    EXPECT_EQ(after["items"][0]["offers"][0]["offerType"].stringValue(), "redownload");
    // The offer still carries what a client needs to ask for the item again.
    EXPECT_NE(after["items"][0]["offers"][0]["buyParams"].stringValue().find("salableAdamId=1001"), std::string::npos);
    // This request has no token and no list of items. Its refusal is a status of 400, not the 200
    // with a failure type that a signed-out buy gets.
    EXPECT_EQ(client->Post("/store/VIURLBagKeyPersonalizeOffers", "items=none", "application/x-www-form-urlencoded")->status, 400);
}
