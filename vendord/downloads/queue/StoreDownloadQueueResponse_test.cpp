#include "vendord/downloads/queue/StoreDownloadQueueResponse.h"

#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDownloadMetadata.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "vendord/downloads/queue/StoreDownload.h"
#include "vendord/downloads/queue/GallimartdTestClient.h"

#include <gtest/gtest.h>

#include <utility>

namespace {
OBValue item(int64_t itemID, int64_t transactionID) {
    return OBValue(OBDictionary{{std::string(VSDownloadMetadataKeyItemIdentifier), itemID},
                                {std::string(VSDownloadMetadataKeyTransactionIdentifier), std::to_string(transactionID)}});
}
}  // namespace

TEST(StoreDownloadQueueResponse, ReadsAReplysItemsPagesErrorsAccountAndActions) {
    OBValue reply(OBDictionary{
        {"items", OBArray{item(1, 10), item(2, 20), item(1, 10), OBValue("junk")}},
        {"more", OBArray{OBValue(OBDictionary{{"startId", 5}, {"endId", "9"}}), OBValue(OBDictionary{{"startId", 1}})}},
        {"failed-items", OBArray{OBValue(OBDictionary{{"item-id", "7"}, {"failureType", "3800"}, {"customerMessage", "Owned"}}),
                                 OBValue(OBDictionary{{"failureType", 1}}), OBValue(2)}},
        {"dsPersonId", "123"},
        {"cancel-purchase-batch", true},
        {"actions", OBArray{OBValue(OBDictionary{{"type", "CheckDownloadQueues"}})}},
    });
    Ref<StoreDownloadQueueResponse> response =
        StoreDownloadQueueResponse::initWithDictionary_userIdentifier_preferredAssetFlavor(reply, OBValue(9), OBValue("hd"));
    ASSERT_TRUE(response->downloads());
    ASSERT_EQ(response->downloads()->size(), 2u);
    EXPECT_EQ((*response->downloads())[1]->itemIdentifier(), 2u);
    EXPECT_EQ((*response->downloads())[0]->valueForMetadataKey(VSDownloadMetadataKeyPreferredAssetFlavor).string(), "hd");
    EXPECT_EQ(response->rangesToLoad(), (std::vector<uint64_t>{5, 9}));
    Ref<OBError> owned = response->errorForItemIdentifier("7");
    ASSERT_TRUE(owned);
    EXPECT_EQ(owned->domain(), "VSServerErrorDomain");
    EXPECT_EQ(owned->code(), 3800);
    EXPECT_EQ(owned->localizedDescription(), "Owned");
    EXPECT_FALSE(response->error());
    EXPECT_EQ(response->userIdentifier().longLongValue(), 123);
    EXPECT_TRUE(response->shouldCancelPurchaseBatch());
    EXPECT_TRUE(response->triggeredQueueCheck());
}

TEST(StoreDownloadQueueResponse, FailuresPreordersAndMissingListsHaveTheirOwnAnswers) {
    struct Case {
        OBDictionary reply;
        bool hasDownloads;
        std::string errorDomain;
        int64_t errorCode;
    };
    const Case cases[] = {
        {{{"failureType", "x"}, {"customerMessage", 5}, {"songList", OBArray{item(3, 30)}}}, true, "VSErrorDomain", 100},
        {{{"failureType", 2002}}, false, "VSServerErrorDomain", 2002},
        {{{"page-type", OBDictionary{{"template-name", "preorder-success"}}}, {"items", OBArray{item(4, 40)}}}, false, "", 0},
        {{{"items", OBArray{}}, {"cancel-purchase-batch", "yes"}}, true, "", 0},
    };
    for (const Case& c : cases) {
        Ref<StoreDownloadQueueResponse> response = StoreDownloadQueueResponse::initWithDictionary_userIdentifier(OBValue(c.reply), OBValue(9));
        EXPECT_EQ(response->downloads().has_value(), c.hasDownloads);
        EXPECT_EQ(response->userIdentifier().longLongValue(), 9);
        EXPECT_FALSE(response->shouldCancelPurchaseBatch());
        EXPECT_FALSE(response->triggeredQueueCheck());
        if (c.errorDomain.empty()) {
            EXPECT_FALSE(response->error());
            continue;
        }
        ASSERT_TRUE(response->error());
        EXPECT_EQ(response->error()->domain(), c.errorDomain);
        EXPECT_EQ(response->error()->code(), c.errorCode);
    }
    Ref<StoreDownloadQueueResponse> failed = StoreDownloadQueueResponse::initWithError_userIdentifier(VSError(VSErrorUnknown), OBValue(4));
    EXPECT_EQ(failed->error()->code(), 100);
    EXPECT_FALSE(failed->downloads());
}

