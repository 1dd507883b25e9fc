/*
 * Checks the decoder against bytes written by the encoder and against hand-made bad input, then
 * the encoder's own limits and buffering. Round trips show that the two sides agree, while
 * comparisons with literal bytes pin the layout itself, which the same mistake on both sides would
 * otherwise hide. raisedCode turns raised errors into numbers, and OBAssertionCapture gathers the
 * reports that do not throw. Two small streams show when the encoder writes and what happens when
 * a write fails.
 */
#include "arkivo/files/RKDecoder.h"

#include "arkivo/files/RKEncoder.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBError.h"
#include "platform/core/OBException.h"
#include "platform/frameworks/rekeep/RKException.h"

#include <gtest/gtest.h>

namespace {

OBData bytes(std::initializer_list<uint8_t> list) { return OBData(std::vector<uint8_t>(list)); }

// Runs the read and answers the code of the RKException it raises, 0 when none.
template <class F>
int64_t raisedCode(F read, std::string* message = nullptr) {
    // Only RKException is caught: an exception of another type passes through and fails the test.
    // The message is left alone when nothing is raised, so a string used for several calls keeps
    // its last text.
    try {
        read();
    } catch (const RKException& e) {
        if (message) *message = e.error()->localizedDescription();
        return e.error()->code();
    }
    return 0;
}

// Counts the stream writes of an encoder.
class TCountingStream : public RKOutputStream {
public:
    // The count lives with the test, since the encoder takes ownership of the stream and the test
    // can no longer reach it.
    explicit TCountingStream(int* writes) : _writes(writes) {}
    int64_t write(const uint8_t*, size_t length, Ref<OBError>*) override {
        ++*_writes;
        return int64_t(length);
    }
    void close() override {}
    int* _writes;
};

// Takes one byte a write, then fails.
class TFailingStream : public RKOutputStream {
public:
    int64_t write(const uint8_t*, size_t, Ref<OBError>* outError) override {
        // The first call reports one byte taken, so flush must come back for the rest and meets
        // the error on its second call.
        if (_taken++ < 1) return 1;
        obSetError(outError, OBError::posix(EIO));
        return -1;
    }
    void close() override {}
    int _taken = 0;
};

}  // namespace

TEST(RKDecoder, ValuesRoundTripBigEndian) {
    auto e = RKEncoder::encoderToMemory();
    e->encodeInt8(-1);
    e->encodeInt16(-2);
    e->encodeInt32(0x01020304);
    e->encodeInt64(-5);
    e->encodeVersion(5.0);
    e->encodeVersion(2.4);
    e->encodeString(std::string());
    e->encodeString(std::nullopt);
    e->encodeString(std::string("héllo"));
    e->encodeData(OBData::fromString("ab"));
    e->encodeData(std::nullopt);
    e->encodeDate(OBDate::withTimeIntervalSinceReferenceDate(100.9));
    // Truncates to -1, the same four bytes as the marker for no date, which is why it reads back
    // as none below.
    e->encodeDate(OBDate::withTimeIntervalSinceReferenceDate(-1));
    e->encodeDate(OBDate::withTimeIntervalSinceReferenceDate(0));
    e->encodeDate(std::nullopt);
    OBData out = e->data();
    // The integers take 1 + 2 + 4 bytes here. The 64-bit value fills offsets 7 to 14, so the two
    // versions start at 15 and the strings at 19.
    EXPECT_EQ(out.subdata(0, 7), bytes({0xFF, 0xFF, 0xFE, 0x01, 0x02, 0x03, 0x04}));
    EXPECT_EQ(out.subdata(15, 4), bytes({0x05, 0x00, 0x02, 0x04}));
    // An empty string is a zero length and an absent one is -1, so the two stay distinct.
    EXPECT_EQ(out.subdata(19, 4), bytes({0x00, 0x00, 0xFF, 0xFF}));

    auto d = RKDecoder::decoderWithData(out);
    EXPECT_EQ(d->decodeInt8(), -1);
    EXPECT_EQ(d->decodeInt16(), -2);
    EXPECT_EQ(d->decodeInt32(), 0x01020304);
    EXPECT_EQ(d->decodeInt64(), -5);
    EXPECT_DOUBLE_EQ(d->decodeVersion(), 5.0);
    EXPECT_DOUBLE_EQ(d->decodeVersion(), 2.4);
    EXPECT_EQ(d->decodeString(), std::string());
    EXPECT_EQ(d->decodeString(), std::nullopt);
    EXPECT_EQ(d->decodeString(), std::string("héllo"));
    EXPECT_EQ(d->decodeData(), OBData::fromString("ab"));
    EXPECT_EQ(d->decodeData(), std::nullopt);
    EXPECT_EQ(d->decodeDate(), OBDate::withTimeIntervalSinceReferenceDate(100));
    EXPECT_EQ(d->decodeDate(), std::nullopt) << "a second before 2001 reads as none";
    EXPECT_EQ(d->decodeDate(), OBDate::withTimeIntervalSinceReferenceDate(0));
    EXPECT_EQ(d->decodeDate(), std::nullopt);
    // Holds only if each read took exactly the bytes that its write produced.
    EXPECT_TRUE(d->isDone());
}

