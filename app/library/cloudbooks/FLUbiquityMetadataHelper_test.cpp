#include "FLUbiquityMetadataHelper.h"

#include "platform/core/OBData.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/vxcommoncore/OBURL+VXAdditions.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

TEST(FLUbiquityMetadataHelper, ClearingRemovesTheFiveAttributesAndNothingElse) {
    OBTemporaryDeviceRoot root;
    const std::string path = root.path() + "/Book.epub";
    ASSERT_TRUE(OBData::fromString("book").writeToFile_atomically(path, false));
    Ref<OBURL> url = OBURL::fileURLWithPath(path);
    const std::string_view names[] = {FLUbiquityExtendedAttributeNamePluginAssetId, FLUbiquityExtendedAttributeNameTitle,
                                      FLUbiquityExtendedAttributeNameGenre, FLUbiquityExtendedAttributeNameAuthor,
                                      FLUbiquityExtendedAttributeNameExplicit};
    for (std::string_view name : names) ASSERT_TRUE(setExtendedAttributeNamed_value_skyvaultSyncable(url.get(), name, "v", true));
    ASSERT_TRUE(setExtendedAttributeNamed_value_skyvaultSyncable(url.get(), "com.orivane.Folians.other", "kept", true));

    FLUbiquityMetadataHelper::make()->clearUbiquityMetadataForURL(url.get());
    for (std::string_view name : names) EXPECT_FALSE(extendedAttributeNamed_skyvaultSyncable(url.get(), name, true)) << name;
    EXPECT_EQ(extendedAttributeNamed_skyvaultSyncable(url.get(), "com.orivane.Folians.other", true).value_or(""), "kept");
    FLUbiquityMetadataHelper::make()->clearUbiquityMetadataForURL(nullptr);  // nothing to clear
}
