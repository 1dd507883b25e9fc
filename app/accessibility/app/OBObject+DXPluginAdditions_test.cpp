#include "app/accessibility/app/OBObject+DXPluginAdditions.h"

#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

// Two 16-byte strings with one string hash. The standard library's string hash
// mixes each 8-byte block into the state as h = (h ^ f(block)) * m with an
// invertible f and an odd m, so flipping the top bit of f(block) in two
// consecutive blocks cancels out, whatever the seed.
constexpr uint64_t kMul = (uint64_t(0xc6a4a793) << 32) + 0x5bd1e995;
uint64_t shiftMix(uint64_t v) { return v ^ (v >> 47); }
uint64_t inverseOf(uint64_t m) {
    uint64_t x = m;  // Newton's iteration doubles the correct low bits each step
    for (int i = 0; i < 6; ++i) x *= 2 - m * x;
    return x;
}
uint64_t mixBlock(uint64_t k) { return shiftMix(k * kMul) * kMul; }
uint64_t unmixBlock(uint64_t d) { return shiftMix(d * inverseOf(kMul)) * inverseOf(kMul); }

std::string fromBlocks(uint64_t a, uint64_t b) {
    std::string s(16, '\0');
    std::memcpy(s.data(), &a, 8);
    std::memcpy(s.data() + 8, &b, 8);
    return s;
}

std::pair<std::string, std::string> collidingStrings() {
    uint64_t a, b;
    std::memcpy(&a, "pagebook", 8);
    std::memcpy(&b, "zoomable", 8);
    constexpr uint64_t top = uint64_t(1) << 63;
    return {fromBlocks(a, b), fromBlocks(unmixBlock(mixBlock(a) ^ top), unmixBlock(mixBlock(b) ^ top))};
}

}  // namespace

TEST(OBObject_DXPluginAdditions, EqualStringsShareOneSlotAndNoneRemoves) {
    Ref<OBObject> page = make<OBObject>();
    std::string key = "isPictureBook";
    _axSetAssociatedObject(page.get(), OBValue(true), OBValue(key));
    EXPECT_TRUE(_axAssociatedObjectForKey(page.get(), OBValue(std::string("isPictureBook"))).boolValue());
    key = "changed";
    EXPECT_TRUE(_axAssociatedObjectForKey(page.get(), OBValue(std::string("isPictureBook"))).boolValue());
    EXPECT_TRUE(_axAssociatedObjectForKey(page.get(), OBValue(std::string("other"))).isNull());
    EXPECT_TRUE(_axAssociatedObjectForKey(make<OBObject>().get(), OBValue(std::string("isPictureBook"))).isNull());

    _axSetAssociatedObject(page.get(), OBValue(), OBValue(std::string("isPictureBook")));
    EXPECT_TRUE(_axAssociatedObjectForKey(page.get(), OBValue(std::string("isPictureBook"))).isNull());
}

TEST(OBObject_DXPluginAdditions, ValuesAreRetainedAndReachedByName) {
    Ref<OBObject> holder = make<OBObject>();
    Weak<OBObject> weak;
    {
        Ref<OBObject> value = make<OBObject>();
        weak = value;
        obSend<void>(holder.get(), obSel("_axSetAssociatedObject:forKey:"), OBValue(value), OBValue("zoom"));
    }
    ASSERT_TRUE(weak.lock());
    EXPECT_EQ(obSend<OBValue>(holder.get(), obSel("_axAssociatedObjectForKey:"), OBValue("zoom")).object(), weak.lock());
}

TEST(OBObject_DXPluginAdditions, KeysWhoseHashesCollideKeepTheirOwnValues) {
    const auto [first, second] = collidingStrings();
    ASSERT_NE(first, second);
    ASSERT_EQ(std::hash<std::string>{}(first), std::hash<std::string>{}(second));
    ASSERT_EQ(OBValue(first).hash(), OBValue(second).hash());

    Ref<OBObject> page = make<OBObject>();
    _axSetAssociatedObject(page.get(), OBValue("picture book"), OBValue(first));
    EXPECT_TRUE(_axAssociatedObjectForKey(page.get(), OBValue(second)).isNull());
    _axSetAssociatedObject(page.get(), OBValue("text page"), OBValue(second));
    EXPECT_EQ(_axAssociatedObjectForKey(page.get(), OBValue(first)).string(), "picture book");
    EXPECT_EQ(_axAssociatedObjectForKey(page.get(), OBValue(second)).string(), "text page");
    _axSetAssociatedObject(page.get(), OBValue(), OBValue(first));
    EXPECT_EQ(_axAssociatedObjectForKey(page.get(), OBValue(second)).string(), "text page");
}
