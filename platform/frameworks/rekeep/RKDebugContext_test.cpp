#include "platform/frameworks/rekeep/RKDebugContext.h"

#include "platform/core/OBDate.h"

#include <gtest/gtest.h>

TEST(RKDebugContext, KeepsNamedValuesAndRunsHooksByName) {
    auto context = RKDebugContext::make();
    EXPECT_EQ(context->integerForName("Count"), 0);
    context->setInteger_forName(7, "Count");
    context->setBool_forName(true, "IsFinalRetry");
    context->setValue_forName(OBValue("HomeDomain"), "DomainName");
    context->setFlag("CopiedSQLiteFile");
    EXPECT_EQ(context->integerForName("Count"), 7);
    EXPECT_TRUE(context->boolForName("IsFinalRetry"));
    EXPECT_EQ(context->valueForName("DomainName").string(), "HomeDomain");
    EXPECT_TRUE(context->isFlagSet("CopiedSQLiteFile"));
    EXPECT_FALSE(context->isFlagSet("Other"));
    int runs = 0;
    context->performSelectorForName_withObject("Scanning", OBValue());
    context->setHook_forName([&](const OBValue& v) { runs += int(v.longLongValue()); }, "Scanning");
    context->performSelectorForName_withObject("Scanning", OBValue(int64_t(2)));
    EXPECT_EQ(runs, 2);
    OBDate::setNowForTesting(OBDate::withTimeIntervalSince1970(1234.9));
    EXPECT_EQ(context->time(), 1234);
    OBDate::setNowForTesting(std::nullopt);
    EXPECT_EQ(RKDebugContext::defaultDebugContext(), RKDebugContext::defaultDebugContext());
}
