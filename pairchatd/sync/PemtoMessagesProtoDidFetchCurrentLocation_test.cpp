// The paired message records: their wire form against protoc over a schema written from the records'
// tables, the edge bytes, presence, copy, merge, equality, hash and dictionary form.
#include "PemtoMessagesProtoDidFetchCurrentLocation.h"

#include "pairchatd/sync/PemtoMessagesProtoChatMuteDidChange.h"
#include "pairchatd/sync/PemtoMessagesProtoFetchCurrentLocation.h"
#include "pairchatd/sync/PemtoMessagesProtoRemoveDynamicDictionaries.h"
#include "pairchatd/sync/PemtoMessagesProtoSyncDeviceSalt.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/protobuf/OBProtoReader.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProtoc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

const char* const Schema = R"(syntax = "proto2";
message ChatMuteDidChange { optional string chatGUID = 1; optional double unmuteTime = 2; }
message SyncDeviceSalt { optional bytes deviceSalt = 1; }
message FetchCurrentLocation {}
message DidFetchCurrentLocation {
  optional double locationLatitude = 1;
  optional double locationLongitude = 2;
  optional double locationAltitude = 3;
  optional double locationHorizontalAccuracy = 4;
  optional double locationVerticalAccuracy = 5;
  optional double locationCourse = 6;
  optional double locationSpeed = 7;
  optional double locationTimestamp = 8;
  optional int32 errorCode = 9;
  optional string errorDomain = 10;
}
message RemoveDynamicDictionaries {}
)";

OBData bytes(std::initializer_list<uint8_t> list) { return OBData(std::vector<uint8_t>(list)); }

Ref<PemtoMessagesProtoDidFetchCurrentLocation> fullAnswer() {
    auto answer = PemtoMessagesProtoDidFetchCurrentLocation::make();
    answer->setLocationLatitude(48.5);
    answer->setLocationLongitude(-2.25);
    answer->setLocationAltitude(12);
    answer->setLocationHorizontalAccuracy(5);
    answer->setLocationVerticalAccuracy(3);
    answer->setLocationCourse(90);
    answer->setLocationSpeed(1.5);
    answer->setLocationTimestamp(1798000000.25);
    answer->setErrorCode(-1);
    answer->setErrorDomain("kCLErrorDomain");
    return answer;
}

}  // namespace

TEST(PemtoMessagesProto, EveryRecordAgreesWithProtocBothWays) {
    OBTemporaryDeviceRoot root;
    OBTestProtoc protoc(Schema);
    // Ours → decode_raw.
    EXPECT_EQ(protoc.decodeRaw(fullAnswer()->data()),
              "1: 0x4048400000000000\n2: 0xc002000000000000\n3: 0x4028000000000000\n4: 0x4014000000000000\n"
              "5: 0x4008000000000000\n6: 0x4056800000000000\n7: 0x3ff8000000000000\n8: 0x41dacad360100000\n"
              "9: 18446744073709551615\n10: \"kCLErrorDomain\"\n");
    auto mute = PemtoMessagesProtoChatMuteDidChange::make();
    mute->setChatGUID("chat-7");
    mute->setUnmuteTime(0.5);
    EXPECT_EQ(protoc.decodeRaw(mute->data()), "1: \"chat-7\"\n2: 0x3fe0000000000000\n");

    // protoc --encode → ours.
    auto answer = PemtoMessagesProtoDidFetchCurrentLocation::makeWithData<PemtoMessagesProtoDidFetchCurrentLocation>(
        protoc.encode("DidFetchCurrentLocation",
                      "locationLatitude: 48.5 locationLongitude: -2.25 locationAltitude: 12 locationHorizontalAccuracy: 5 "
                      "locationVerticalAccuracy: 3 locationCourse: 90 locationSpeed: 1.5 locationTimestamp: 1798000000.25 "
                      "errorCode: -1 errorDomain: \"kCLErrorDomain\""));
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->isEqual(fullAnswer().get()));
    EXPECT_EQ(answer->hash(), fullAnswer()->hash());
    auto salt = PemtoMessagesProtoSyncDeviceSalt::makeWithData<PemtoMessagesProtoSyncDeviceSalt>(
        protoc.encode("SyncDeviceSalt", "deviceSalt: \"\\001\\002\\377\""));
    ASSERT_TRUE(salt);
    EXPECT_EQ(*salt->deviceSalt(), bytes({1, 2, 0xFF}));
    auto readMute = PemtoMessagesProtoChatMuteDidChange::makeWithData<PemtoMessagesProtoChatMuteDidChange>(
        protoc.encode("ChatMuteDidChange", "chatGUID: \"chat-7\" unmuteTime: 0.5"));
    ASSERT_TRUE(readMute);
    EXPECT_TRUE(readMute->isEqual(mute.get()));
    // Records without fields pass over a whole location answer.
    OBData full = protoc.encode("DidFetchCurrentLocation", "locationLatitude: 1 errorCode: 3 errorDomain: \"d\"");
    EXPECT_TRUE(PemtoMessagesProtoRemoveDynamicDictionaries::makeWithData<PemtoMessagesProtoRemoveDynamicDictionaries>(full));
    EXPECT_TRUE(PemtoMessagesProtoFetchCurrentLocation::makeWithData<PemtoMessagesProtoFetchCurrentLocation>(full));
    EXPECT_TRUE(protoc.failures().empty());
}

