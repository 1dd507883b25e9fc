// The store-service handlers, through the real server over real sockets: each
// message's right, its answer (a reply, or a response on the client's output
// connection) and the service call it makes; an unentitled client gets each
// handler's own refusal and reaches no service.
#include "vendord/frame/RequestQueueTestFixture.h"

#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/storefw/VIPersonalizeOffersOperation.h"
#include "platform/frameworks/storefw/VIURLBagCache.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/net/testing/OBTestHTTPServer.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSUserAlert.h"

namespace {

enum class Answer { Reply, Response, None };

struct Case {
    const char* what;
    int64_t number;
    OBDictionary arguments;
    bool endpoint;         // an output connection under "2"
    Answer answer;         // for an entitled client
    OBDictionary expected; // keys of the answer; an error is given by its code
    const char* call;      // the service call it makes ("" none)
    Answer refusal;        // for an unentitled client: 107 as a reply or a response, or nothing
};

const std::vector<Case>& cases() {
    static const std::vector<Case> table = {
        {"manifest", 56, {{"1", OBDictionary{{"URLRequest", "https://store.example.invalid/manifest.plist"}}}}, true,
         Answer::Response, {{"0", 1011}, {"1", "manifest"}}, "-[LoadExternalDownloadManifestOperation initWithRequest:]",
         Answer::Response},
        {"manifest from a file", 56, {{"1", OBDictionary{{"URLRequest", "file:///etc/shadow"}}}}, true, Answer::None, {}, "",
         Answer::Response},
        {"manifest that does not decode", 56, {{"1", "manifest"}}, true, Answer::None, {}, "", Answer::Response},
        {"purchase history", 68, {{"1", OBDictionary{}}, {"2", OBArray{OBDictionary{{"itemIdentifier", 5}}}}}, false,
         Answer::Reply, {{"0", 1011}, {"1", OBArray{"purchased"}}},
         "-[PurchaseHistoryOperation initWithPurchaseHistoryItems:authenticationContext:]", Answer::Reply},
        {"server prompt", 70, {{"1", "prompt-7"}}, false, Answer::Reply, {{"0", 1011}},
         "-[ShowServerPromptOperation initWithPromptIdentifier:]", Answer::Reply},
        {"library by bundle", 91, {{"1", OBArray{"com.example.app", "../etc"}}}, false, Answer::Reply,
         {{"0", 1011}, {"1", OBArray{"library-item"}}}, "-[SoftwareLibraryLookupOperation initWithBundleIdentifiers:]",
         Answer::Reply},
        {"library by item", 91, {{"2", OBArray{int64_t(12)}}}, false, Answer::Reply, {{"0", 1011}},
         "-[SoftwareLibraryLookupOperation initWithItemIdentifiers:]", Answer::Reply},
        {"library update", 92, {{"1", "com.example.app"}, {"2", OBDictionary{{"key", "value"}}}}, false, Answer::Reply,
         {{"0", 1011}, {"1", true}}, "-[SoftwareLibraryUpdateOperation initWithBundleIdentifier:changeset:]", Answer::Reply},
        {"library update of a path", 92, {{"1", "../../var/mobile"}, {"2", OBDictionary{}}}, false, Answer::Reply,
         {{"0", 1011}, {"2", VSErrorUnknown}}, "", Answer::Reply},
        {"redeem", 93, {{"1", OBDictionary{{"codes", OBArray{"CODE1"}}, {"headless", true}}}}, true, Answer::Response,
         {{"0", 1011}, {"1", "redeemed"}}, "-[RedeemCodesOperation initWithRedeemCodes:]", Answer::Response},
        {"push request", 130, {{"1", OBDictionary{{"parameters", OBDictionary{}}}}}, true, Answer::Response,
         {{"0", 1011}, {"1", "url-response"}}, "-[PushNotificationRequestOperation initWithPushNotificationParameters:]",
         Answer::Response},
        {"dialog without title or message", 136, {{"1", OBDictionary{{"dialog", OBDictionary{}}}}}, true, Answer::Response,
         {{"0", 1011}, {"2", VSErrorInvalidArgument}}, "", Answer::Response},
        {"ask to buy", 142, {{"1", OBDictionary{{"URL", "https://store.example.invalid/ask"}}}}, true, Answer::Response,
         {{"0", 1011}}, "-[AskPermissionActionOperation initWithURL:]", Answer::None},
        {"ask to buy elsewhere", 142, {{"1", OBDictionary{{"URL", "file:///etc/passwd"}}}}, true, Answer::Response,
         {{"0", 1011}, {"1", VSErrorUnknown}}, "", Answer::None},
        {"kinring", 143, {{"1", OBDictionary{{"fetchMelodexAccountNames", true}}}}, true, Answer::Response,
         {{"0", 1011}, {"1", "family"}}, "-[KinringOperation init]", Answer::None},
        {"post without account", 166, {{"1", OBDictionary{{"postDescription", OBDictionary{}}}}}, true, Answer::Response,
         {{"0", 1011}, {"2", VSErrorNoAccount}}, "-[DaemonAccountStore activeAccount]", Answer::Response},
        {"post", 166, {{"1", OBDictionary{{"postDescription", OBDictionary{{"accountIdentifier", 7}}}}}}, true,
         Answer::Response, {{"0", 1011}}, "-[DirectUploadController addMediaSocialPostWithDescription:client:]",
         Answer::Response},
        {"demote", 168, {{"1", "com.example.app"}}, false, Answer::Reply, {{"0", 1011}, {"1", true}},
         "-[DemoteApplicationOperation initWithBundleIdentifier:]", Answer::Reply},
        {"demote a path", 168, {{"1", "com.example/../x"}}, false, Answer::Reply, {{"0", 1011}, {"2", VSErrorUnknown}}, "",
         Answer::Reply},
        {"installed", 174, {{"1", "com.example.app"}}, true, Answer::Reply, {{"0", true}},
         "-[ApplicationWorkspace isInstalledApp:]", Answer::Response},
        {"installed, empty", 174, {{"1", ""}}, true, Answer::Reply, {{"0", false}}, "", Answer::Response},
        {"removed system app", 175, {{"1", "com.example.other"}}, true, Answer::Reply, {{"0", false}},
         "-[ApplicationWorkspace isRemovedSystemApp:]", Answer::Response},
        {"restore system app", 178, {{"1", "com.example.app"}}, true, Answer::Reply, {{"0", true}},
         "-[ApplicationWorkspace restoreRemovedSystemApp:]", Answer::Response},
        {"demoted", 176, {}, false, Answer::Reply, {{"0", 1011}, {"1", true}}, "-[CheckForDemotedApplicationsOperation init]",
         Answer::Reply},
        {"removable", 179, {}, false, Answer::Reply, {{"0", 1011}, {"1", OBArray{"removable"}}},
         "-[RemoveableSoftwareLookupOperation init]", Answer::Reply},
    };
    return table;
}

class TradewellRequestQueueTest : public RequestQueueTest {
protected:
    void SetUp() override {
        RequestQueueTest::SetUp();
        seams->outcomes = {
            {"LoadExternalDownloadManifestOperation", {{"manifestResponse", "manifest"}}},
            {"PurchaseHistoryOperation", {{"purchasedItems", OBArray{"purchased"}}}},
            {"ShowServerPromptOperation", {}},
            {"SoftwareLibraryLookupOperation", {{"softwareLibraryItems", OBArray{"library-item"}}}},
            {"SoftwareLibraryUpdateOperation", {{"success", true}}},
            {"RedeemCodesOperation", {{"redeemResponse", "redeemed"}}},
            {"PushNotificationRequestOperation", {{"URLResponse", "url-response"}}},
            {"AskPermissionActionOperation", {}},
            {"KinringOperation", {{"kinring", "family"}}},
            {"DemoteApplicationOperation", {{"success", true}}},
            {"CheckForDemotedApplicationsOperation", {{"hasDemotedApplications", true}, {"success", true}}},
            {"RemoveableSoftwareLookupOperation", {{"softwareLibraryItems", OBArray{"removable"}}}},
        };
        seams->installedApplications = {"com.example.app"};
    }

