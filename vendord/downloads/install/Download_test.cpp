/*
 * Builds Download and DownloadAsset objects from the three kinds of input they accept here (a
 * client's dictionary, a store record, an external manifest item) and checks what the builders
 * derive from them. The first two tests compare the download policy and its rules with a table of
 * cases. The third checks the variant chosen for the device, the error code kept for a manifest
 * item, and whether hashes are stored. That test replaces the model of the process-wide current
 * device while it runs its variant cases and puts the saved one back after them.
 */
#include "vendord/downloads/install/Download.h"

#include "platform/core/OBError.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/frameworks/tradewell/VSCoding.h"
#include "platform/frameworks/tradewell/VSDownloadMetadata.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/system/PSDevice.h"
#include "vendord/downloads/queue/StoreDownload.h"

#include <gtest/gtest.h>

namespace {

// A client's download dictionary with the given assets: type → URLs.
OBValue clientDownload(std::string_view kind, const std::vector<std::pair<std::string_view, OBValue>>& assets,
                       OBDictionary extra = {}) {
    OBDictionary properties{{std::string(VSDownloadPropertyKind), std::string(kind)}};
    for (const auto& [key, value] : extra) properties.set(key, value);
    OBDictionary byType;
    for (const auto& [type, url] : assets) {
        OBDictionary asset{{"1", OBDictionary{{std::string(VSDownloadAssetPropertyURL), url}}}};
        // The first asset of a type finds no list yet and starts from an empty one; a second asset
        // of the same type is appended, so the order given by the test is kept within the type.
        OBArray list = byType[type].array();
        list.push_back(asset);
        byType.set(std::string(type), list);
    }
    // "1" holds the download's properties and "2" its assets grouped by type; each asset in turn
    // keeps its own properties under "1".
    return OBDictionary{{"0", int64_t(0)}, {"1", properties}, {"2", byType}};
}

TEST(Download, AClientDownloadGetsAPolicyOnlyWhenItMustTransferSomething) {
    // clientDownload gives an asset nothing but its URL, so the external flag is put in afterwards
    // by walking down "2", the media type, the first asset and its "1". Each step is dereferenced
    // without a check: a change to the shape built above must be made here too.
    OBValue external = clientDownload(VSDownloadKindEBook, {{VSDownloadAssetTypeMedia, "https://cdn.example/a.epub"}});
    external.mutableDictionary().findMutable("2")->mutableDictionary().findMutable(VSDownloadAssetTypeMedia)->mutableArray()[0]
        .mutableDictionary().findMutable("1")->mutableDictionary().set(std::string(VSDownloadAssetPropertyIsExternal), true);
    struct Case {
        const char* what;
        OBValue description;
        bool policy;
        int64_t bagType;
        size_t rules;
    };
    // A file URL and an asset without a URL leave nothing to transfer, so no policy is made. One
    // https asset is enough for a policy of bag type 0, and the external flag turns that into 2.
    // Automatic type 2 adds one rule, while automatic type 1 gives a policy with no rules at all.
    const Case cases[] = {
        {"only local files", clientDownload(VSDownloadKindEBook, {{VSDownloadAssetTypeMedia, "file:///tmp/a.epub"}, {VSDownloadAssetTypeArtwork, OBValue()}}),
         false, 0, 0},
        {"an https asset", clientDownload(VSDownloadKindEBook, {{VSDownloadAssetTypeMedia, "https://store.example/a.epub"}}), true, 0, 0},
        {"an external asset", external, true, 2, 0},
        {"an automatic update",
         clientDownload(VSDownloadKindSoftwareApplication, {{VSDownloadAssetTypeMedia, "https://store.example/a.ipa"}},
                        {{std::string(VSDownloadPropertyAutomaticType), 2}}),
         true, 0, 1},
        {"an automatic download that is no update",
         clientDownload(VSDownloadKindSoftwareApplication, {{VSDownloadAssetTypeMedia, "https://store.example/a.ipa"}},
                        {{std::string(VSDownloadPropertyAutomaticType), 1}}),
         true, 0, 0},
    };
    for (const auto& c : cases) {
        auto download = Download::initWithClientWyreDownload(c.description);
        EXPECT_EQ(bool(download->downloadPolicy()), c.policy) << c.what;
        // Without a policy there is nothing more to compare; the zeros for the bag type and the
        // rules in such a case are fillers.
        if (!download->downloadPolicy()) continue;
        EXPECT_EQ(download->downloadPolicy()->URLBagType(), c.bagType) << c.what;
        // An assertion rather than an expectation, because the first rule is read by index just
        // below.
        ASSERT_EQ(download->downloadPolicy()->policyRules().size(), c.rules) << c.what;
        if (c.rules) {
            // The whole set is compared, so a rule that allowed another network besides Wi-Fi
            // would fail as well.
            EXPECT_EQ(download->downloadPolicy()->policyRules()[0]->networkTypes(), (std::set<int64_t>{VSNetworkTypeWiFi}));
        }
    }
    // Assets are numbered across types, and unknown client keys never reach the values.
    OBValue described = clientDownload(VSDownloadKindEBook, {{VSDownloadAssetTypeMedia, "https://a.example/1"}, {VSDownloadAssetTypeArtwork, "https://a.example/2"}},
                                       {{"title); DROP TABLE download; --", "x"}});
    auto download = Download::initWithClientWyreDownload(described);
    ASSERT_EQ(download->assets().size(), 2u);
    // The media asset takes 0 and the artwork 1. With a count that started again for each type,
    // both would be 0.
    EXPECT_EQ(download->assets()[1]->valueForProperty("asset_order").longLongValue(), 1);
    EXPECT_EQ(download->propertyValues().size(), 2u) << "kind and the persistent id: " << OBValue(download->propertyValues()).description();
}

TEST(Download, AStoreRecordSetsTheRulesOfAutomaticAndPluggedInDownloads) {
    struct Case {
        const char* what;
        OBDictionary record;
        std::vector<std::tuple<int64_t, int64_t, int64_t>> rules;  // size limit, power, cellular
        bool policy;
    };
    // The three cases differ in two flags. Automatic and plugged in gives a first rule with the
    // size limit disabled, power 1 and cellular 0; automatic alone gives 0, 2 and 2 instead. Both
    // are followed by the same second rule, 0, 0 and 2. An empty record gives no policy.
    const Case cases[] = {
        {"automatic and plugged in",
         {{std::string(VSDownloadMetadataKeyAutomaticDownload), true}, {std::string(VSDownloadMetadataKeyRequiresPluggedIn), true},
          {std::string(VSDownloadMetadataKeyKind), std::string(VSDownloadKindEBook)}},
         {{VSDownloadSizeLimitDisabled, 1, 0}, {0, 0, 2}}, true},
        {"automatic",
         {{std::string(VSDownloadMetadataKeyAutomaticDownload), true}, {std::string(VSDownloadMetadataKeyKind), std::string(VSDownloadKindEBook)}},
         {{0, 2, 2}, {0, 0, 2}}, true},
        {"neither, and no kind", {}, {}, false},
    };
    for (const auto& c : cases) {
        auto download = Download::initWithStoreDownload(StoreDownload::initWithDictionary(c.record).get());
        ASSERT_EQ(bool(download->downloadPolicy()), c.policy) << c.what;
        if (!c.policy) continue;
        // The rules are flattened to tuples so that one comparison covers their number, their
        // order and their values.
        std::vector<std::tuple<int64_t, int64_t, int64_t>> rules;
        for (const auto& rule : download->downloadPolicy()->policyRules())
            rules.emplace_back(rule->downloadSizeLimit(), rule->powerStates(), rule->cellularDataStates());
        EXPECT_EQ(rules, c.rules) << c.what;
    }
    // Index 1 is the record that is automatic but not plugged in; keep it in that place when cases
    // are added to the table.
    auto automatic = Download::initWithStoreDownload(StoreDownload::initWithDictionary(cases[1].record).get());
    EXPECT_EQ(automatic->valueForProperty("priority").longLongValue(), -1);
    EXPECT_EQ(automatic->valueForProperty("client_id").string(), "com.orivane.Folians");
}

TEST(Download, ExternalManifestItemsAreCheckedAndTheirVariantsChosen) {
    // The current device is shared by the whole process, so its model is kept here and set again
    // once the variant cases are done.
    PSDeviceModel model = PSDevice::currentDevice()->model();
    PSDeviceModel device = model;
    // The device is of type "B" and can also run "A". That makes three outcomes possible for a
    // list of variants: its own type, the compatible one, or no match.
    device.productType = "B";
    device.compatibleProductType = "A";
    PSDevice::currentDevice()->setModel(device);
    auto asset = [](OBValue variants) {
        OBDictionary a{{"kind", "software-package"}, {"url", "https://apps.example/a.ipa"}};
        // A null leaves the key out altogether, so the last case below stands for an asset that
        // names no variants, not for one with an empty list.
        if (!variants.isNull()) a.set("variantIds", variants);
        return OBValue(a);
    };
    struct Case {
        OBValue variants;
        bool validate;
        bool accepted;
        const char* variant;
    };
    // With "A" and "B" on offer the device's own "B" wins although "A" comes first; with "A" and
    // "C" the compatible "A" is taken. "C" alone is refused when variants are validated, and
    // accepted with an empty variant_id when they are not. An asset without variants passes
    // validation.
    const Case cases[] = {{OBArray{"A", "B"}, true, true, "B"}, {OBArray{"A", "C"}, true, true, "A"}, {OBArray{"C"}, true, false, ""},
                          {OBArray{"C"}, false, true, ""},      {OBValue(), true, true, ""}};
    for (const auto& c : cases) {
        auto built = DownloadAsset::initWithExternalManifestDictionary_validateVariants(asset(c.variants), c.validate);
        ASSERT_EQ(bool(built), c.accepted) << c.variants.description();
        if (built) {
            EXPECT_EQ(built->valueForProperty("variant_id").stringValue(), c.variant) << c.variants.description();
        }
    }
    PSDevice::currentDevice()->setModel(model);

    // The asset is the same acceptable one for each item, so differences in the error code come
    // from the metadata.
    auto item = [](OBDictionary metadata) {
        return OBValue(OBDictionary{{"metadata", metadata}, {"assets", OBArray{OBDictionary{{"kind", "software-package"}, {"url", "https://apps.example/a.ipa"}}}}});
    };
    auto errorCode = [](const Ref<Download>& d) {
        // The error is kept among the download's values as archived data. When that value holds no
        // data there was no error, which the tests read as code 0.
        OBValue archived = d->valueForProperty("download_state.download_error");
        return archived.isData() ? VSCodingCreateObjectFromArchivableData(archived.data()).objectAs<OBError>()->code() : 0;
    };
    // The same two fields, kind and title, are refused with 402 for "software" but accepted for
    // "vpn-plugin". A value that is not a dictionary gives 200, and still yields a Download that
    // carries the error.
    EXPECT_EQ(errorCode(Download::initWithExternalManifestDictionary(item({{"kind", "software"}, {"title", "App"}}))), 402);
    EXPECT_EQ(errorCode(Download::initWithExternalManifestDictionary(item({{"kind", "vpn-plugin"}, {"title", "VPN"}}))), 0);
    EXPECT_EQ(errorCode(Download::initWithExternalManifestDictionary(OBValue("nonsense"))), 200);
    // Hashes: a non-string element or a zero chunk size leave the asset without them.
    auto hashed = [](OBDictionary hashes) {
        OBDictionary a{{"kind", "software-package"}, {"url", "https://apps.example/a.ipa"}};
        for (const auto& [k, v] : hashes) a.set(k, v);
        // The built asset is dereferenced at once: bad hashes must not make the builder refuse the
        // asset, they just leave hash_array unset.
        return DownloadAsset::initWithExternalManifestDictionary_validateVariants(OBValue(a), false)->valueForProperty("hash_array").isData();
    };
    EXPECT_TRUE(hashed({{"md5s", OBArray{"a", "b"}}, {"md5-size", 10}}));
    EXPECT_FALSE(hashed({{"md5s", OBArray{"a", 3}}, {"md5-size", 10}}));
    EXPECT_FALSE(hashed({{"md5s", OBArray{"a"}}, {"md5-size", 0}}));
}

}  // namespace
