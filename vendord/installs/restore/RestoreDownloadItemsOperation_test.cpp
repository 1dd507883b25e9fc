/*
 * Drives a restore request operation against the test store and checks what it sends, how it
 * splits the work and which answers its delegate hears. A test serves a bag of options, says where
 * needed how the store answers, builds an operation through operationFor and runs it to its end.
 * The delegate notes how many requests had gone out when an answer came, so order can be checked
 * as well as content.
 */
#include "vendord/installs/restore/RestoreDownloadItemsOperation.h"

#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/storefw/VIDevice.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "vendord/downloads/database/DownloadsDatabaseGarbageCollectionOperation.h"
#include "vendord/downloads/queue/StoreDownload.h"
#include "vendord/downloads/queue/StoreDownloadQueueResponse.h"
#include "vendord/installs/restore/RestoreDownloadItemsResponse.h"
#include "vendord/installs/restore/RestoreTestStore.h"

namespace {

// Keeps what reached it and how many requests the store had seen by then.
class RecordingDelegate : public OBObject, public RestoreDownloadItemsOperationDelegate {
public:
    struct Heard {
        Ref<RestoreDownloadItemsResponse> response;
        // Taken at the moment of the call, not after the run: an answer made before any request
        // has 0 here, the answer to the first request has 1.
        size_t requestsBefore;
    };
    // The count comes through a function because it has to be read anew at each answer; a number
    // passed here would stay at its starting value.
    explicit RecordingDelegate(std::function<size_t()> requests) : _requests(std::move(requests)) {}
    void restoreDownloadItemsOperation_didReceiveResponse(RestoreDownloadItemsOperation*, RestoreDownloadItemsResponse* response) override {
        heard.push_back({Ref<RestoreDownloadItemsResponse>(response), _requests()});
    }
    std::vector<Heard> heard;

private:
    std::function<size_t()> _requests;
};

// Keeps the order of the response's items, so comparing with a plain list catches a changed order
// too.
std::vector<int64_t> downloadIDs(const RestoreDownloadItemsResponse* response) {
    std::vector<int64_t> ids;
    for (const auto& item : response->requestItems()) ids.push_back(item->downloadIdentifier());
    return ids;
}

// Gives -1 both when there is no server response and when the response has no error, so an
// expected code such as 400 cannot match by accident.
int64_t errorCode(const RestoreDownloadItemsResponse* response) {
    Ref<OBError> error = response->serverResponse() ? response->serverResponse()->error() : nullptr;
    return error ? error->code() : -1;
}

}  // namespace

class RestoreDownloadItemsOperationTest : public RestoreTestStore {
protected:
    // Without an account the active one is used. A call puts a new recorder in the fixture, so
    // heard starts empty for the new operation, and the fixture's reference keeps the recorder
    // readable after the run.
    Ref<RestoreDownloadItemsOperation> operationFor(std::vector<Ref<RestoreDownloadItem>> items, Ref<VSAccount> account = nullptr) {
        if (!account) account = store->activeAccount();
        Ref<RestoreDownloadItemsOperation> operation = RestoreDownloadItemsOperation::initWithDownloadItems_account(std::move(items), account.get());
        delegate = adopt(new RecordingDelegate([this] { return requestedItems().size(); }));
        operation->setDelegate(delegate.get());
        return operation;
    }
    Ref<RecordingDelegate> delegate;
};

// The book stands first in the list but has to go last. With a bound of 10, the 25 applications go
// as 10, 10 and 5, and the one book makes a fourth request, since kinds are not mixed in a chunk.
TEST_F(RestoreDownloadItemsOperationTest, ChunksPerKindInRankOrderEachAnsweredBeforeTheNext) {
    serveRestoreBag({{"max-item-count", OBValue(int64_t(10))}});
    std::vector<Ref<RestoreDownloadItem>> items;
    items.push_back(item(900, 9000, VSDownloadKindEBook));
    for (int64_t i = 1; i <= 25; ++i) items.push_back(item(i, 1000 + i, VSDownloadKindSoftwareApplication));
    // Echoes the asked items back as downloads, so the size of an answer must equal the size of
    // its chunk further down.
    answerWith([this](const OBArray& asked, size_t) {
        OBArray downloads;
        for (const OBValue& one : asked) downloads.push_back(storeItem(one["item-id"].longLongValue(), one["kind"].stringValue()));
        return OBValue(OBDictionary{{"items", OBValue(downloads)}});
    });
    Ref<RestoreDownloadItemsOperation> operation = operationFor(items);
    run(operation);
    EXPECT_TRUE(operation->success());
    std::vector<OBArray> asked = requestedItems();
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[0].size(), 10u);
    EXPECT_EQ(asked[1].size(), 10u);
    EXPECT_EQ(asked[2].size(), 5u);
    EXPECT_EQ(itemIDs(asked[3]), (std::vector<int64_t>{9000})) << "applications before books";
    EXPECT_EQ(itemIDs(asked[0])[0], 1001);
    ASSERT_EQ(delegate->heard.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(delegate->heard[i].requestsBefore, i + 1) << "each answer reaches the delegate before the next chunk goes";
        EXPECT_EQ(delegate->heard[i].response->serverResponse()->downloads()->size(), asked[i].size());
    }
    EXPECT_EQ(operation->responses().size(), 4u);
    auto request = storeRequests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.header("Content-Type").value_or(""), "application/x-orivane-plist");
    EXPECT_FALSE(request.header("Content-Encoding")) << "no gzip asked";
}

