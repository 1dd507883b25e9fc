/*
 * Drives the composer as an app would, with a delegate that writes down what it hears. One test
 * goes through the four results and checks both the report and the stored message; the other
 * switches the device property and checks that canSendMail follows it.
 */
#include "platform/ui/UXMailComposeViewController.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/PSDeviceProperties.h"
#include "platform/ui/UXTesting.h"

namespace {

class TMailDelegate : public OBObject, public UXMailComposeViewControllerDelegate {
public:
    TMailDelegate() = default;
    std::vector<std::string> heard;
    void mailComposeController_didFinishWithResult_error(UXMailComposeViewController*, int64_t result, OBError* error) override {
        // Writes the result's number, then a space and the error's domain if there is an error:
        // "2" for sent, "3 UXMailComposeErrorDomain" for failed.
        heard.push_back(std::to_string(result) + (error ? " " + error->domain() : ""));
    }
};

class UXMailComposeViewControllerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // SetUp runs before each test, but the registry is shared by the process, so the static
        // makes the class register a single time.
        static bool once = [] {
            OBRegistry::shared()
                .def<TMailDelegate, OBObject>("TMailDelegate")
                .adopts("UXMailComposeViewControllerDelegate")
                .exposed("mailComposeController:didFinishWithResult:error:",
                         &TMailDelegate::mailComposeController_didFinishWithResult_error);
            return true;
        }();
        (void)once;
    }
};

}  // namespace

TEST_F(UXMailComposeViewControllerTest, KeepsWhatItWasGivenAndReportsTheChosenResultOnce) {
    struct Case {
        int64_t result;
        std::string heard;
    } cases[] = {{UXMailComposeResultCancelled, "0"},
                 {UXMailComposeResultSaved, "1"},
                 {UXMailComposeResultSent, "2"},
                 {UXMailComposeResultFailed, "3 UXMailComposeErrorDomain"}};
    for (const auto& c : cases) {
        // The test holds the delegate itself, because the composer's reference to it is weak. A
        // new pair is made for each case, as a composer reports just once.
        Ref<TMailDelegate> delegate = adopt(new TMailDelegate());
        Ref<UXMailComposeViewController> mail = UXMailComposeViewController::make();
        mail->setMailComposeDelegate(delegate.get());
        mail->setToRecipients({"reader@example.org"});
        mail->setSubject("A passage");
        mail->setMessageBody_isHTML("<p>Quoted</p>", true);
        mail->addAttachmentData_mimeType_fileName(OBData::fromString("text"), "text/plain", "note.txt");
        // Sent as a message rather than called, which also checks that the selector is registered
        // with an int64_t argument.
        obSend<void>(mail.get(), obSel("setSourceAccountManagement:"), int64_t(2));
        mail->finishWithResult(c.result);
        // A second result must leave no trace: the list compared below has one entry, even where
        // the first result was a cancel.
        mail->finishWithResult(UXMailComposeResultSent);
        EXPECT_EQ(delegate->heard, std::vector<std::string>{c.heard});
        EXPECT_EQ(mail->toRecipients(), std::vector<std::string>{"reader@example.org"});
        EXPECT_EQ(mail->subject(), "A passage");
        EXPECT_TRUE(mail->isBodyHTML());
        EXPECT_EQ(mail->body(), "<p>Quoted</p>");
        ASSERT_EQ(mail->attachments().size(), 1u);
        EXPECT_EQ(mail->attachments()[0].fileName, "note.txt");
        EXPECT_EQ(mail->sourceAccountManagement(), 2);
    }
}

TEST_F(UXMailComposeViewControllerTest, CanSendMailFollowsTheDeviceSetting) {
    EXPECT_TRUE(UXMailComposeViewController::canSendMail());
    ASSERT_TRUE(PSDeviceProperties::setValue_forKey(OBValue(false), UXCanSendMailProperty));
    // Goes through the registered class method, while the checks around it call the C++ function
    // directly.
    EXPECT_FALSE(obSend<bool>(obClassOf<UXMailComposeViewController>(), obSel("canSendMail")));
    // Puts the property back to true, so that later tests in the process find mail allowed again.
    ASSERT_TRUE(PSDeviceProperties::setValue_forKey(OBValue(true), UXCanSendMailProperty));
    EXPECT_TRUE(UXMailComposeViewController::canSendMail());
}
