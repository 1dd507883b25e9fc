// Paged loads and counts against a loopback store.
#include "vendord/downloads/queue/LoadDownloadQueueOperation.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/core/OBURLComponents.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSDownloadMetadata.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "vendord/downloads/queue/CheckDownloadQueueOperation.h"
#include "vendord/downloads/queue/StoreDownload.h"
#include "vendord/downloads/queue/StoreDownloadQueueRequest.h"
#include "vendord/downloads/queue/StoreQueueTestStore.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

class LoadDownloadQueueOperationTest : public StoreQueueTestStore {
protected:
    static OBValue item(uint64_t id) {
        return OBDictionary{{std::string(VSDownloadMetadataKeyItemIdentifier), int64_t(id)},
                            {std::string(VSDownloadMetadataKeyTransactionIdentifier), std::to_string(id * 10)},
                            {std::string(VSDownloadMetadataKeyKind), std::string(VSDownloadKindEBook)},
                            {std::string(VSDownloadMetadataKeyTitle), "Book " + std::to_string(id)}};
    }
    static OBValue range(uint64_t start, uint64_t end) { return OBDictionary{{"startId", int64_t(start)}, {"endId", int64_t(end)}}; }
    // The form body's parameters of a page request.
    static std::map<std::string, std::string> parameters(const OBTestHTTPRequest& request) {
        std::map<std::string, std::string> found;
        Ref<OBURL> url = OBURL::URLWithString("http://form/?" + request.body);
        auto components = OBURLComponents::componentsWithURL_resolvingAgainstBaseURL(url, false);
        for (const auto& query : components->queryItems().value_or(std::vector<OBURLQueryItem>{})) found[query.name] = query.value.value_or("");
        return found;
    }
    // Pages answered by their start bound ("" for the first page).
    void servePages(std::map<std::string, OBValue> pages) {
        server.handle("/pendingBooks", [this, pages](const OBTestHTTPRequest& request) {
            auto page = pages.find(parameters(request)["startId"]);
            return page == pages.end() ? OBTestHTTPResponse::text("no such page", 404) : OBTestHTTPResponse::text(plist(page->second));
        });
    }
    Ref<LoadDownloadQueueOperation> load(int64_t reason = 0, std::string method = {}) {
        Ref<VSURLRequestProperties> properties = VSURLRequestProperties::make();
        properties->setURLBagKey("pendingBooks");
        if (!method.empty()) properties->setHTTPMethod(method);
        Ref<LoadDownloadQueueOperation> operation = LoadDownloadQueueOperation::initWithRequestProperties(properties.get());
        operation->setAccountIdentifier(42);
        operation->setReason(reason);
        run(operation);
        return operation;
    }
    static std::vector<uint64_t> itemsOf(const LoadDownloadQueueOperation* operation) {
        std::vector<uint64_t> ids;
        for (const auto& download : operation->downloads().value_or(std::vector<Ref<StoreDownload>>{})) ids.push_back(download->itemIdentifier());
        return ids;
    }
};

TEST_F(LoadDownloadQueueOperationTest, LoadsEveryAnnouncedPageOnceWithItsBounds) {
    serveBag({"pendingBooks"});
    servePages({{"", OBDictionary{{"items", OBArray{item(1), item(2)}}, {"more", OBArray{range(3, 4), range(5, 5), range(3, 4)}}}},
                {"3", OBDictionary{{"items", OBArray{item(3), item(4), item(2)}}, {"more", OBArray{range(5, 5)}}}},
                {"5", OBDictionary{{"items", OBArray{item(5)}}}}});
    Ref<LoadDownloadQueueOperation> operation = load();
    EXPECT_TRUE(operation->success());
    EXPECT_EQ(itemsOf(operation.get()), (std::vector<uint64_t>{1, 2, 3, 4, 5})) << "in reply order, without repeats";
    std::vector<OBTestHTTPRequest> pages = server.requestsForPath("/pendingBooks");
    ASSERT_EQ(pages.size(), 3u) << "a range announced again is not asked again";
    EXPECT_EQ(parameters(pages[0]).count("startId"), 0u) << "the first page has no bounds";
    std::map<std::string, std::string> bounds;  // the later pages go side by side, so they come in any order
    for (size_t i = 1; i < pages.size(); ++i) bounds[parameters(pages[i])["startId"]] = parameters(pages[i])["endId"];
    EXPECT_EQ(bounds, (std::map<std::string, std::string>{{"3", "4"}, {"5", "5"}}));
    for (const auto& page : pages) {
        EXPECT_EQ(page.method, "POST");
        EXPECT_EQ(parameters(page).count("guid"), 1u);
        EXPECT_EQ(page.header(VSHTTPHeaderXToken).value_or(""), kToken);
    }
}