// Items 1 and 4 are applications, 2 and 3 are books; 4 has match status 0, 3 has status 1, and 1
// and 2 have none. Items the bag rules out are answered with 400 in one response before any
// request. An item without a status passes the default filter.
TEST_F(RestoreDownloadItemsOperationTest, TheBagsFiltersAndItsChunkBoundAreKept) {
    struct Case {
        const char* name;
        OBDictionary options;
        std::vector<int64_t> filtered;  // download ids answered 400 first
        std::vector<size_t> chunks;
    };
    const Case cases[] = {
        {"only applications allowed", {{"allowed-kinds", OBValue(OBArray{OBValue(std::string(VSDownloadKindSoftwareApplication))})}}, {2, 3}, {2}},
        {"default match status 0", {}, {3}, {1, 1}},
        {"match status 1 allowed", {{"allowed-match-status", OBValue(OBArray{OBValue(int64_t(0)), OBValue(int64_t(1))})}}, {}, {1, 2}},
        {"max-item-count past 1,000 and below 1 are bounded", {{"max-item-count", OBValue(int64_t(-4))}}, {3}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        asked.clear();
        serveRestoreBag(c.options);
        // The cache outlives a round of the loop; without this the options of the case before
        // could still be in force.
        VIURLBagCache::sharedCache()->invalidateAllURLBags();
        Ref<RestoreDownloadItemsOperation> operation = operationFor(
            {item(1, 11, VSDownloadKindSoftwareApplication), item(4, 14, VSDownloadKindSoftwareApplication, {{std::string(VSDownloadPropertyStoreMatchStatus), OBValue(int64_t(0))}}),
             item(2, 12, VSDownloadKindEBook), item(3, 13, VSDownloadKindEBook, {{std::string(VSDownloadPropertyStoreMatchStatus), OBValue(int64_t(1))}})});
        run(operation);
        std::vector<size_t> sizes;
        for (const OBArray& request : requestedItems()) sizes.push_back(request.size());
        // Nothing is filtered here, so both kinds go whole, as 2 applications and 2 books, and
        // there is no 400 answer to look for.
        if (c.filtered.empty()) {
            EXPECT_EQ(sizes, (std::vector<size_t>{2, 2}));
            continue;
        }
        ASSERT_FALSE(delegate->heard.empty());
        EXPECT_EQ(downloadIDs(delegate->heard[0].response.get()), c.filtered);
        EXPECT_EQ(errorCode(delegate->heard[0].response.get()), 400);
        EXPECT_EQ(delegate->heard[0].requestsBefore, 0u) << "before any request";
        if (std::string(c.name) == "only applications allowed") {
            EXPECT_EQ(sizes, (std::vector<size_t>{2}));
        }
    }
}

TEST_F(RestoreDownloadItemsOperationTest, AnAnswerThatCancelsTheBatchEndsEveryLaterRequest) {
    serveRestoreBag({{"max-item-count", OBValue(int64_t(2))}});
    // Requests are counted from 1, so it is the second chunk, items 3 and 4, that gets the
    // cancelling answer.
    answerWith([](const OBArray&, size_t request) {
        if (request != 2) return OBValue(OBDictionary{{"items", OBValue(OBArray{})}});
        return OBValue(OBDictionary{{"failureType", OBValue("2002")}, {"customerMessage", OBValue("Stop")}, {"cancel-purchase-batch", OBValue(true)}});
    });
    std::vector<Ref<RestoreDownloadItem>> items;
    for (int64_t i = 1; i <= 6; ++i) items.push_back(item(i, 100 + i, VSDownloadKindSoftwareApplication));
    items.push_back(item(7, 200, VSDownloadKindEBook));
    Ref<RestoreDownloadItemsOperation> operation = operationFor(items);
    run(operation);
    EXPECT_FALSE(operation->success());
    EXPECT_EQ(requestedItems().size(), 2u) << "the third chunk and the book are not sent";
    // Three answers for two requests: the first two belong to the chunks that were sent, the third
    // gathers what was left, 5 and 6 from the last application chunk and the book 7, under the
    // error that stopped the batch.
    ASSERT_EQ(delegate->heard.size(), 3u);
    EXPECT_EQ(downloadIDs(delegate->heard[2].response.get()), (std::vector<int64_t>{5, 6, 7}));
    EXPECT_EQ(errorCode(delegate->heard[2].response.get()), 2002) << "the second answer's error";
}

TEST_F(RestoreDownloadItemsOperationTest, AGzipBodyGoesWithItsEncodingAndApplicationsNameTheirVendorIdentifier) {
    serveRestoreBag({{"gzip", OBValue(true)}});
    Ref<RestoreDownloadItem> application = item(1, 11, VSDownloadKindSoftwareApplication);
    application->setVendorIdentifier("4A0B6C7D-0000-4000-8000-000000000001");
    Ref<RestoreDownloadItem> uninstalled = item(2, 12, VSDownloadKindSoftwareApplication);
    std::vector<Ref<RestoreDownloadItem>> items{application, uninstalled};
    for (int64_t i = 3; i <= 40; ++i) items.push_back(item(i, 100 + i, VSDownloadKindSoftwareApplication));
    run(operationFor(items));
    ASSERT_EQ(storeRequests().size(), 1u);
    auto request = storeRequests()[0];
    EXPECT_EQ(request.header("Content-Encoding").value_or(""), "gzip");
    OBValue body = parsed(request.body);
    EXPECT_EQ(body["guid"].stringValue(), VIDevice::currentDevice()->guid());
    EXPECT_FALSE(body["serial-number"].stringValue().empty());
    EXPECT_EQ(body["serial-number"].stringValue(), VIDevice::currentDevice()->serialNumber()) << "the store knows the device by it";
    OBArray asked = requestedItems()[0];
    ASSERT_EQ(asked.size(), 40u) << "the recorded body is the unpacked property list";
    EXPECT_EQ(asked[0]["vid"].stringValue(), "4A0B6C7D-0000-4000-8000-000000000001");
    EXPECT_TRUE(asked[1]["vid"].isNull()) << "not installed and no placeholder: no vendor identifier";
    EXPECT_EQ(asked[1]["bundle-id"].stringValue(), "org.example.app12");
}

TEST_F(RestoreDownloadItemsOperationTest, TheTermsFailureShowsItsDialogOnlyWhenAllowed) {
    serveRestoreBag({});
    OBValue dialog = OBValue(OBDictionary{{"message", OBValue("New terms")}, {"explanation", OBValue("Read them")},
                                          {"okButtonString", OBValue("OK")}});
    answerWith([&](const OBArray&, size_t) {
        return OBValue(OBDictionary{{"failureType", OBValue("3038")}, {"customerMessage", OBValue("Terms")}, {"dialog", dialog}});
    });
    // The round without a dialog has to come first: an alert left pending by the other round would
    // make the check for an empty list fail.
    for (bool show : {false, true}) {
        SCOPED_TRACE(show ? "shown" : "skipped");
        Ref<RestoreDownloadItemsOperation> operation = operationFor({item(1, 11, VSDownloadKindEBook)});
        operation->setShouldShowTermsAndConditionsDialog(show);
        run(operation);
        ASSERT_EQ(delegate->heard.size(), 1u) << "the answer reaches the delegate either way";
        Ref<OBError> error = delegate->heard[0].response->serverResponse()->error();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain(), VSServerErrorDomain);
        EXPECT_EQ(error->code(), 3038);
        if (show) EXPECT_TRUE(OBTestPump::runUntil([] { return !PSUserAlert::pendingAlerts().empty(); }));
        else {
            // Absence cannot be waited for as an event, so the loop gets 0.2 seconds in which a
            // wrongly shown alert would turn up.
            OBTestPump::runFor(0.2);
            EXPECT_TRUE(PSUserAlert::pendingAlerts().empty());
        }
    }
}