    // Runs the case on a new connection; the answer it got (none when it got nothing).
    OBValue run(const Case& c, const std::optional<OBDictionary>& entitlements, Answer expected) {
        seams->clearCalls();
        auto channel = connectWith(entitlements);
        auto exchange = send(channel.get(), c.number, c.arguments, c.endpoint);
        finish(channel.get(), *exchange, expected == Answer::Reply, c.endpoint);
        OBArray responses = exchange->received();
        EXPECT_EQ(exchange->replied(), expected == Answer::Reply) << c.what;
        EXPECT_EQ(responses.size(), expected == Answer::Response ? 1u : 0u) << c.what;
        if (expected == Answer::Reply && exchange->reply) return *exchange->reply;
        return responses.empty() ? OBValue() : responses[0];
    }
    bool called(std::string_view name) { return !seams->callsNamed(name).empty(); }
    bool madeAnyOperation() {
        for (const auto& call : seams->calls())
            if (call.name.find("Operation ") != std::string::npos) return true;
        return false;
    }
};

TEST_F(TradewellRequestQueueTest, EachMessageAnswersAnEntitledClientInItsOwnForm) {
    for (const auto& c : cases()) {
        OBValue answer = run(c, entitled(), c.answer);
        for (const auto& [key, expected] : c.expected) {
            if (expected.isInteger() && key != "0" && answer[key].isDictionary())
                EXPECT_EQ(errorCode(answer, key), expected.longLongValue()) << c.what << " under " << key;
            else
                EXPECT_EQ(value(answer, key), expected) << c.what << " under " << key;
        }
        if (*c.call) EXPECT_TRUE(called(c.call)) << c.what << " did not reach " << c.call;
        else EXPECT_FALSE(madeAnyOperation() || called("-[ApplicationWorkspace isInstalledApp:]")) << c.what;
    }
}

TEST_F(TradewellRequestQueueTest, AnUnentitledClientGetsEachHandlersRefusalAndReachesNoService) {
    for (const auto& c : cases()) {
        OBValue answer = run(c, std::nullopt, c.refusal);
        if (c.refusal != Answer::None) {
            EXPECT_EQ(errorCode(answer, "2"), VSErrorNotEntitled) << c.what;
            EXPECT_EQ(value(answer, "0"), c.refusal == Answer::Response ? OBValue(1011) : OBValue()) << c.what;
        }
        EXPECT_FALSE(madeAnyOperation()) << c.what;
        EXPECT_TRUE(seams->callsNamed("-[DirectUploadController addMediaSocialPostWithDescription:client:]").empty());
        EXPECT_TRUE(seams->callsNamed("-[ApplicationWorkspace isInstalledApp:]").empty());
    }
}

TEST_F(TradewellRequestQueueTest, ANarrowRightOpensOnlyItsOwnMessages) {
    const OBDictionary library{{"com.orivane.vendord.softwarelibrary", true}};
    struct Narrow {
        int64_t number;
        OBDictionary arguments;
        bool endpoint;
        Answer answer;
        bool allowed;
    };
    const Narrow narrow[] = {
        {91, {{"1", OBArray{"com.example.app"}}}, false, Answer::Reply, true},
        {176, {}, false, Answer::Reply, true},
        {92, {{"1", "com.example.app"}}, false, Answer::Reply, false},           // private only
        {174, {{"1", "com.example.app"}}, true, Answer::Response, false},       // entitlements: the private one
    };
    for (const auto& n : narrow) {
        auto channel = connectWith(library);
        auto exchange = send(channel.get(), n.number, n.arguments, n.endpoint);
        finish(channel.get(), *exchange, n.answer == Answer::Reply, n.endpoint);
        OBValue answer = n.answer == Answer::Reply ? exchange->reply.value_or(OBValue()) : exchange->received()[0];
        EXPECT_EQ(errorCode(answer, "2") == VSErrorNotEntitled, !n.allowed) << n.number;
    }
}

TEST_F(TradewellRequestQueueTest, TheRequestAndTheClientFillTheOperation) {
    auto channel = connectWith(entitled());
    auto redeem = send(channel.get(), 93,
                       {{"1", OBDictionary{{"codes", OBArray{"A", "B"}}, {"headless", true}, {"cameraRecognized", false}}}});
    finish(channel.get(), *redeem, false);
    auto operations = seams->operations();
    ASSERT_EQ(operations.size(), 1u);
    EXPECT_EQ(operations[0]->initArguments()[0], OBValue(OBArray{"A", "B"}));
    EXPECT_EQ(operations[0]->setting("headless"), OBValue(true));
    EXPECT_EQ(operations[0]->setting("cameraRecognized"), OBValue(false));
    EXPECT_TRUE(operations[0]->setting("userAgent").isString()) << "the client's user agent";

    // 68's context takes the client's identifier header and user agent where it has none.
    auto history = send(channel.get(), 68, {{"1", OBDictionary{{"userAgent", "Mine/1"}}}, {"2", OBArray{}}}, false);
    finish(channel.get(), *history, true, false);
    OBValue context = seams->operations().back()->initArguments()[1];
    EXPECT_EQ(context["userAgent"], OBValue("Mine/1"));
    EXPECT_TRUE(context["clientIdentifierHeader"].isString());

    // The family and the ask to buy are asked for the client: its audit token goes with them.
    for (auto [number, request] : {std::pair{143, OBDictionary{}}, {142, OBDictionary{{"URL", "https://store.example.invalid/ask"}}}}) {
        auto asked = send(channel.get(), number, {{"1", request}});
        finish(channel.get(), *asked, false);
        EXPECT_EQ(seams->operations().back()->setting("clientAuditTokenData").data().length(), 32u) << number;
    }
}

TEST_F(TradewellRequestQueueTest, TheResponseFormOfTheDemotedCheckAnswersEntitledClientsOnly) {
    auto queue = TradewellRequestQueue::sharedInstance();
    for (bool rights : {true, false}) {
        auto channel = connectWith(rights ? std::optional<OBDictionary>(entitled()) : std::nullopt);
        // The handler is reached by name only, as a second form of 176.
        auto direct = VSWyreServer::makeWithServiceName("com.orivane.vendord.demoted-test");
        direct->addObserver_selector_forMessage(queue, obSel("hasDemotedApplicationsWithMessage2:connection:"), 176);
        ASSERT_TRUE(direct->start(nullptr));
        auto other = VSWyreChannel::connectToService("com.orivane.vendord.demoted-test", nullptr);
        other->resume();
        auto exchange = send(other.get(), 176, {});
        ASSERT_TRUE(OBTestPump::runUntil([&] { return exchange->isClosed(); }));
        OBArray responses = exchange->received();
        if (rights) {
            ASSERT_EQ(responses.size(), 1u);
            EXPECT_EQ(value(responses[0], "0"), OBValue(1011));
            EXPECT_EQ(value(responses[0], "1"), OBValue(true));
            EXPECT_EQ(value(responses[0], "2"), OBValue(true));
        } else {
            EXPECT_TRUE(responses.empty());
        }
        other->cancel();
        direct->stop();
        channel->cancel();
    }
}

}  // namespace