namespace {
// A reply of a book and two applications, one of them without a bundle identifier.
Ref<StoreDownloadQueueResponse> mixedReply() {
    auto download = [](int64_t itemID, std::string_view kind, std::string bundleID) {
        OBDictionary d{{std::string(VSDownloadMetadataKeyItemIdentifier), itemID},
                       {std::string(VSDownloadMetadataKeyKind), std::string(kind)},
                       {std::string(VSDownloadMetadataKeyTitle), "Item " + std::to_string(itemID)}};
        if (!bundleID.empty()) d.set(std::string(VSDownloadMetadataKeyBundleIdentifier), bundleID);
        return OBValue(std::move(d));
    };
    OBValue reply(OBDictionary{{"items", OBArray{download(1, VSDownloadKindEBook, ""), download(2, VSDownloadKindSoftwareApplication, "com.example.two"),
                                                 download(3, VSDownloadKindSoftwareApplication, ""),
                                                 download(4, VSDownloadKindSoftwareApplication, "com.example.four")}}});
    Ref<StoreDownloadQueueResponse> response = StoreDownloadQueueResponse::initWithDictionary_userIdentifier(reply, OBValue(int64_t(55)));
    response->clientIdentifier = "com.example.client";
    response->storeCorrelationID = "corr-1";
    return response;
}

OBDictionary fieldsOf(const Ref<OBObject>& record) {
    auto fields = obCast<gallimartdtest::Fields>(record);
    return fields ? fields->fields : OBDictionary();
}
}  // namespace

// Runs before the framework stand-in is registered in this process. The runtime keeps a class for
// good, so a repeated run (--gtest_repeat) of the program has nothing left to show here.
TEST(StoreDownloadQueueResponseJobManifest, WithoutTheInstallServicesFrameworkThereIsNoManifestNorActivity) {
    static bool ranBefore = false;
    if (std::exchange(ranBefore, true)) GTEST_SKIP() << "the framework stand-in is registered by an earlier run";
    ASSERT_EQ(obClassNamed("XMDJobManifest"), nullptr);
    Ref<StoreDownloadQueueResponse> response = mixedReply();
    EXPECT_EQ(response->copyJobManifestWithAccountID_accountName(OBValue(int64_t(55)), OBValue("ann")), nullptr);
    int calls = 0;
    response->enumerateActivitiesWithAccountID_accountName_usingBlock(OBValue(), OBValue(), [&](const Ref<OBObject>&) { ++calls; });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(StoreDownload::initWithDictionary({})->copyJobActivity(), nullptr);
}

