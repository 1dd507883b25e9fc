#include "app/accessibility/app/FLAccessibilityStartup.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/audiobook/FLAudiobookAccessibilityCategories.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

bool listed(std::span<const std::string_view> list, std::string_view name) { return std::find(list.begin(), list.end(), name) != list.end(); }

}  // namespace

// The older controls screen is not part of this program: its category is registered, on no list, never installed.
TEST(DXAVViewControllerAccessibility, IsRegisteredButNamedByNoList) {
    EXPECT_TRUE(VXAccessibilitySafeCategoryClassNamed(FLAudiobookUninstalledCategoryName));
    for (auto list : {FLAccessibilityAppSafeCategoryNames(), VXAccessibilityMediaCoreSafeCategoryNames(),
                      DXAccessibilityReaderPluginSafeCategoryNames()})
        EXPECT_FALSE(listed(list, FLAudiobookUninstalledCategoryName));
    EXPECT_FALSE(VXAccessibilityIsSafeCategoryInstalled(FLAudiobookUninstalledCategoryName));
    // The others are each on the list that installs them.
    for (std::string_view name : FLAudiobookReaderPluginCategoryNames) EXPECT_TRUE(listed(DXAccessibilityReaderPluginSafeCategoryNames(), name)) << name;
    for (std::string_view name : FLAudiobookMediaCoreCategoryNames) EXPECT_TRUE(listed(VXAccessibilityMediaCoreSafeCategoryNames(), name)) << name;
}