TEST(RKDecoder, BadInputRaisesWithTheCodeAndMessage) {
    struct Case { const char* name; OBData data; int64_t code; const char* message; };
    const Case cases[] = {
        {"major 0", bytes({0x00, 0x05}), 11, "Invalid major version: 0"},
        {"major negative", bytes({0x80, 0x05}), 11, "Invalid major version: -128"},
        {"minor 10", bytes({0x05, 0x0A}), 11, "Invalid minor version: 10"},
        {"truncated", bytes({0x05}), 12, "Bytes out of range: bytes=1, offset=1, length=1"},
    };
    for (const Case& c : cases) {
        // A new decoder for each case, so the offsets in the messages count from 0. In the
        // truncated case the major byte is read first, hence offset=1 there.
        auto d = RKDecoder::decoderWithData(c.data);
        std::string message;
        EXPECT_EQ(raisedCode([&] { d->decodeVersion(); }, &message), c.code) << c.name;
        EXPECT_EQ(message, c.message) << c.name;
    }

    auto d = RKDecoder::decoderWithData(bytes({1, 2, 3}));
    std::string message;
    EXPECT_EQ(raisedCode([&] { d->decodeInt32(); }, &message), 12);
    EXPECT_EQ(message, "Bytes out of range: bytes=4, offset=0, length=3");
    // The failed four-byte read took nothing, not even the three bytes that were there.
    EXPECT_EQ(d->offset(), 0u);
    EXPECT_EQ(raisedCode([&] { d->setOffset(3); }), 0);
    EXPECT_TRUE(d->isDone());
    EXPECT_EQ(raisedCode([&] { d->setOffset(4); }, &message), 12);
    EXPECT_EQ(message, "Offset out of range: offset=4, length=3");

    // A length with its top bit set is none and consumes nothing more; a length past the end raises.
    auto absent = RKDecoder::decoderWithData(bytes({0x80, 0x00, 0x41}));
    EXPECT_EQ(absent->decodeString(), std::nullopt);
    EXPECT_EQ(absent->offset(), 2u);
    // The length says 5 and one byte is left. The two length bytes stay consumed, so the offset is
    // 2 and not 0.
    auto cut = RKDecoder::decoderWithData(bytes({0x00, 0x05, 0x41}));
    EXPECT_EQ(raisedCode([&] { cut->decodeData(); }), 12);
    EXPECT_EQ(cut->offset(), 2u);
    // 0xC3 opens a two-byte sequence, but 0x28 cannot continue one, so the text is not UTF-8.
    auto notText = RKDecoder::decoderWithData(bytes({0x00, 0x02, 0xC3, 0x28}));
    EXPECT_EQ(notText->decodeString(), std::nullopt);
    EXPECT_TRUE(notText->isDone());

    d->close();
    // Offset 0 is still allowed because it equals the emptied length, so the code comes from
    // decodeInt8.
    EXPECT_EQ(raisedCode([&] { d->setOffset(0); d->decodeInt8(); }), 12);
}

TEST(RKDecoder, MarkAndReset) {
    auto d = RKDecoder::decoderWithData(bytes({0, 7, 0, 8}));
    d->mark();
    EXPECT_EQ(d->decodeInt16(), 7);
    d->reset();
    EXPECT_EQ(d->decodeInt16(), 7);
    OBAssertionCapture capture;
    // The first reset used up the mark. This one only reports and leaves the offset at 2, so the
    // next read gives 8 and not 7.
    d->reset();
    EXPECT_TRUE(capture.contains("Mark not set"));
    EXPECT_EQ(d->decodeInt16(), 8);
}

TEST(RKEncoder, LimitsAndBuffering) {
    auto e = RKEncoder::encoderToMemory();
    // 32767 is the greatest length that fits in a signed 16-bit field; one more byte is refused.
    EXPECT_NO_THROW(e->encodeData(OBData(std::vector<uint8_t>(32767))));
    uint64_t before = e->offset();
    try {
        e->encodeData(OBData(std::vector<uint8_t>(32768)));
        ADD_FAILURE() << "no exception";
    } catch (const OBException& x) {
        EXPECT_EQ(x.name(), OBInvalidArgumentException);
        EXPECT_EQ(x.reason(), "Data too long to encode: 32768");
    }
    std::string twoByteChars;
    // 16384 characters of two bytes make 32768 bytes: the limit counts bytes, not characters.
    for (int i = 0; i < 16384; ++i) twoByteChars += "é";
    EXPECT_THROW(e->encodeString(twoByteChars), OBException);
    EXPECT_EQ(e->offset(), before) << "nothing written for refused values";

    int writes = 0;
    auto counted = RKEncoder::encoderWithOutputStream(std::make_unique<TCountingStream>(&writes));
    std::vector<uint8_t> big(20000);
    counted->encodeBytes_length(big.data(), big.size());
    // A block that fills the buffer is passed on at once, in one write and not in pieces.
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(counted->offset(), 20000u);
    counted->encodeInt8(1);
    EXPECT_EQ(writes, 1) << "small values wait in the buffer";
    counted->flush();
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(counted->offset(), 20001u);

    OBAssertionCapture capture;
    e->encodeVersion(0.5);
    e->encodeVersion(1.25);
    // One report each: 0.5 has major 0, and 1.25 has no single-digit minor, since it rounds to
    // 1.3.
    EXPECT_EQ(capture.reports().size(), 2u);

    auto failing = RKEncoder::encoderWithOutputStream(std::make_unique<TFailingStream>());
    failing->encodeInt32(7);
    EXPECT_EQ(raisedCode([&] { failing->flush(); }), 100);
}
