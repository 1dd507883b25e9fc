/*
 * Tests the reader against bytes made by protoc and against bytes written by hand. TSample is a
 * record whose read loop handles fields 1 to 7 and skips the others, so it exercises the
 * primitives, marks and skipping together. The tests of broken input expect no record at all,
 * while the last ones call the reader directly to see its values and error flag.
 */
#include "OBProtoReader.h"

#include "platform/core/OBRuntime.h"
#include "platform/protobuf/OBProtoRecord.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Fields 8 to 11 are the ones TSample does not know. Between them they make the reader skip a
// fixed32, a fixed64, a length-delimited value and a group.
const char* const Schema = R"(syntax = "proto2";
package vyn.test;
message Inner { optional uint32 count = 1; optional string name = 2; }
message Sample {
  optional double latitude = 1;
  optional int32 code = 2;
  optional uint64 big = 3;
  optional string text = 4;
  optional bytes blob = 5;
  optional Inner inner = 6;
  optional int64 offset = 7;
  optional fixed32 stray32 = 8;
  optional fixed64 stray64 = 9;
  optional Inner straymessage = 10;
  repeated group Straygroup = 11 { optional uint32 deep = 1; }
}
)";

// Reads what the schema's Sample holds, skipping the stray fields as unknown.
class TSample : public OBProtoRecord {
public:
    static Ref<TSample> make() { return adopt(new TSample()); }
    double latitude = 0;
    int32_t code = 0;
    uint64_t big = 0;
    std::string text;
    OBData blob;
    uint32_t innerCount = 0;
    std::string innerName;
    int64_t offset = 0;

    static void registerOnce() {
        // A local static is initialised once, so the registration runs on the first call and later
        // calls do nothing.
        static bool done = [] {
            OBRegistry::shared().def<TSample, OBProtoRecord>("TSample").dispatched("readFrom:", &TSample::impl_readFrom);
            return true;
        }();
        (void)done;
    }

private:
    bool readInner(OBProtoReader* reader) {
        OBProtoReaderMark mark;
        // No limit was pushed when this fails, so returning without recall is right.
        if (!reader->mark(&mark)) return false;
        while (reader->hasMoreData() && !reader->hasError()) {
            uint64_t key = reader->readKey();
            // A key that failed reads as 0 and falls to the default case below. The error stays
            // set, so the loop's test ends the read.
            if (OBProtoReader::wireTypeOfKey(key) == OBProtoWireTypeEndGroup) break;
            switch (OBProtoReader::fieldNumberOfKey(key)) {
            case 1: innerCount = reader->readVarint32(); break;
            case 2: innerName = reader->readString(); break;
            default: reader->skipValueForKey(key);
            }
        }
        // Runs after an error as well, so that each mark which succeeded is matched by one recall.
        reader->recall(mark);
        return !reader->hasError();
    }
    bool impl_readFrom(OBProtoReader* reader) {
        while (reader->hasMoreData() && !reader->hasError()) {
            uint64_t key = reader->readKey();
            if (reader->hasError() || OBProtoReader::wireTypeOfKey(key) == OBProtoWireTypeEndGroup) break;
            switch (OBProtoReader::fieldNumberOfKey(key)) {
            case 1: latitude = reader->readDouble(); break;
            // A negative int32 travels as a sign-extended ten-byte varint; its low 32 bits are the
            // value.
            case 2: code = int32_t(reader->readVarint32()); break;
            case 3: big = reader->readVarint64(); break;
            case 4: text = reader->readString(); break;
            case 5: blob = reader->readData(); break;
            case 6: if (!readInner(reader)) return false; break;
            // An int64 is plain two's complement on the wire, not zigzag, so a cast is enough.
            case 7: offset = int64_t(reader->readVarint64()); break;
            default: if (!reader->skipValueForKey(key)) return false;
            }
        }
        return !reader->hasError();
    }
};

OBData encodeWithProtoc(const std::string& folder, const std::string& text) {
    // Each temporary stream closes at the end of its statement, so both files are complete before
    // protoc reads them.
    std::ofstream(folder + "/sample.proto") << Schema;
    std::ofstream(folder + "/sample.txt") << text;
    std::string command = "cd " + folder + " && " + VYN_PROTOC +
                          " --encode=vyn.test.Sample sample.proto < sample.txt > sample.bin";
    EXPECT_EQ(OBTestProcess::run({"/bin/sh", "-c", command}).status, 0);
    // A missing output file gives empty data, so the caller's checks on the fields fail in place
    // of a crash here.
    return OBData::dataWithContentsOfFile(folder + "/sample.bin").value_or(OBData());
}

Ref<TSample> readSample(const OBData& bytes) {
    // The class has to be registered before the factory runs, since its read method is reached
    // through the registry.
    TSample::registerOnce();
    return OBProtoRecord::makeWithData<TSample>(bytes);
}

// Adjacent literals are joined by the compiler, which lets the tests group the digits by field.
OBData hex(std::string_view text) { return OBData::fromHexadecimalString(text).value(); }

}  // namespace

