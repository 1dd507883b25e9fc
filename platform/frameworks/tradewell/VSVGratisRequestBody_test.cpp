#include "platform/frameworks/tradewell/VSVGratisRequestBody.h"

#include "platform/core/OBPropertyListSerialization.h"

#include <gtest/gtest.h>

namespace {
OBValue decoded(const Ref<VSVGratisRequestBody>& body) {
    return OBPropertyListSerialization::propertyListWithData_options_format_error(body->propertyListBodyData(), 0, nullptr, nullptr);
}
}  // namespace

TEST(VSVGratisRequestBody, NamesTheAccountAndItsItemsOrBundles) {
    OBValue items = decoded(VSVGratisRequestBody::initWithAccountIdentifier_itemIdentifiers(5, {11, 12}));
    EXPECT_EQ(items["dsid"].string(), "5");
    ASSERT_EQ(items["salableAdamIds"].array().size(), 2u);
    EXPECT_EQ(items["salableAdamIds"][1].string(), "12");
    EXPECT_TRUE(items["bundleIds"].isNull());
    OBValue bundles = decoded(VSVGratisRequestBody::initWithAccountIdentifier_bundleIdentifiers(5, {"com.example.a"}));
    EXPECT_EQ(bundles["bundleIds"][0].string(), "com.example.a");
    EXPECT_TRUE(bundles["salableAdamIds"].isNull());
}