// 136 shows the client's dialog on the device through the daemon's dialog operation and answers the button
// the user chose; the button's own action is the client's to take.
TEST_F(TradewellRequestQueueTest, ADialogIsShownOnTheDeviceAndAnsweredByTheChosenButton) {
    PSNotifyCenter::setUsesInProcessHub(true);
    const OBDictionary dialog{{"title", "Rate the Book"},
                              {"message", "Tell others what you think."},
                              {"buttons", OBArray{OBDictionary{{"title", "Not Now"}, {"actionType", 1}},
                                                  OBDictionary{{"title", "Rate"}, {"actionType", 3}, {"url", "https://store.example.invalid/rate"}}}},
                              {"authenticationContext", OBDictionary{{"displaysOnLockScreen", true}}}};
    for (uint64_t answered : {PSUserAlertResponseAlternate, PSUserAlertResponseDefault}) {
        auto channel = connectWith(entitled());
        auto exchange = send(channel.get(), 136, {{"1", OBDictionary{{"dialog", dialog}}}});
        ASSERT_TRUE(OBTestPump::runUntil([] { return PSUserAlert::pendingAlerts().size() == 1; })) << "the dialog is not on screen";
        auto alert = PSUserAlert::pendingAlerts()[0];
        EXPECT_EQ(alert.dictionary[PSUserAlertHeaderKey].string(), "Rate the Book");
        EXPECT_EQ(alert.dictionary[PSUserAlertAlternateButtonTitleKey].string(), "Rate");
        EXPECT_TRUE(exchange->received().empty()) << "answered before the user chose";
        ASSERT_TRUE(PSUserAlert::respondToAlert(alert.identifier, answered, {}));
        finish(channel.get(), *exchange, false);
        ASSERT_EQ(exchange->received().size(), 1u);
        OBValue response = exchange->received()[0];
        EXPECT_EQ(value(response, "0"), OBValue(1011));
        EXPECT_EQ(value(response, "1")["selectedButtonIndex"], OBValue(int64_t(answered == PSUserAlertResponseAlternate ? 1 : 0)));
        EXPECT_TRUE(value(response, "2").isNull());
        EXPECT_TRUE(PSUserAlert::pendingAlerts().empty());
    }
    EXPECT_FALSE(madeAnyOperation()) << "no stand-in: the daemon's own dialog operation shows it";
    PSNotifyCenter::setUsesInProcessHub(false);
}