TEST(OBProtoReader, ReadsWhatProtocEncodes) {
    OBTemporaryDeviceRoot root;
    OBData bytes = encodeWithProtoc(root.path(), R"(
        stray32: 5
        latitude: -33.5
        code: -1
        big: 18446744073709551615
        text: "Grüße"
        blob: "\000\001\377"
        straymessage { count: 3 name: "skip me" }
        Straygroup { deep: 1 }
        inner { count: 42 name: "wrist" }
        offset: -9000000000
        stray64: 11
    )");
    Ref<TSample> sample = readSample(bytes);
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->latitude, -33.5);
    EXPECT_EQ(sample->code, -1);
    EXPECT_EQ(sample->big, UINT64_MAX);
    // Text outside ASCII shows that the length counts bytes: "Grüße" has five letters and seven
    // bytes.
    EXPECT_EQ(sample->text, "Grüße");
    // The blob contains a zero byte and 0xFF, so a read that stopped at a zero or treated the
    // bytes as text would show.
    EXPECT_EQ(sample->blob.hexadecimalString(), "0001ff");
    EXPECT_EQ(sample->innerCount, 42u);
    EXPECT_EQ(sample->innerName, "wrist");
    EXPECT_EQ(sample->offset, -9000000000);
}

TEST(OBProtoReader, SubMessageReadStopsAtItsMark) {
    // Field 6 holds {1: 5}, an end-group key and {1: 9}, which its read leaves; field 2 after it belongs to the outer record.
    Ref<TSample> sample = readSample(hex("3205" "0805" "0c" "0809" "1007"));
    ASSERT_TRUE(sample);
    // A result of 9 would mean that the inner loop had read on past the end-group key.
    EXPECT_EQ(sample->innerCount, 5u);
    EXPECT_EQ(sample->code, 7);
}

TEST(OBProtoReader, HostileInputFailsWithTheErrorSet) {
    std::string deepGroups;
    // 11 * 8 + 3 is 0x5b, and the matching end key is 0x5c. The groups are all closed properly, so
    // their depth is the one thing wrong with them; 200 is past protobuf's default limit of 100.
    for (int i = 0; i < 200; ++i) deepGroups += "5b";  // field 11, start group
    for (int i = 0; i < 200; ++i) deepGroups += "5c";
    struct Case {
        const char* what;
        std::string hex;
    };
    // Each entry breaks one rule. In "length past the end" the five bytes after 22 spell
    // 0xFFFFFFFF with one byte left to read; in the sub-message case the length says 10 and two
    // bytes follow. In "group closed by another field" 0x64 ends field 12 while field 11 is open.
    const Case cases[] = {
        {"cut varint", "10ff"},
        {"over-long key", "ffffffffffffffffffff01"},
        {"cut double", "0900000000"},
        {"length past the end", "22ffffffff0f41"},
        {"length of a sub-message past the end", "320a0805"},
        {"wire type 6", "5e00"},
        {"wire type 7", "5f00"},
        {"unclosed group", "5b0801"},
        {"group closed by another field", "5b0801" "64"},
        {"groups nested past the limit", deepGroups},
    };
    for (const auto& c : cases) {
        // A record whose read fails comes back as null from the factory.
        EXPECT_FALSE(readSample(hex(c.hex))) << c.what;
    }
}

TEST(OBProtoReader, PrimitivesAnswerZeroOnceTheErrorIsSet) {
    // The first ten bytes all have the continuation bit set, so the varint has not ended where it
    // must. The data is a named variable because the reader only borrows it and a temporary would
    // be gone before the first read.
    OBData over = hex("ffffffffffffffffffff01");
    auto reader = OBProtoReader::makeWithData(over);
    EXPECT_EQ(reader->readKey(), 0u);
    EXPECT_TRUE(reader->hasError());

    // Five bytes where a double needs eight.
    OBData cut = hex("0102030405");
    reader = OBProtoReader::makeWithData(cut);
    EXPECT_EQ(reader->readDouble(), 0);
    EXPECT_TRUE(reader->hasError());

    OBData ten = hex("ffffffffffffffffff01");  // ten bytes: -1 as an int32 varint
    reader = OBProtoReader::makeWithData(ten);
    // The upper bits are dropped without an error, leaving 0xFFFFFFFF, which is -1 as an int32.
    EXPECT_EQ(int32_t(reader->readVarint32()), -1);
    EXPECT_FALSE(reader->hasError());
    // All ten bytes were consumed, not just the five that a 32-bit value needs.
    EXPECT_FALSE(reader->hasMoreData());
}

TEST(OBProtoReader, EmptyBytesReadAsARecordWithoutFields) {
    EXPECT_TRUE(OBProtoRecord::makeWithData<OBProtoRecord>(OBData()));
    // Field 1 is a varint, field 2 holds two bytes and 0x19 is field 3 as a fixed64. The plain
    // record succeeds on them although it is given no fields of its own.
    EXPECT_TRUE(OBProtoRecord::makeWithData<OBProtoRecord>(hex("0801" "1202ffff" "190000000000000000")));
}
