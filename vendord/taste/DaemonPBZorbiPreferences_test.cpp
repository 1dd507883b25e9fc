/*
 * Checks the item and list records against protoc, so the bytes are judged by an independent
 * encoder and decoder and not only by the records themselves. The first two tests cover a single
 * item: its wire form, the content type mapping, and presence as part of equality. The last covers
 * the list, from empty input through a byte-exact round trip to malformed elements. Hand-written
 * byte strings supply the input protoc would not produce from the schema.
 */
#include "vendord/taste/DaemonPBZorbiPreferences.h"

#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProtoc.h"

#include <gtest/gtest.h>

namespace {

// The service's messages as this system defines them, for protoc.
const char Schema[] = R"(syntax = "proto2";
message ItemPreference {
  optional int32 preference = 1;
  optional int64 vesk_id = 2;
  optional string external_id = 3;
  optional int64 created_offset_millis = 4;
  optional int32 preference_type = 5;
}
message Preferences { repeated ItemPreference preferences = 1; }
)";

// Both setters mark their field present, so item(1, 0) carries a vesk id of 0 and not a missing
// one.
Ref<DaemonPBZorbiItemPreference> item(int32_t preference, int64_t vesk) {
    Ref<DaemonPBZorbiItemPreference> i = DaemonPBZorbiItemPreference::make();
    i->setPreference(preference);
    i->setVeskId(vesk);
    return i;
}

}  // namespace

TEST(DaemonPBZorbiItemPreference, FieldsAreWrittenInOrderOnlyWhenPresentAndUnknownOnesAreSkipped) {
    Ref<DaemonPBZorbiItemPreference> bare = DaemonPBZorbiItemPreference::make();
    // The preference is written even when it was never set: 08 is the tag of field 1 as a varint
    // and 00 its value. The explicit length keeps the zero byte, which would otherwise end the
    // string.
    EXPECT_EQ(bare->data().toString(), std::string("\x08\x00", 2));
    EXPECT_EQ(bare->preferenceType(), 0);

    OBTemporaryDeviceRoot root;
    OBTestProtoc protoc(Schema);
    Ref<DaemonPBZorbiItemPreference> full = item(2, 1234567890123);
    full->setExternalId("pl.u-abc");
    full->setCreatedOffsetMillis(5000);
    full->setPreferenceType(DaemonPBZorbiItemPreference::preferenceTypeForContentType(4));
    // Content type 4 was mapped to 46 on the way in, so 46 is what field 5 shows.
    EXPECT_EQ(protoc.decodeRaw(full->data()), "1: 2\n2: 1234567890123\n3: \"pl.u-abc\"\n4: 5000\n5: 46\n");

    // protoc's bytes with a field 6 this record does not define.
    OBData encoded = protoc.encode("ItemPreference", "preference: 1 vesk_id: 7 preference_type: 5");
    // The tag 0x30 is 6 * 8 + 0, field 6 as a varint, and 09 is its value.
    std::string withUnknown = encoded.toString() + std::string("\x30\x09", 2);
    Ref<DaemonPBZorbiItemPreference> read = OBProtoRecord::makeWithData<DaemonPBZorbiItemPreference>(OBData::fromString(withUnknown));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->preference(), 1);
    EXPECT_EQ(read->veskId(), 7);
    // Wire type 5 maps back to content type 2.
    EXPECT_EQ(DaemonPBZorbiItemPreference::contentTypeForPreferenceType(read->preferenceType()), 2);
    EXPECT_FALSE(read->hasExternalId());
    EXPECT_FALSE(read->hasCreatedOffsetMillis());
    EXPECT_TRUE(protoc.failures().empty());
}

TEST(DaemonPBZorbiItemPreference, ContentTypesMapBothWaysAndEqualityFollowsPresence) {
    struct Case {
        int64_t contentType;
        // Content types with no mapping, here 0 and 9, become wire type 0. That value cannot tell
        // them apart, so the reverse check below leaves it out.
        int32_t wire;
    } cases[] = {{1, 1}, {2, 5}, {3, 2}, {4, 46}, {0, 0}, {9, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(DaemonPBZorbiItemPreference::preferenceTypeForContentType(c.contentType), c.wire) << c.contentType;
        if (c.wire) {
            EXPECT_EQ(DaemonPBZorbiItemPreference::contentTypeForPreferenceType(c.wire), c.contentType);
        }
    }
    Ref<DaemonPBZorbiItemPreference> a = item(1, 0), b = item(1, 0);
    EXPECT_TRUE(a->isEqual(b.get()));
    EXPECT_EQ(a->hash(), b->hash());
    // Dropping only the presence flag leaves both ids reading 0, so the flag alone must make the
    // items differ.
    b->setHasVeskId(false);
    EXPECT_FALSE(a->isEqual(b.get())) << "a vesk id of 0 is not an absent one";
    // Merging carries over a present 0 as a real value, which makes the two equal again.
    b->mergeFrom(a.get());
    EXPECT_TRUE(a->isEqual(b.get()));
    // Fields that are absent get no key, while the present id of 0 does.
    EXPECT_EQ(OBValue(a->dictionaryRepresentation()), OBValue(OBDictionary{{"preference", 1}, {"vesk_id", int64_t(0)}}));
}

TEST(DaemonPBZorbiPreferences, ListsRoundTripThroughProtocAndBadElementsFailTheRead) {
    Ref<DaemonPBZorbiPreferences> empty = DaemonPBZorbiPreferences::make();
    // With no elements there are no field-1 entries, so the message is zero bytes long, and
    // reading zero bytes succeeds.
    EXPECT_EQ(empty->data().length(), 0u);
    Ref<DaemonPBZorbiPreferences> none = OBProtoRecord::makeWithData<DaemonPBZorbiPreferences>(OBData());
    ASSERT_TRUE(none);
    EXPECT_EQ(none->preferencesCount(), 0u);
    EXPECT_TRUE(none->dictionaryRepresentation().empty());

    OBTemporaryDeviceRoot root;
    OBTestProtoc protoc(Schema);
    OBData sent = protoc.encode("Preferences", "preferences { preference: 1 vesk_id: 11 } preferences { preference: 2 vesk_id: 22 preference_type: 1 }");
    Ref<DaemonPBZorbiPreferences> list = OBProtoRecord::makeWithData<DaemonPBZorbiPreferences>(sent);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->preferencesCount(), 2u);
    EXPECT_EQ(list->preferencesAtIndex(1)->veskId(), 22);
    EXPECT_EQ(list->data(), sent) << "written back as protoc wrote it";
    Ref<DaemonPBZorbiPreferences> copy = list->copy();
    EXPECT_TRUE(copy->isEqual(list.get()));
    // Merging appends without looking for duplicates: 2 elements plus the same 2 make 4.
    copy->mergeFrom(list.get());
    EXPECT_EQ(copy->preferencesCount(), 4u);
    EXPECT_FALSE(copy->isEqual(list.get()));

    // An element whose length runs past the message, or that does not read, fails the whole read.
    EXPECT_FALSE(OBProtoRecord::makeWithData<DaemonPBZorbiPreferences>(OBData::fromString(std::string("\x0a\x09\x08\x01", 4))));
    // The element is one byte long, and 0x37 is 6 * 8 + 7: wire type 7, which protobuf does not
    // define. The length is right, so this fails inside the element's own read.
    EXPECT_FALSE(OBProtoRecord::makeWithData<DaemonPBZorbiPreferences>(OBData::fromString(std::string("\x0a\x01\x37", 3))));
    EXPECT_TRUE(protoc.failures().empty());
}