TEST(PemtoMessagesProto, EdgeBytes) {
    OBData salt16 = bytes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    auto salt = PemtoMessagesProtoSyncDeviceSalt::make();
    salt->setDeviceSalt(salt16);
    OBData expectedSalt = bytes({0x0A, 0x10});
    expectedSalt.append(salt16);

    auto zeroTime = PemtoMessagesProtoChatMuteDidChange::make();
    zeroTime->setUnmuteTime(0);
    auto cleared = PemtoMessagesProtoChatMuteDidChange::make();
    cleared->setChatGUID("g");
    cleared->setUnmuteTime(7);
    cleared->setHasUnmuteTime(false);
    auto negative = PemtoMessagesProtoDidFetchCurrentLocation::make();
    negative->setErrorCode(-1);

    struct Case {
        const char* name;
        OBData written;
        OBData expected;
    };
    const Case cases[] = {
        {"removal is empty", PemtoMessagesProtoRemoveDynamicDictionaries::make()->data(), OBData()},
        {"fetch request is empty", PemtoMessagesProtoFetchCurrentLocation::make()->data(), OBData()},
        {"16-byte salt", salt->data(), expectedSalt},
        {"unmute time 0 is present", zeroTime->data(), bytes({0x11, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"a cleared flag drops field 2", cleared->data(), bytes({0x0A, 0x01, 'g'})},
        {"errorCode -1 takes ten bytes", negative->data(),
         bytes({0x48, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01})},
    };
    for (const Case& c : cases) EXPECT_EQ(c.written, c.expected) << c.name;

    EXPECT_EQ(cleared->unmuteTime(), 7);
    EXPECT_FALSE(cleared->dictionaryRepresentation().contains("unmuteTime"));
    EXPECT_FALSE(zeroTime->isEqual(PemtoMessagesProtoChatMuteDidChange::make().get()));
    auto back = PemtoMessagesProtoDidFetchCurrentLocation::makeWithData<PemtoMessagesProtoDidFetchCurrentLocation>(negative->data());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->errorCode(), -1);
    EXPECT_TRUE(PemtoMessagesProtoRemoveDynamicDictionaries::makeWithData<PemtoMessagesProtoRemoveDynamicDictionaries>(OBData()));
}

TEST(PemtoMessagesProto, ReadingTable) {
    using Answer = PemtoMessagesProtoDidFetchCurrentLocation;
    struct Case {
        const char* name;
        OBData input;
        bool reads;
        bool hasLatitude;
        bool hasLongitude;
    };
    const OBData one = bytes({0x09, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F});  // field 1: 1.0
    const OBData two = bytes({0x11, 0, 0, 0, 0, 0, 0, 0, 0x40});     // field 2: 2.0
    auto join = [](std::initializer_list<OBData> parts) {
        OBData all;
        for (const OBData& p : parts) all.append(p);
        return all;
    };
    const Case cases[] = {
        {"fields 1 and 2", join({one, two}), true, true, true},
        {"undefined field 11 between them is skipped", join({one, bytes({0x5A, 0x02, 'x', 'y'}), two}), true, true, true},
        // Key 65537 << 3 | 1: cut to 16 bits it would be field 1; the whole number is undefined and skipped.
        {"field 65537 is not field 1", join({bytes({0x89, 0x80, 0x20, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}), two}), true, false, true},
        {"input ending mid-double fails (its flag still set)", bytes({0x09, 0, 0, 0}), false, true, false},
        {"a key past ten bytes fails", bytes({0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}), false, false, false},
        {"an undefined field that cannot be skipped fails", join({one, bytes({0x5F})}), false, true, false},
        {"an end-group key stops the read", join({one, bytes({0x0C}), two}), true, true, false},
    };
    for (const Case& c : cases) {
        auto answer = Answer::make();
        Ref<OBProtoReader> reader = OBProtoReader::makeWithData(c.input);
        EXPECT_EQ(answer->readFrom(reader.get()) && !reader->hasError(), c.reads) << c.name;
        EXPECT_EQ(answer->hasLocationLatitude(), c.hasLatitude) << c.name;
        EXPECT_EQ(answer->hasLocationLongitude(), c.hasLongitude) << c.name;
    }
    // A field twice keeps its last value.
    auto twice = Answer::makeWithData<Answer>(join({one, bytes({0x09, 0, 0, 0, 0, 0, 0, 0x08, 0x40})}));
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->locationLatitude(), 3.0);
}