// 55 asks the store the bag names for the offers of the client's items and answers what the store said.
TEST_F(TradewellRequestQueueTest, OffersAreAskedOfTheStoreAndItsAnswerGoesToTheClient) {
    OBTestHTTPServer store;
    auto plist = [](const OBValue& value) {
        OBTestHTTPResponse answer = OBTestHTTPResponse::text(
            OBPropertyListSerialization::dataWithPropertyList_format_options_error(value, OBPropertyListXMLFormat_v1_0, 0, nullptr)->toString());
        answer.contentType = "application/x-orivane-plist";
        return answer;
    };
    const OBDictionary offers{{"items", OBArray{OBDictionary{{"id", 1001}, {"offers", OBArray{OBDictionary{{"offerType", "buy"}}}}}}}};
    store.handle("/bag", plist(OBValue(OBDictionary{{std::string(VIURLBagKeyPersonalizeOffers), store.URLString("/offers")}})));
    store.handle("/offers", plist(OBValue(offers)));
    OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain))->setObject(OBValue(store.URLString("/bag")), "URLBagURL");
    VIURLBagCache::sharedCache()->invalidateAllURLBags();

    const Case asked{"personalize offers", 55, {{"1", OBDictionary{{"items", OBArray{1001}}}}}, true, Answer::Response, {}, "", Answer::Response};
    OBValue answer = run(asked, entitled(), Answer::Response);
    EXPECT_EQ(value(answer, "0"), OBValue(1011));
    EXPECT_EQ(value(answer, "1"), OBValue(offers));
    EXPECT_TRUE(value(answer, "2").isNull());
    auto sent = store.requestsForPath("/offers");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(OBPropertyListSerialization::propertyListWithData_options_format_error(OBData::fromString(sent[0].body), 0, nullptr, nullptr)["items"],
              OBValue(OBArray{1001}));

    OBValue refused = run(asked, std::nullopt, Answer::Response);
    EXPECT_EQ(errorCode(refused, "2"), VSErrorNotEntitled);
    EXPECT_EQ(store.requestsForPath("/offers").size(), 1u) << "an unentitled client reaches no store";
    VIURLBagCache::sharedCache()->invalidateAllURLBags();
}