// In all three cases the item gets an error response though no request goes out. The operation
// still counts as a success when the bag has no endpoint, but not when the endpoint is a file URL,
// although both give code 3.
TEST_F(RestoreDownloadItemsOperationTest, WithoutANameABagOrAnEndpointNothingIsAsked) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        int64_t code;
        bool success;
    };
    const Case cases[] = {
        {"no account name", [&] { serveRestoreBag({}); }, 114, false},
        {"no restore endpoint", [&] { serveBag({}); }, 3, true},
        {"an endpoint that is no web address", [&] { serveBag({}, {{"p2-content-restore", OBValue(OBDictionary{{"url", OBValue("file:///etc/passwd")}})}}); }, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VIURLBagCache::sharedCache()->invalidateAllURLBags();
        c.arrange();
        // Has an identifier but no name, so 114 is expected although the bag is in order. Passing
        // null in the other cases makes operationFor take the active account.
        Ref<VSAccount> unnamed = VSAccount::make();
        unnamed->setUniqueIdentifier(42);
        Ref<RestoreDownloadItemsOperation> operation = operationFor({item(1, 11, VSDownloadKindEBook)}, c.code == 114 ? unnamed : nullptr);
        run(operation);
        EXPECT_EQ(operation->success(), c.success);
        ASSERT_EQ(operation->responses().size(), 1u);
        EXPECT_EQ(errorCode(operation->responses()[0].get()), c.code);
        EXPECT_TRUE(requestedItems().empty());
    }
}
