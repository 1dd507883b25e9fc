/*
 * Tests the social compose sheet: first the per-service availability lookup, then one sheet taken
 * from editable through shown to finished. The second test presents the sheet from a root
 * controller in a visible window, because being presented is what closes it to edits.
 */
#include "platform/ui/UXSocialComposeViewController.h"

#include "platform/system/PSDevice.h"
#include "platform/system/PSDeviceProperties.h"
#include "platform/ui/UXTesting.h"

TEST(UXSocialComposeViewControllerTest, ServicesAreAvailableUnlessTheDeviceSaysNo) {
    OBTemporaryDeviceRoot root;
    const std::string twitter(UXSocialServiceTypeTwitter);
    EXPECT_TRUE(UXSocialComposeViewController::isAvailableForServiceType(twitter));
    // Asserted, since the next expectation means nothing if the property was not stored. The key
    // ends in the service type, so Facebook below stays available.
    ASSERT_TRUE(PSDeviceProperties::setValue_forKey(OBValue(false), "UXSocialServiceAvailable." + twitter));
    EXPECT_FALSE(UXSocialComposeViewController::isAvailableForServiceType(twitter));
    EXPECT_TRUE(UXSocialComposeViewController::isAvailableForServiceType(std::string(UXSocialServiceTypeFacebook)));
    EXPECT_FALSE(UXSocialComposeViewController::isAvailableForServiceType(""));
}

// A suite name of its own, because googletest does not allow TEST and TEST_F in one suite.
class UXSocialComposeViewControllerShownTest : public UXToolkitTest {};

TEST_F(UXSocialComposeViewControllerShownTest, ContentIsFixedOnceShownAndTheResultComesOnce) {
    PSDevice::currentDevice()->setModel(PSDeviceModel::phone());
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    Ref<UXViewController> root = UXViewController::make();
    window->setRootViewController(root.get());
    auto sheet = UXSocialComposeViewController::composeViewControllerForServiceType(std::string(UXSocialServiceTypeTwitter));
    // Keeps every result rather than the last, so a second call of the handler would show.
    std::vector<int64_t> heard;
    sheet->setCompletionHandler([&](int64_t result) { heard.push_back(result); });
    EXPECT_TRUE(sheet->setInitialText("\u201cA line\u201d"));
    EXPECT_TRUE(sheet->addURL("https://books.example.org/id1"));
    // Tried while the sheet is still editable, so the refusal comes from the null image and not
    // from the sheet's state.
    EXPECT_FALSE(sheet->addImage(nullptr));
    root->presentViewController_animated_completion(sheet.get(), false);
    EXPECT_FALSE(sheet->setInitialText("changed"));
    EXPECT_FALSE(sheet->addURL("https://elsewhere.example.org"));
    sheet->finishWithResult(UXSocialComposeResultDone);
    // A different result from the first, so the comparison below also tells which of the two was
    // heard.
    sheet->finishWithResult(UXSocialComposeResultCancelled);
    EXPECT_EQ(heard, std::vector<int64_t>{UXSocialComposeResultDone});
    EXPECT_EQ(sheet->initialText(), "\u201cA line\u201d");
    EXPECT_EQ(sheet->urls(), std::vector<std::string>{"https://books.example.org/id1"});
    EXPECT_EQ(sheet->serviceType(), std::string(UXSocialServiceTypeTwitter));
}
