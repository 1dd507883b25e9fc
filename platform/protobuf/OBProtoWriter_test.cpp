/*
 * Checks the writer twice over: the exact bytes in hexadecimal, and what protoc makes of those
 * bytes without a schema. Each case runs a lambda on a fresh writer, then compares both forms. The
 * second comparison guards against a mistake shared by the writer and the expected hexadecimal
 * text.
 */
#include "OBProtoWriter.h"

#include "platform/core/OBRuntime.h"
#include "platform/protobuf/OBProtoRecord.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// What libprotobuf's own tool makes of the bytes.
std::string decodeRaw(const OBData& bytes, const std::string& folder) {
    // Each case overwrites the same file inside the test's temporary folder.
    std::string path = folder + "/raw.bin";
    EXPECT_TRUE(bytes.writeToFile_atomically(path, false));
    return OBTestProcess::run({"/bin/sh", "-c", std::string(VYN_PROTOC) + " --decode_raw < " + path}).output;
}

// A sub-message: field 1 a uint32, field 2 a string.
class TInner : public OBProtoRecord {
public:
    static Ref<TInner> make() { return adopt(new TInner()); }
    uint32_t count = 0;
    std::string name;
    static void registerOnce() {
        static bool done = [] {
            // The record's writeTo() goes by selector, so TInner has to be registered before the
            // sub-message case runs. The static initialiser makes repeated calls register it once.
            OBRegistry::shared().def<TInner, OBProtoRecord>("TInner").dispatched("writeTo:", &TInner::impl_writeTo);
            return true;
        }();
        (void)done;
    }

private:
    void impl_writeTo(OBProtoWriter* writer) {
        writer->writeUint32(count, 1);
        writer->writeString(name, 2);
    }
};

}  // namespace

TEST(OBProtoWriter, AgreesWithProtocDecodeRaw) {
    OBTemporaryDeviceRoot root;
    TInner::registerOnce();
    // Bytes of FF are not valid UTF-8, so protoc prints them as octal escapes, \377 for each.
    const OBData salt = OBData::fromString(std::string(16, '\xFF'));
    struct Case {
        const char* what;
        std::function<void(OBProtoWriter*)> write;
        std::string bytesHex;
        std::string decoded;
    };
    // Without a schema protoc knows only wire types: a double shows as its raw 64 bits, and a
    // negative integer as unsigned, so -2 reads 2^64 - 2. In the bytes, 150 becomes 96 01: the low
    // seven bits (22) with the continuation bit set, then 1 for the remaining 128.
    const Case cases[] = {
        {"double", [](OBProtoWriter* w) { w->writeDouble(1.5, 1); }, "09000000000000f83f", "1: 0x3ff8000000000000\n"},
        {"int32", [](OBProtoWriter* w) { w->writeInt32(150, 9); }, "489601", "9: 150\n"},
        {"negative int32 takes ten bytes", [](OBProtoWriter* w) { w->writeInt32(-1, 9); }, "48ffffffffffffffffff01",
         "9: 18446744073709551615\n"},
        {"uint32", [](OBProtoWriter* w) { w->writeUint32(4294967295u, 2); }, "10ffffffff0f", "2: 4294967295\n"},
        {"uint64", [](OBProtoWriter* w) { w->writeUint64(1ull << 40, 3); }, "18808080808020", "3: 1099511627776\n"},
        {"int64", [](OBProtoWriter* w) { w->writeInt64(-2, 4); }, "20feffffffffffffffff01", "4: 18446744073709551614\n"},
        {"string", [](OBProtoWriter* w) { w->writeString("salt", 10); }, "520473616c74", "10: \"salt\"\n"},
        {"16-byte bytes", [&](OBProtoWriter* w) { w->writeData(salt, 1); },
         "0a10ffffffffffffffffffffffffffffffff",
         "1: \"\\377\\377\\377\\377\\377\\377\\377\\377\\377\\377\\377\\377\\377\\377\\377\\377\"\n"},
        {"sub-message", [](OBProtoWriter* w) {
             // The inner record takes nine bytes: 08 07 for the count, 12 05 and five letters for
             // the name. The outer key is 6 * 8 + 2 = 50, or 32 hex, followed by the length 09.
             auto inner = TInner::make();
             inner->count = 7;
             inner->name = "wrist";
             w->writeSubmessage(inner.get(), 6);
         }, "3209080712057772697374", "6 {\n  1: 7\n  2: \"wrist\"\n}\n"},
        {"fields in order", [](OBProtoWriter* w) {
             // Zeros and an empty string must still appear: eight zero bytes for the double, one
             // for the integer and a length of 0 for the string.
             w->writeDouble(0, 2);
             w->writeInt32(0, 9);
             w->writeString("", 10);
         }, "110000000000000000480052" "00", "2: 0x0000000000000000\n9: 0\n10: \"\"\n"},
    };
    for (const auto& c : cases) {
        auto writer = OBProtoWriter::make();
        c.write(writer.get());
        OBData bytes = writer->data();
        EXPECT_EQ(bytes.hexadecimalString(), c.bytesHex) << c.what;
        EXPECT_EQ(decodeRaw(bytes, root.path()), c.decoded) << c.what;
    }
}

TEST(OBProtoWriter, EmptyRecordWritesNothing) {
    // The base record's writeTo: adds nothing, so the whole path through data() must end in zero
    // bytes.
    EXPECT_EQ(OBProtoRecord::make()->data().length(), 0u);
}
