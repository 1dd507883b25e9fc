// The cloud backup records: their wire form against protoc over a schema written from the records'
// tables, the edge cases of reading, presence, copy, merge, equality, hash and dictionary form.
#include "RKSBackup.h"

#include "arkivo/cloud/RKSFileReference.h"
#include "platform/core/OBStringFormat.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProtoc.h"

#include <gtest/gtest.h>

namespace {

// Under proto2 an optional field tracks presence, so protoc writes a field given as 0. That
// matches the records, which also write a zero that was set.
const char* const Schema = R"(syntax = "proto2";
message FileReference { optional uint32 snapshotID = 1; optional bytes fileID = 2; }
message SnapshotAttributes {
  optional string deviceName = 1; optional string productVersion = 2; optional string buildVersion = 3;
  optional uint32 keybagID = 4; optional bytes keybagUUID = 5; optional int32 backupReason = 6;
  optional int32 backupType = 7;
}
message Snapshot {
  optional uint32 snapshotID = 1; optional uint64 quotaReserved = 2; optional uint64 lastModified = 3;
  optional uint32 stray = 4; optional SnapshotAttributes attributes = 5; optional uint64 committed = 6;
}
message BackupAttributes {
  optional string deviceClass = 1; optional string productType = 2; optional string serialNumber = 3;
  optional string deviceColor = 4; optional string hardwareModel = 5; optional string marketingName = 6;
  optional string deviceEnclosureColor = 7;
}
message Backup {
  optional bytes backupUDID = 1; optional uint64 quotaUsed = 2; repeated Snapshot snapshot = 3;
  optional BackupAttributes attributes = 4; optional uint64 keysLastModified = 5;
}
)";

OBData bytes(std::initializer_list<uint8_t> list) { return OBData(std::vector<uint8_t>(list)); }

// Leaves quotaReserved, productVersion, buildVersion and backupType unset, so the wire comparison
// also shows that absent fields are left out.
Ref<RKSSnapshot> snapshot(uint32_t number, uint64_t committed) {
    auto attributes = RKSSnapshotAttributes::make();
    attributes->setDeviceName("Pocket");
    attributes->setKeybagID(3);
    attributes->setKeybagUUID(bytes({0xAB, 0xCD}));
    attributes->setBackupReason(RKSSnapshotAttributesBackupReasonAutomatic);
    auto record = RKSSnapshot::make();
    record->setSnapshotID(number);
    // Gives each snapshot its own time: number 2 becomes 1700000002, the value the expected text
    // spells out.
    record->setLastModified(1700000000 + number);
    record->setAttributes(attributes);
    record->setCommitted(committed);
    return record;
}

// Builds new objects on each call, so comparing two results tests equality of content and not of
// identity.
Ref<RKSBackup> fullBackup() {
    auto attributes = RKSBackupAttributes::make();
    attributes->setDeviceClass("VynPhone");
    attributes->setMarketingName("Vyn 9");
    auto backup = RKSBackup::make();
    backup->setBackupUDID(bytes({0x01, 0xFF}));
    // Larger than 32 bits can hold (4294967295), so a quota cut short on the way would show.
    backup->setQuotaUsed(5000000000ULL);
    backup->addSnapshot(snapshot(1, 1700000100));
    // Committed is set to 0 here, which must still be written as field 6 and not be dropped as a
    // default.
    backup->addSnapshot(snapshot(2, 0));
    backup->setAttributes(attributes);
    backup->setKeysLastModified(9);
    return backup;
}

}  // namespace

// Tests each direction against protoc: first protoc decodes the bytes written here without a
// schema, then the record reads bytes that protoc encoded from text. Errors shared by this reader
// and writer would pass a plain round trip but not this.
TEST(RKSBackup, WireFormAgreesWithProtocBothWays) {
    OBTemporaryDeviceRoot root;
    OBTestProtoc protoc(Schema);
    // Raw decoding shows field numbers in place of names and unprintable bytes in octal: 0xAB 0xCD
    // appear as \253\315. Both snapshots use this template because they differ only in number,
    // time and committed value.
    const char* snapshotText = "  1: %u\n  3: %u\n  5 {\n    1: \"Pocket\"\n    4: 3\n    5: \"\\253\\315\"\n    6: 2\n  }\n"
                               "  6: %s\n";
    std::string expected = "1: \"\\001\\377\"\n2: 5000000000\n3 {\n" +
                           obStringWithFormat(snapshotText, 1u, 1700000001u, "1700000100") + "}\n3 {\n" +
                           obStringWithFormat(snapshotText, 2u, 1700000002u, "0") +
                           "}\n4 {\n  1: \"VynPhone\"\n  6: \"Vyn 9\"\n}\n5: 9\n";
    EXPECT_EQ(protoc.decodeRaw(fullBackup()->data()), expected);

    const char* snapshotFields = "attributes { deviceName: \"Pocket\" keybagID: 3 keybagUUID: \"\\253\\315\" backupReason: 2 }";
    OBData encoded = protoc.encode(
        "Backup", obStringWithFormat("backupUDID: \"\\001\\377\" quotaUsed: 5000000000 "
                                     "snapshot { snapshotID: 1 lastModified: 1700000001 %s committed: 1700000100 } "
                                     "snapshot { snapshotID: 2 lastModified: 1700000002 %s committed: 0 } "
                                     "attributes { deviceClass: \"VynPhone\" marketingName: \"Vyn 9\" } keysLastModified: 9",
                                     snapshotFields, snapshotFields));
    auto read = RKSBackup::makeWithData<RKSBackup>(encoded);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->isEqual(fullBackup().get()));
    // Equal records must hash alike, even when one was read from bytes and the other built by
    // setters.
    EXPECT_EQ(read->hash(), fullBackup()->hash());
    // Byte equality asks more than equal content: fields must come out in the same order and with
    // the same varint lengths as protoc's.
    EXPECT_EQ(read->data(), encoded);

    auto reference = RKSFileReference::makeWithData<RKSFileReference>(
        protoc.encode("FileReference", "snapshotID: 4 fileID: \"\\001\\002\""));
    ASSERT_TRUE(reference);
    EXPECT_EQ(reference->snapshotID(), 4u);
    EXPECT_EQ(*reference->fileID(), bytes({1, 2}));
    // Checked last so that it covers each protoc run above.
    EXPECT_TRUE(protoc.failures().empty());
}

