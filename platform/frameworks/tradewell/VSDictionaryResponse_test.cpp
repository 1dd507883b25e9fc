/*
 * Checks that a lookup gathers matches from both places in a reply and passes over junk elements.
 */
#include "platform/frameworks/tradewell/VSDictionaryResponse.h"

#include <gtest/gtest.h>

TEST(VSDictionaryResponse, FindsActionsOfAType) {
    OBValue reply(OBDictionary{{"action", OBDictionary{{"type", "CheckDownloadQueues"}}},
                               {"actions", OBArray{OBValue(OBDictionary{{"type", "Other"}}), OBValue("junk"),
                                                   OBValue(OBDictionary{{"type", "CheckDownloadQueues"}, {"n", 2}})}}});
    Ref<VSDictionaryResponse> response = VSDictionaryResponse::initWithDictionary(reply);
    OBArray checks = response->actionsWithActionType(VSResponseActionTypeCheckDownloadQueues);
    ASSERT_EQ(checks.size(), 2u);
    // The single action comes first, so index 1 is the listed one carrying "n".
    EXPECT_EQ(checks[1]["n"].longLongValue(), 2);
    // A reply that is a number still yields a usable, empty response.
    EXPECT_TRUE(VSDictionaryResponse::initWithDictionary(OBValue(3))->actionsWithActionType("Other").empty());
}
