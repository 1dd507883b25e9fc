/*
 * Feeds protocols of right and wrong shapes through initWithDictionary and checks both the mask
 * and the number of words kept. The count matters because a repeated word leaves the mask
 * unchanged, so the mask alone would not show a duplicate.
 */
#include "platform/frameworks/storeui/VUStorePageProtocol.h"

#include "platform/ui/UXScreen.h"

#include <gtest/gtest.h>

TEST(VUStorePageProtocol, APagesOrientationWordsBecomeTheMaskAndAnythingElseNamesNone) {
    // Wraps a list under the key a page uses; the entries are values rather than strings, so a
    // case can include a number such as 7.
    auto words = [](std::initializer_list<OBValue> list) { return OBValue(OBDictionary{{"allowed-orientations", OBValue(OBArray(list))}}); };
    const struct {
        const char* what;
        OBValue protocol;
        uint64_t mask;
        size_t count;
    } cases[] = {
        {"portrait", words({OBValue("portrait")}), UXInterfaceOrientationMaskPortrait, 1},
        {"all four", words({OBValue("portrait"), OBValue("portrait-upside-down"), OBValue("landscape-left"), OBValue("landscape-right")}),
         UXInterfaceOrientationMaskAll, 4},
        {"unknown words and repeats left out",
         words({OBValue("sideways"), OBValue(7), OBValue("landscape-left"), OBValue("landscape-left")}), UXInterfaceOrientationMaskLandscapeLeft, 1},
        {"no list", OBValue(OBDictionary{{"allowed-orientations", OBValue("portrait")}}), 0, 0},
        {"no dictionary", OBValue("portrait"), 0, 0},
        {"none", OBValue(), 0, 0},
    };
    for (const auto& c : cases) {
        Ref<VUStorePageProtocol> protocol = VUStorePageProtocol::initWithDictionary(c.protocol);
        EXPECT_EQ(protocol->interfaceOrientationMask(), c.mask) << c.what;
        EXPECT_EQ(protocol->allowedOrientations().size(), c.count) << c.what;
    }
    // The known word sits at index 1000, past the sixteen entries looked at, so the mask stays 0.
    OBArray many(1000, OBValue("junk"));
    many.push_back(OBValue("portrait"));
    EXPECT_EQ(VUStorePageProtocol::initWithDictionary(OBValue(OBDictionary{{"allowed-orientations", OBValue(many)}}))->interfaceOrientationMask(), 0u)
        << "a long list is looked at only so far";
}