// Feeds hand-made bytes to the reader. A tag byte is the field number times eight plus the wire
// type: 0x18 is field 3 as a varint, and 0x2A is field 5 with a length in front.
TEST(RKSBackup, ReadingEdges) {
    struct Case {
        const char* name;
        OBData input;
        bool reads;
    };
    // Each failing input breaks one rule. 0x80 promises another byte that isn't there; a varint
    // may take ten bytes, and here the eleventh ends it; 0x2A 0x05 announces five bytes where one
    // follows; the broken sub-message has a correct length but ends inside its own varint; 0x3F is
    // field 7 with wire type 7, which protobuf doesn't define.
    const Case cases[] = {
        {"empty", OBData(), true},
        {"field 4 of a snapshot between 3 and 5", bytes({0x18, 0x07, 0x20, 0x63, 0x30, 0x05}), true},
        {"ends inside a varint", bytes({0x08, 0x80}), false},
        {"a tag that runs past ten bytes", bytes({0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}), false},
        {"a sub-message longer than the bytes", bytes({0x2A, 0x05, 0x08}), false},
        {"a broken sub-message", bytes({0x2A, 0x02, 0x20, 0x80}), false},
        {"wire type 7 cannot be skipped", bytes({0x3F}), false},
    };
    for (const Case& c : cases) {
        auto record = RKSSnapshot::makeWithData<RKSSnapshot>(c.input);
        // A failed read gives a null record, so the test is on the reference itself. The name
        // tells which case failed, and the loop goes on to the rest.
        EXPECT_EQ(bool(record), c.reads) << c.name;
    }
    // No bytes at all is a valid message with no field present, and it writes back as no bytes.
    auto empty = RKSBackup::makeWithData<RKSBackup>(OBData());
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->hasBackupUDID() || empty->hasQuotaUsed() || empty->snapshots() || empty->hasAttributes() ||
                 empty->hasKeysLastModified());
    EXPECT_EQ(empty->data().length(), 0u);

    // Reads the second case again, so that entry must keep its place in the table. Field 4 holds
    // 0x63 and is skipped; fields 3 and 6 on either side of it must still arrive as 7 and 5.
    auto skipped = RKSSnapshot::makeWithData<RKSSnapshot>(cases[1].input);
    EXPECT_EQ(skipped->lastModified(), 7u);
    EXPECT_EQ(skipped->committed(), 5u);
    EXPECT_FALSE(skipped->hasSnapshotID());

    // A field given twice keeps its last value; snapshots gather.
    auto twice = RKSBackup::makeWithData<RKSBackup>(bytes({0x10, 0x01, 0x10, 0x02, 0x1A, 0x02, 0x08, 0x01, 0x1A, 0x02, 0x08, 0x02}));
    // 0x10 is field 2 as a varint, given as 1 and then 2. Each 0x1A 0x02 opens a two-byte snapshot
    // holding only its ID.
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->quotaUsed(), 2u);
    ASSERT_EQ(twice->snapshotsCount(), 2u);
    EXPECT_EQ(twice->snapshotAtIndex(1)->snapshotID(), 2u);
    // A uint32 keeps the low 32 bits of a wider varint.
    auto wide = RKSFileReference::makeWithData<RKSFileReference>(bytes({0x08, 0x81, 0x80, 0x80, 0x80, 0x10}));
    // The varint is 1 + 16 * 2^28 = 4294967297, one more than 2^32, so its low 32 bits are 1.
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->snapshotID(), 1u);
}

