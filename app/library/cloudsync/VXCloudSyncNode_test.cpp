// Wrapped values and their revisions, the keys built from prefixes, and the
// transaction's description.
#include "app/library/cloudsync/VXCloudSyncNode.h"

#include "app/library/cloudsync/VXCloudSyncTransaction.h"
#include "platform/core/OBPropertyListSerialization.h"

#include <gtest/gtest.h>

namespace {

OBData wrapped(const OBValue& dataVersion, const std::string& payloadKey, const OBValue& payload) {
    OBDictionary d;
    if (!dataVersion.isNull()) d.set("DataVersion", dataVersion);
    if (!payloadKey.empty()) d.set(payloadKey, payload);
    return *OBPropertyListSerialization::dataWithPropertyList_format_options_error(OBValue(std::move(d)), OBPropertyListXMLFormat_v1_0, 0, nullptr);
}

Ref<VXCloudSyncNode> nodeWith(const std::string& key, OBData value) {
    Ref<VXCloudSyncNode> n = VXCloudSyncNode::make();
    n->setKey(key);
    n->setVersion("7");
    n->setValue(std::move(value));
    return n;
}

}  // namespace

TEST(VXCloudSyncNode, ReadsTheRevisionsItUnderstandsAndRecordsNewerOnes) {
    struct Case {
        const char* name;
        OBValue dataVersion;
        std::string payloadKey;
        bool readable;  // payload and version come back
    };
    const Case cases[] = {
        {"number 2", OBValue(int64_t(2)), "2", true},
        {"string 2", OBValue("2"), "2", true},
        {"number 1", OBValue(int64_t(1)), "1", true},
        {"number 3 past the maximum", OBValue(int64_t(3)), "3", false},
        {"string 3 past the maximum", OBValue("3"), "3", false},
    };
    for (const Case& c : cases) {
        std::string key = std::string("R-06132010-2-") + c.name;
        Ref<VXCloudSyncNode> n = nodeWith(key, wrapped(c.dataVersion, c.payloadKey, OBValue("payload")));
        EXPECT_EQ(n->stringValue() == OBValue("payload"), c.readable) << c.name;
        EXPECT_EQ(n->version().has_value(), c.readable) << c.name;
        // A value this app cannot read is neither fetched nor overwritten again.
        EXPECT_EQ(VXCloudSyncNode::keyWithPrefix_assetID("R-06132010-2-", OBValue(std::string(c.name))).has_value(), c.readable) << c.name;
        EXPECT_EQ(VXCloudSyncNode::isServerRevisionNewerThanClient(key), !c.readable) << c.name;
    }
}

TEST(VXCloudSyncNode, PayloadsOfTheWrongShapeReadAsNothing) {
    // Not a property list, not a dictionary, no "DataVersion": the version stays, the object is none.
    const OBData values[] = {OBData::fromString("garbage"),
                             *OBPropertyListSerialization::dataWithPropertyList_format_options_error(OBValue(OBArray{OBValue(1)}),
                                                                                                      OBPropertyListXMLFormat_v1_0, 0, nullptr),
                             wrapped(OBValue(), "2", OBValue("x"))};
    for (const OBData& v : values) {
        Ref<VXCloudSyncNode> n = nodeWith("K", v);
        EXPECT_TRUE(n->objectValue().isNull());
        EXPECT_EQ(n->version(), std::optional<std::string>("7"));
    }
    // A typed read of another kind is none too.
    Ref<VXCloudSyncNode> n = nodeWith("K", wrapped(OBValue(int64_t(2)), "2", OBValue("text")));
    EXPECT_TRUE(n->arrayValue().isNull());
    EXPECT_TRUE(n->dictionaryValue().isNull());
}

TEST(VXCloudSyncNode, WritingWrapsThePayloadUnderTheRevision) {
    struct Case {
        std::string wrapperRevision;
        int64_t written;
    };
    for (const Case& c : {Case{"", 2}, Case{"0", 2}, Case{"1", 1}, Case{"5", 5}}) {
        Ref<VXCloudSyncNode> n = VXCloudSyncNode::make();
        n->setWrapperRevision(c.wrapperRevision);
        n->setDictionaryValue(OBValue(OBDictionary{{"a", OBValue(1)}}));
        OBValue plist = OBPropertyListSerialization::propertyListWithData_options_format_error(n->value(), 0, nullptr, nullptr);
        EXPECT_EQ(plist["DataVersion"].longLongValue(), c.written) << c.wrapperRevision;
        EXPECT_EQ(plist[std::to_string(c.written)]["a"].longLongValue(), 1) << c.wrapperRevision;
        EXPECT_TRUE(n->hasData());
    }
    Ref<VXCloudSyncNode> empty = VXCloudSyncNode::make();
    empty->setObjectValue(OBValue());
    OBValue plist = OBPropertyListSerialization::propertyListWithData_options_format_error(empty->value(), 0, nullptr, nullptr);
    EXPECT_EQ(plist.count(), 1u);
}

TEST(VXCloudSyncNode, KeysFromPrefixesAndAssetIdentifiers) {
    EXPECT_EQ(VXCloudSyncNode::keyWithPrefix_assetID("M-06132010-2-", OBValue("A1")), std::optional<std::string>("M-06132010-2-A1"));
    EXPECT_EQ(VXCloudSyncNode::keyWithPrefix_assetID("M-06132010-2-", OBValue("<null>")), std::optional<std::string>("M-06132010-2-"));
    EXPECT_EQ(VXCloudSyncNode::keyWithPrefix_assetID("M-06132010-2-", OBValue(int64_t(5))), std::optional<std::string>("M-06132010-2-"));
    EXPECT_FALSE(VXCloudSyncNode::keysWithPrefix_assetIDs("M-", OBArray{}).has_value());
    auto keys = VXCloudSyncNode::keysWithPrefix_assetIDs("M-", OBArray{OBValue("a"), OBValue("b")});
    ASSERT_TRUE(keys);
    EXPECT_EQ(*keys, (std::vector<std::string>{"M-a", "M-b"}));
    EXPECT_EQ(VXCloudSyncNode::assetIDForKey_withPrefix("M-06132010-2-A1", "M-06132010-2-"), "A1");
}

TEST(VXCloudSyncTransaction, DescriptionNamesTheTypeAndKeys) {
    auto url = OBURL::URLWithString("http://127.0.0.1/kvs");
    struct Case {
        int32_t type;
        VXCloudSyncKeys keys;
        std::string suffix;
    };
    const Case cases[] = {
        {1, std::vector<std::string>{"R-1"}, " type:GETR-1>"},
        {2, std::vector<std::string>{"a", "b", "c"}, " type:SET keyCount:3>"},
        {9, std::nullopt, " type:Unknown>"},
    };
    for (const Case& c : cases) {
        auto t = VXCloudSyncTransaction::initWithType_domain_URL_keys(c.type, "d", url, c.keys);
        EXPECT_TRUE(t->description().ends_with(c.suffix)) << t->description();
        EXPECT_EQ(t->description().rfind("<VXCloudSyncTransaction:0x", 0), 0u) << t->description();
    }
    auto t = VXCloudSyncTransaction::initWithType_domain_URL_keys(1, "d", url, std::nullopt);
    t->setUserInfoValue_forKey(OBValue("v"), "k");
    EXPECT_EQ(t->userInfoValueForKey("k"), OBValue("v"));
    t->setUserInfoValue_forKey(OBValue(), "k");
    EXPECT_TRUE(t->userInfoValueForKey("k").isNull());
}