TEST_F(LoadDownloadQueueOperationTest, ServerRangesAreBounded) {
    serveBag({"pendingBooks"});
    OBArray manyRanges;
    for (uint64_t start = 1; start <= LoadDownloadQueueOperation::kMaximumPages + 5; ++start) manyRanges.push_back(range(start, start));
    server.handle("/pendingBooks", [&](const OBTestHTTPRequest& request) {
        return OBTestHTTPResponse::text(plist(parameters(request).count("startId") ? OBValue(OBDictionary{{"items", OBArray{}}})
                                                                                    : OBValue(OBDictionary{{"more", manyRanges}})));
    });
    Ref<LoadDownloadQueueOperation> operation = load();
    EXPECT_FALSE(operation->success()) << "more pages than a load may ask";
    EXPECT_TRUE(operation->error());
    EXPECT_EQ(server.requestsForPath("/pendingBooks").size(), LoadDownloadQueueOperation::kMaximumPages);
}

TEST_F(LoadDownloadQueueOperationTest, AFailedPageFailsTheLoadAndKeepsWhatCame) {
    serveBag({"pendingBooks"});
    servePages({{"", OBDictionary{{"items", OBArray{item(1)}}, {"more", OBArray{range(9, 9)}}}}});
    Ref<LoadDownloadQueueOperation> operation = load();
    EXPECT_FALSE(operation->success());
    EXPECT_TRUE(operation->error());
    EXPECT_EQ(itemsOf(operation.get()), (std::vector<uint64_t>{1}));
}

// The first page announces pages 10, 20 … 60 (page 30 announces 70 as well), each of two items, the second of each
// page repeating the first of the page before. Page 10 answers only once the last page of the first window was asked,
// so its reply comes after those of the pages behind it; a failing page answers 500.
TEST_F(LoadDownloadQueueOperationTest, PagesLoadSideBySideAndAreTakenInTheOrderAsked) {
    serveBag({"pendingBooks"});
    struct PagesInFlight {
        std::shared_ptr<OBTestGate> pastWindowAsked;
        std::atomic<bool> firstWaitedForTheOthers{false};
        std::atomic<size_t> answering{0}, mostAnswering{0};  // pages the server is answering at once
    };
    struct Case {
        const char* name;
        const char* failing;
        bool success;
        std::vector<uint64_t> items;
    } cases[] = {
        {"all pages load", "", true, {1, 10, 20, 30, 40, 50, 60, 70}},
        {"a failed page keeps only the pages before it", "30", false, {1, 10, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto state = std::make_shared<PagesInFlight>();
        state->pastWindowAsked = server.makeGate();
        // The page after the first window: asked once one of the window's pages was answered, the first still loading.
        const std::string pastWindow = std::to_string(10 * (LoadDownloadQueueOperation::kPagesInFlight + 1));
        std::string failing = c.failing;
        server.handle("/pendingBooks", [state, pastWindow, failing](const OBTestHTTPRequest& request) {
            std::string start = parameters(request)["startId"];
            if (start.empty()) {
                OBArray more;
                for (uint64_t page = 10; page <= 60; page += 10) more.push_back(range(page, page + 1));
                return OBTestHTTPResponse::text(plist(OBDictionary{{"items", OBArray{item(1)}}, {"more", std::move(more)}}));
            }
            size_t now = ++state->answering, most = state->mostAnswering;
            while (now > most && !state->mostAnswering.compare_exchange_weak(most, now)) continue;
            struct Answered {
                std::atomic<size_t>& answering;
                ~Answered() { --answering; }
            } answered{state->answering};
            if (start == pastWindow) state->pastWindowAsked->open();
            if (start == "10") state->firstWaitedForTheOthers = state->pastWindowAsked->wait();
            if (start == failing) return OBTestHTTPResponse::text("down", 500);
            uint64_t page = std::stoull(start);
            OBDictionary reply{{"items", OBArray{item(page), item(page == 10 ? 1 : page - 10)}}};
            if (page == 30) reply.set("more", OBArray{range(70, 71)});
            return OBTestHTTPResponse::text(plist(OBValue(std::move(reply))));
        });
        Ref<LoadDownloadQueueOperation> operation = load();
        EXPECT_TRUE(state->firstWaitedForTheOthers) << "pages are asked side by side, a new one as soon as another was answered";
        EXPECT_LE(state->mostAnswering.load(), LoadDownloadQueueOperation::kPagesInFlight);
        EXPECT_EQ(operation->success(), c.success);
        EXPECT_EQ(bool(operation->error()), !c.success);
        EXPECT_EQ(itemsOf(operation.get()), c.items) << "in the order the pages were asked, without repeats";
    }
}

TEST_F(LoadDownloadQueueOperationTest, AnExternalManifestKeepsItsMethodAndSendsNoGuid) {
    serveBag({"pendingBooks"});
    servePages({{"", OBDictionary{{"items", OBArray{item(1)}}}}});
    Ref<LoadDownloadQueueOperation> operation = load(1, "GET");
    EXPECT_TRUE(operation->success());
    ASSERT_EQ(server.requestsForPath("/pendingBooks").size(), 1u);
    EXPECT_EQ(server.requestsForPath("/pendingBooks")[0].method, "GET");
    EXPECT_EQ(parameters(server.requestsForPath("/pendingBooks")[0]).count("guid"), 0u);
}

// Each row: the count route's answer; whether the check succeeds and the count it reads.
TEST_F(LoadDownloadQueueOperationTest, ACheckReadsTheCountOfTheQueue) {
    serveBag({"checkBookQueue", "songDownloadDone"});
    struct Case {
        const char* name;
        OBTestHTTPResponse answer;
        bool success;
        int64_t count;
    } cases[] = {
        {"a count", OBTestHTTPResponse::text(plist(OBDictionary{{"download-queue-item-count", int64_t(3)}})), true, 3},
        {"no count", OBTestHTTPResponse::text(plist(OBDictionary{})), true, 0},
        {"a negative count", OBTestHTTPResponse::text(plist(OBDictionary{{"download-queue-item-count", int64_t(-5)}})), true, 0},
        {"a failing store", OBTestHTTPResponse::text("down", 500), false, 0},
    };
    Ref<StoreDownloadQueueRequest> request = StoreDownloadQueueRequest::make();
    request->setQueueIdentifier("books");
    request->setAccountIdentifier(42);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.handle("/checkBookQueue", c.answer);
        Ref<CheckDownloadQueueOperation> check = CheckDownloadQueueOperation::initWithDownloadQueueRequest(request.get());
        run(check);
        EXPECT_EQ(check->success(), c.success);
        EXPECT_EQ(check->numberOfAvailableDownloads(), c.count);
        EXPECT_FALSE(check->error()) << "a failed count keeps no error of its own";
        EXPECT_EQ(server.requestsForPath("/checkBookQueue").back().header(VSHTTPHeaderXToken).value_or(""), kToken);
    }
}

}  // namespace

