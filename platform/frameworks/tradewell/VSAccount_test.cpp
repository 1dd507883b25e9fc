#include "platform/frameworks/tradewell/VSAccount.h"

#include <gtest/gtest.h>

TEST(VSAccount, IdentifiersAreNumbersOrTheirDigits) {
    const std::pair<OBValue, int64_t> cases[] = {{OBValue(42), 42}, {OBValue("42"), 42}, {OBValue("4x"), 0}, {OBValue(), 0}};
    for (const auto& [value, identifier] : cases) EXPECT_EQ(VSAccountGetUniqueIdentifierFromValue(value), identifier);
}
