#include "platform/frameworks/tradewell/VSVFamilyContentDeletionEvent.h"

#include <gtest/gtest.h>

namespace {

OBValue pair(OBValue downloader, OBValue purchaser) { return OBArray{std::move(downloader), std::move(purchaser)}; }

OBValue payloadPair(int64_t downloader, int64_t purchaser) {
    return OBDictionary{{std::string(VSVFamilyContentDeletionDownloaderKey), downloader},
                        {std::string(VSVFamilyContentDeletionPurchaserKey), purchaser}};
}

}  // namespace

TEST(VSVFamilyContentDeletionEvent, ThePayloadHoldsEachValidPairOnceAndIsNoneWithoutOne) {
    struct Case {
        const char* what;
        OBValue accountPairs;
        OBValue payload;
    };
    const Case cases[] = {
        {"numbers and digits", OBArray{pair(int64_t(11), "22"), pair("33", int64_t(44))},
         OBDictionary{{std::string(VSVFamilyContentDeletionAccountPairsKey), OBArray{payloadPair(11, 22), payloadPair(33, 44)}}}},
        {"a repeat", OBArray{pair(int64_t(11), int64_t(22)), pair("11", "22")},
         OBDictionary{{std::string(VSVFamilyContentDeletionAccountPairsKey), OBArray{payloadPair(11, 22)}}}},
        {"malformed pairs beside a good one",
         OBArray{OBArray{int64_t(1)}, pair("x", int64_t(2)), pair(int64_t(0), int64_t(2)), pair(int64_t(-4), int64_t(2)),
                 OBValue("3,4"), OBArray{int64_t(1), int64_t(2), int64_t(3)}, pair(int64_t(5), int64_t(6))},
         OBDictionary{{std::string(VSVFamilyContentDeletionAccountPairsKey), OBArray{payloadPair(5, 6)}}}},
        {"only malformed pairs", OBArray{pair("x", "y")}, OBValue()},
        {"no list", OBValue(OBDictionary{{"1", "2"}}), OBValue()},
        {"an empty list", OBValue(OBArray{}), OBValue()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VSVFamilyContentDeletionEvent::initWithAccountPairs(c.accountPairs)->copyPayload(), c.payload) << c.what;
}

TEST(VSVFamilyContentDeletionEvent, PairsPastTheBoundAreDropped) {
    OBArray many;
    for (int64_t n = 1; n <= int64_t(VSVFamilyContentDeletionEvent::MaximumAccountPairs) + 10; ++n) many.push_back(pair(n, n + 1));
    auto event = VSVFamilyContentDeletionEvent::initWithAccountPairs(OBValue(many));
    ASSERT_EQ(event->accountPairs().size(), VSVFamilyContentDeletionEvent::MaximumAccountPairs);
    EXPECT_EQ(event->accountPairs().back().first, int64_t(VSVFamilyContentDeletionEvent::MaximumAccountPairs));
}