TEST(PemtoMessagesProto, CopyMergeEqualityHashAndDictionary) {
    auto full = fullAnswer();
    auto copy = full->copy();
    EXPECT_TRUE(copy->isEqual(full.get()));
    EXPECT_EQ(copy->hash(), full->hash());

    // copyTo writes only present fields; the other record keeps the rest.
    auto partial = PemtoMessagesProtoDidFetchCurrentLocation::make();
    partial->setLocationSpeed(9);
    auto target = PemtoMessagesProtoDidFetchCurrentLocation::make();
    target->setLocationCourse(45);
    partial->copyTo(target.get());
    EXPECT_EQ(target->locationSpeed(), 9);
    EXPECT_EQ(target->locationCourse(), 45);
    auto merged = fullAnswer();
    merged->mergeFrom(partial.get());
    EXPECT_EQ(merged->locationSpeed(), 9);
    EXPECT_EQ(merged->locationLatitude(), 48.5);

    OBDictionary dictionary = partial->dictionaryRepresentation();
    EXPECT_EQ(dictionary.size(), 1u);
    EXPECT_EQ(dictionary["locationSpeed"].doubleValue(), 9);
    EXPECT_EQ(full->dictionaryRepresentation()["errorCode"].longLongValue(), -1);
    EXPECT_EQ(full->dictionaryRepresentation().size(), 10u);

    // Hash contributions: an int32 times 2654435761; a double by its rounded whole part and its fraction.
    auto code = PemtoMessagesProtoDidFetchCurrentLocation::make();
    code->setErrorCode(-2);
    EXPECT_EQ(code->hash(), size_t(uint64_t(int64_t(-2)) * 2654435761u));
    auto whole = PemtoMessagesProtoDidFetchCurrentLocation::make();
    whole->setLocationCourse(-3.0);
    EXPECT_EQ(whole->hash(), size_t(uint64_t(3) * 2654435761u));
    auto quarter = PemtoMessagesProtoDidFetchCurrentLocation::make();
    quarter->setLocationCourse(2.25);  // r = 2, a - r = 0.25: plus 2^62
    EXPECT_EQ(quarter->hash(), size_t(uint64_t(2) * 2654435761u + (uint64_t(1) << 62)));

    // Exactly the same class; the field-less records equal any of their own class and hash to 0.
    EXPECT_FALSE(PemtoMessagesProtoRemoveDynamicDictionaries::make()->isEqual(PemtoMessagesProtoFetchCurrentLocation::make().get()));
    EXPECT_TRUE(PemtoMessagesProtoRemoveDynamicDictionaries::make()->isEqual(PemtoMessagesProtoRemoveDynamicDictionaries::make().get()));
    EXPECT_EQ(PemtoMessagesProtoFetchCurrentLocation::make()->hash(), 0u);
    EXPECT_TRUE(PemtoMessagesProtoFetchCurrentLocation::make()->dictionaryRepresentation().size() == 0);
    EXPECT_FALSE(full->isEqual(nullptr));
}

// The salt is a secret: the description names its length only; the dictionary keeps the bytes.
TEST(PemtoMessagesProto, TheSaltRecordsDescriptionIsRedacted) {
    auto salt = PemtoMessagesProtoSyncDeviceSalt::make();
    salt->setDeviceSalt(OBData::fromString("SECRETSALTBYTES!"));
    std::string description = salt->description();
    EXPECT_NE(description.find("<redacted, 16 bytes>"), std::string::npos) << description;
    EXPECT_EQ(description.find("SECRET"), std::string::npos);
    EXPECT_EQ(description.find("53454352"), std::string::npos);  // nor its hexadecimal
    EXPECT_EQ(salt->dictionaryRepresentation()["deviceSalt"].data(), OBData::fromString("SECRETSALTBYTES!"));
    auto copy = salt->copy();
    EXPECT_TRUE(copy->isEqual(salt.get()));
    EXPECT_EQ(copy->hash(), salt->hash());
}
