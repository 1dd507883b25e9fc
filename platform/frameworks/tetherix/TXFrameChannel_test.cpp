/*
 * Exercises the framing without a socket: bytes are fed in by hand and frames taken out with next.
 * The tests cover split input, damaged input that must stop the stream for good, and the limits on
 * encoded length and expanded size.
 */
#include "platform/frameworks/tetherix/TXFrameChannel.h"

#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBTestValues.h"

#include <gtest/gtest.h>

namespace {

// Writes the header by hand because encode accepts only dictionaries, and the damaged cases need
// other bodies. The five bytes of "hello" become 00 00 00 05 and then the text.
std::vector<uint8_t> framed(const std::vector<uint8_t>& body) {
    uint32_t n = uint32_t(body.size());
    std::vector<uint8_t> out;
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(n >> shift));
    for (uint8_t b : body) out.push_back(b);
    return out;
}

// The result is dereferenced unchecked, so value must be one that a binary property list can hold.
std::vector<uint8_t> plist(const OBValue& value) {
    OBData d = *OBPropertyListSerialization::dataWithPropertyList_format_options_error(
        value, OBPropertyListBinaryFormat_v1_0, 0, nullptr);
    return d.vector();
}

}  // namespace

TEST(TXFrameChannel, FramesArriveWholeHoweverTheBytesAreSplit) {
    OBDictionary a{{"TXKind", OBValue("Message")}, {"TXMessage", OBValue(OBDictionary{{"MessageName", OBValue("Hello")}})}};
    OBDictionary b{{"TXKind", OBValue("Disconnect")}};
    std::vector<uint8_t> stream = TXFrameChannel::encode(a, nullptr).vector();
    std::vector<uint8_t> second = TXFrameChannel::encode(b, nullptr).vector();
    stream.insert(stream.end(), second.begin(), second.end());

    // A descriptor of -1 will do, as feed and next never touch it.
    auto channel = TXFrameChannel::make(-1);
    std::vector<OBDictionary> got;
    for (uint8_t byte : stream) {  // one byte at a time: the worst split there is
        channel->feed(&byte, 1);
        OBDictionary frame;
        while (channel->next(&frame, nullptr) == TXFrameChannel::Result::Frame) got.push_back(frame);
    }
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], a);
    EXPECT_EQ(got[1], b);
}

TEST(TXFrameChannel, DamagedFramesAreMalformedAndStopTheStream) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // The first two cases are bare headers. 0x7fffffff is 2147483647, far over the limit of
    // 67108864, and must fail at once instead of waiting for a body.
    const Case cases[] = {
        {"zero length", {0, 0, 0, 0}},
        {"longer than allowed", {0x7f, 0xff, 0xff, 0xff}},
        {"not a property list", framed({'h', 'e', 'l', 'l', 'o'})},
        {"not a dictionary", framed(plist(OBValue::array({OBValue("TXKind")})))},
        {"no kind", framed(plist(OBValue(OBDictionary{{"Other", OBValue(1)}})))},
        {"kind not a string", framed(plist(OBValue(OBDictionary{{"TXKind", OBValue(7)}})))},
        // A couple of hundred bytes whose objects share one another forty levels deep.
        {"a value that expands past the bound",
         framed(plist(OBValue(OBDictionary{{"TXKind", OBValue("Connect")}, {"TXLinkVersion", obSharedTreeForTesting(40)}})))},
    };
    std::vector<uint8_t> good = TXFrameChannel::encode(OBDictionary{{"TXKind", OBValue("Message")}}, nullptr).vector();
    for (const Case& c : cases) {
        // Each case needs a new channel, since a broken one stays broken.
        auto channel = TXFrameChannel::make(-1);
        channel->feed(c.bytes.data(), c.bytes.size());
        std::string error;
        OBDictionary frame;
        EXPECT_EQ(channel->next(&frame, &error), TXFrameChannel::Result::Malformed) << c.name;
        EXPECT_NE(error.find("Malformed frame"), std::string::npos) << c.name;
        // Nothing after a damaged frame is trusted.
        channel->feed(good.data(), good.size());
        // The added frame is valid by itself, so only the remembered breakage can make this
        // Malformed.
        EXPECT_EQ(channel->next(&frame, nullptr), TXFrameChannel::Result::Malformed) << c.name;
    }
}

TEST(TXFrameChannel, AFrameTooLongToSendIsRefused) {
    // The data alone is one byte over the limit, so the body is too long whatever the property
    // list adds around it.
    OBDictionary huge{{"TXKind", OBValue("Message")},
                      {"Data", OBValue(OBData(std::vector<uint8_t>(TXFrameChannel::MaximumFrameLength + 1)))}};
    std::string error;
    EXPECT_TRUE(TXFrameChannel::encode(huge, &error).empty());
    EXPECT_NE(error.find("too long"), std::string::npos);
}

TEST(TXFrameChannel, AFrameMayExpandToItsBoundAndNoFurther) {
    // 22 levels of sharing, 2^23 - 1 elements held apart (some 200 MB), are within the bound; 23 are past it.
    OBDictionary shared{{"TXKind", OBValue("Message")}, {"TXMessage", obSharedTreeForTesting(22)}};
    OBData bytes = TXFrameChannel::encode(shared, nullptr);
    ASSERT_LT(bytes.length(), 200u);
    auto channel = TXFrameChannel::make(-1);
    channel->feed(bytes.bytes(), bytes.length());
    OBDictionary frame;
    ASSERT_EQ(channel->next(&frame, nullptr), TXFrameChannel::Result::Frame);
    EXPECT_EQ(frame["TXMessage"].expandedSize(UINT64_MAX), ((uint64_t(1) << 23) - 1) * OBValueExpandedElementSize);

    OBData past = TXFrameChannel::encode(OBDictionary{{"TXKind", OBValue("Message")}, {"TXMessage", obSharedTreeForTesting(23)}}, nullptr);
    channel = TXFrameChannel::make(-1);
    channel->feed(past.bytes(), past.length());
    std::string error;
    EXPECT_EQ(channel->next(&frame, &error), TXFrameChannel::Result::Malformed);
    // The number is 4 * 67108864, so changing MaximumFrameLength or its factor means changing this
    // text.
    EXPECT_EQ(error, "Malformed frame: its value expands past 268435456 bytes");
}