TEST(StoreDownloadQueueResponseJobManifest, HoldsOneActivityPerApplicationWithABundleIdentifier) {
    gallimartdtest::registerClientFramework();
    OBLogCapture log;
    Ref<StoreDownloadQueueResponse> response = mixedReply();
    auto manifest = obCast<gallimartdtest::JobManifest>(response->copyJobManifestWithAccountID_accountName(OBValue(int64_t(55)), OBValue("ann")));
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->fields["type"].longLongValue(), 0);
    EXPECT_EQ(manifest->fields["storeCorrelationID"].stringValue(), "corr-1");
    ASSERT_EQ(manifest->activities.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const OBValue& a = manifest->activities[i];
        EXPECT_EQ(a["bundleID"].stringValue(), i == 0 ? "com.example.two" : "com.example.four");
        EXPECT_EQ(a["clientID"].stringValue(), "com.example.client");
        EXPECT_EQ(a["storeAccountID"].longLongValue(), 55);
        EXPECT_EQ(a["storeAccountName"].stringValue(), "ann");
        EXPECT_TRUE(a["isFromStore"].boolValue());
    }
    EXPECT_TRUE(log.contains("Skipping store download"));

    std::vector<std::string> enumerated;
    response->enumerateActivitiesWithAccountID_accountName_usingBlock(OBValue(), OBValue(), [&](const Ref<OBObject>& activity) {
        OBDictionary fields = fieldsOf(activity);
        EXPECT_TRUE(fields["storeAccountID"].isNull()) << "an account only when given";
        enumerated.push_back(fields["bundleID"].stringValue());
    });
    EXPECT_EQ(enumerated, (std::vector<std::string>{"com.example.two", "com.example.four"}));
    EXPECT_TRUE(log.contains("Skipped over unexpected download kind"));
}

TEST(StoreDownloadQueueResponseJobManifest, AnActivityTakesOnlyValuesOfTheFormTheServiceReads) {
    gallimartdtest::registerClientFramework();
    struct Case {
        const char* name;
        std::string key;
        OBValue stored;
        const char* field;
        OBValue expected;  // none: left unset
    };
    const OBDate conversion = OBDate::withTimeIntervalSince1970(1456833600);  // 2016-03-01T12:00:00Z
    const std::vector<Case> cases = {
        {"conversion date", "VSDownloadMetadataKeyBanrixConversionDate", OBValue("2016-03-01T12:00:00Z"), "banrixConversionDate", OBValue(conversion)},
        {"date in another form", "VSDownloadMetadataKeyBanrixImpressionDate", OBValue("March 1, 2016"), "banrixImpressionDate", OBValue()},
        {"store front as a number", std::string(VSDownloadMetadataKeyStoreFrontID), OBValue(int64_t(143441)), "storefront", OBValue("143441")},
        {"store front as text", std::string(VSDownloadMetadataKeyStoreFrontID), OBValue("143441-1,29"), "storefront", OBValue("143441-1,29")},
        {"bundle version not text", std::string(VSDownloadMetadataKeyBundleVersion), OBValue(int64_t(3)), "bundleVersion", OBValue()},
        {"cancel if duplicate", std::string(VSDownloadMetadataKeyCancelIfDuplicate), OBValue(int64_t(1)), "cancelIfDuplicate", OBValue(true)},
        {"attribution not a number", "VSDownloadMetadataKeyBanrixAttribution", OBValue(OBArray{}), "banrixAttribution", OBValue()},
        {"item as digits", std::string(VSDownloadMetadataKeyItemIdentifier), OBValue("42"), "itemID", OBValue(int64_t(42))},
        {"prerendered artwork, same value", std::string(VSDownloadMetadataKeyArtworkIsPrerendered), OBValue(true), "softwareIconNeedsShine", OBValue(true)},
        {"redownload parameters", std::string(VSDownloadMetadataKeyRedownloadActionParameters), OBValue("salableAdamId=42"), "buyParams",
         OBValue("salableAdamId=42")},
    };
    for (const Case& c : cases) {
        OBDictionary fields = fieldsOf(StoreDownload::initWithDictionary(OBDictionary{{c.key, c.stored}})->copyJobActivity());
        if (c.expected.isNull()) EXPECT_TRUE(fields[c.field].isNull()) << c.name;
        else EXPECT_TRUE(fields[c.field] == c.expected) << c.name << ": " << fields[c.field].description();
    }
    OBDictionary rated = fieldsOf(StoreDownload::initWithDictionary(
                                      OBDictionary{{"VSDownloadMetadataKeyRating", OBDictionary{{"label", "12+"}, {"rank", "300"}}}})
                                      ->copyJobActivity());
    EXPECT_EQ(rated["ratingLabel"].stringValue(), "12+");
    EXPECT_TRUE(rated["ratingRank"].isNull()) << "a rank as text is not read";
}