// With the debug level set, each page is kept as it came in the device's /tmp, for its user alone; a link planted
// at a page's predictable name is not followed.
TEST_F(LoadDownloadQueueOperationTest, TheDebugLevelKeepsEachPageForTheDaemonsUserOnly) {
    serveBag({"pendingBooks"});
    servePages({{"", OBDictionary{{"items", OBArray{item(1)}}, {"more", OBArray{range(3, 4)}}}}, {"3", OBDictionary{{"items", OBArray{item(3)}}}}});
    const std::string tmp = OBDeviceRoot::hostPath("/tmp");
    std::filesystem::create_directories(tmp);
    const std::string elsewhere = OBDeviceRoot::hostPath("/elsewhere.plist");
    std::ofstream(elsewhere) << "untouched";
    std::filesystem::create_symlink(elsewhere, tmp + "/downloadQueue-pendingBooks_3_4.plist");
    Ref<OBUserDefaults> defaults = OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain));
    defaults->setInteger(2, "DebugLevel");
    defaults->synchronize();

    Ref<LoadDownloadQueueOperation> operation = load();
    EXPECT_TRUE(operation->success()) << "a dump that cannot be written changes nothing of the load";
    EXPECT_EQ(itemsOf(operation.get()), (std::vector<uint64_t>{1, 3}));
    const std::string first = tmp + "/downloadQueue-pendingBooks_0_0.plist";
    ASSERT_TRUE(std::filesystem::is_regular_file(first));
    EXPECT_EQ(std::filesystem::status(first).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    OBValue kept = OBPropertyListSerialization::propertyListWithContentsOfFile(first, 0, nullptr, nullptr);
    EXPECT_EQ(kept["items"].array().size(), 1u);
    std::ifstream planted(elsewhere);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(planted), {}), "untouched");

    defaults->setInteger(0, "DebugLevel");
    defaults->synchronize();
    std::filesystem::remove(first);
    load();
    EXPECT_FALSE(std::filesystem::exists(first)) << "level 0 keeps nothing";
}