TEST(RKSBackup, PresenceEqualityAndDictionaries) {
    auto attributes = RKSSnapshotAttributes::make();
    // An absent reason reads as 0, so only presence, or the missing dictionary key, tells it from
    // a reason set to 0.
    EXPECT_EQ(attributes->backupReason(), 0);
    EXPECT_FALSE(attributes->dictionaryRepresentation().contains("backupReason"));
    attributes->setBackupReason(1);
    EXPECT_EQ(attributes->dictionaryRepresentation()["backupReason"].stringValue(), "Manual");
    // 0x30 0x07 sets the reason to 7, which has no name, and 0x38 0x02 sets the type to 2. An
    // unnamed number must survive reading and show up as a number in the dictionary.
    auto unknown = RKSSnapshotAttributes::makeWithData<RKSSnapshotAttributes>(bytes({0x30, 0x07, 0x38, 0x02}));
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->backupReason(), 7);
    EXPECT_EQ(unknown->dictionaryRepresentation()["backupReason"].stringValue(), "(unknown: 7)");
    EXPECT_EQ(unknown->dictionaryRepresentation()["backupType"].stringValue(), "Full");
    // Taking presence away is enough to keep the field off the wire, although it was set to 1
    // above.
    attributes->setHasBackupReason(false);
    EXPECT_EQ(attributes->data().length(), 0u);

    auto zero = RKSBackup::make();
    zero->setQuotaUsed(0);
    // A zero that was set differs from no value, both in equality and in the bytes.
    EXPECT_FALSE(zero->isEqual(RKSBackup::make().get()));
    EXPECT_NE(zero->data(), RKSBackup::make()->data());

    auto cleared = RKSBackup::make();
    // An emptied list counts in equality but has no wire form, so this difference is lost by
    // writing and reading back.
    cleared->addSnapshot(snapshot(1, 1));
    cleared->clearSnapshots();
    EXPECT_FALSE(cleared->isEqual(RKSBackup::make().get()));
    EXPECT_EQ(cleared->data().length(), 0u);
    EXPECT_FALSE(cleared->dictionaryRepresentation().contains("snapshot"));
    // Both records are empty, so only their classes make them unequal.
    EXPECT_FALSE(RKSFileReference::make()->isEqual(RKSSnapshot::make().get()));

    OBDictionary dictionary = fullBackup()->dictionaryRepresentation();
    ASSERT_EQ(dictionary["snapshot"].array().size(), 2u);
    EXPECT_EQ(dictionary["quotaUsed"].unsignedLongLongValue(), 5000000000ULL);
    EXPECT_NE(fullBackup()->description().find("VynPhone"), std::string::npos);
}

TEST(RKSBackup, CopyCopyToAndMerge) {
    Ref<RKSBackup> original = fullBackup();
    Ref<RKSBackup> copy = original->copy();
    EXPECT_TRUE(copy->isEqual(original.get()));
    // Changes a record two levels down in the copy; the original keeping "Pocket" shows that
    // snapshots and their attributes are copied and not shared.
    copy->snapshotAtIndex(0)->attributes()->setDeviceName("Changed");
    EXPECT_EQ(*original->snapshotAtIndex(0)->attributes()->deviceName(), "Pocket");

    // Merging two snapshots into one leaves three, the receiver's first.
    auto receiver = RKSBackup::make();
    receiver->addSnapshot(snapshot(9, 0));
    auto partial = RKSBackupAttributes::make();
    partial->setSerialNumber("S1");
    receiver->setAttributes(partial);
    receiver->mergeFrom(original.get());
    ASSERT_EQ(receiver->snapshotsCount(), 3u);
    EXPECT_EQ(receiver->snapshotAtIndex(0)->snapshotID(), 9u);
    EXPECT_EQ(receiver->snapshotAtIndex(2)->snapshotID(), 2u);
    EXPECT_EQ(*receiver->attributes()->serialNumber(), "S1");      // merged, not replaced
    // The device class comes from the source because the receiver had none, so the sub-records
    // were combined field by field.
    EXPECT_EQ(*receiver->attributes()->deviceClass(), "VynPhone");
    EXPECT_EQ(receiver->quotaUsed(), 5000000000ULL);

    // copyTo replaces the list only when the source has snapshots, and hands sub-records over whole.
    auto target = RKSBackup::make();
    target->addSnapshot(snapshot(7, 0));
    // Uses a copy because the receiver above still holds partial.
    target->setAttributes(partial->copy());
    auto source = RKSBackup::make();
    source->setKeysLastModified(3);
    auto sourceAttributes = RKSBackupAttributes::make();
    sourceAttributes->setProductType("VynPhone9,1");
    source->setAttributes(sourceAttributes);
    source->copyTo(target.get());
    EXPECT_EQ(target->snapshotsCount(), 1u);
    // The serial number S1 is gone: unlike mergeFrom, copyTo puts the source's attributes in place
    // of the target's.
    EXPECT_FALSE(target->attributes()->hasSerialNumber());
    EXPECT_EQ(target->keysLastModified(), 3u);
    original->copyTo(target.get());
    // Two and not three: the source's list displaced snapshot 7 instead of being added after it.
    ASSERT_EQ(target->snapshotsCount(), 2u);
    EXPECT_EQ(target->snapshotAtIndex(0)->snapshotID(), 1u);
}
