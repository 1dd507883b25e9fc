/*
 * Checks that a button with the cloud download identifier is read by its fixed name, and that
 * another button with the same title is still read by the title.
 */
#include "app/accessibility/app/reader/FLReaderControlAccessibilityTesting.h"

#include <gtest/gtest.h>

class FLUXButtonAccessibility : public FLReaderControlAccessibilityTest {};

TEST_F(FLUXButtonAccessibility, TheCloudDownloadButtonIsNamed) {
    for (auto [identifier, spoken] : {std::pair{"CloudDownloadButton", "Download from the cloud"}, std::pair{"", "Get"}}) {
        Ref<UXButton> b = button("Get", {{0, 0}, {60, 30}});
        send(b.get(), "setAccessibilityIdentifier:", std::string(identifier));
        EXPECT_EQ(UXAccessibility::label(b.get()), spoken) << identifier;
    }
}
