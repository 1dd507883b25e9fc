/*
 * Tests the message composer through a delegate that records each result it hears. One test checks
 * that what was set can be read back, that a refusal keeps the composer unfinished, and that one
 * result is reported. The other switches text messaging off through PSDeviceProperties and checks
 * that both class queries and the attachment call follow. SetUp registers the delegate type and
 * its selectors before a test body uses them.
 */
#include "platform/ui/UXMessageComposeViewController.h"

#include "platform/core/OBRuntime.h"
#include "platform/system/PSDeviceProperties.h"
#include "platform/ui/UXTesting.h"

namespace {

class TMessageDelegate : public OBObject, public UXMessageComposeViewControllerDelegate {
public:
    TMessageDelegate() = default;
    std::vector<int64_t> heard;
    bool allow = true;
    void messageComposeViewController_didFinishWithResult(UXMessageComposeViewController*, int64_t result) override {
        heard.push_back(result);
    }
    bool messageComposeViewController_shouldSendToRecipients(UXMessageComposeViewController*,
                                                            const std::vector<std::string>& to) override {
        // Both conditions must hold: a list of none or two is refused even while allow is true.
        // The first test gives one recipient, which leaves the answer to allow.
        return allow && to.size() == 1;
    }
};

class UXMessageComposeViewControllerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // SetUp runs before each test but the registry is shared, so a static initialiser keeps
        // the registration to one run.
        static bool once = [] {
            OBRegistry::shared()
                .def<TMessageDelegate, OBObject>("TMessageDelegate")
                .adopts("UXMessageComposeViewControllerDelegate")
                .exposed("messageComposeViewController:didFinishWithResult:",
                         &TMessageDelegate::messageComposeViewController_didFinishWithResult)
                .exposed("messageComposeViewController:shouldSendToRecipients:",
                         &TMessageDelegate::messageComposeViewController_shouldSendToRecipients);
            return true;
        }();
        (void)once;
    }
};

}  // namespace

TEST_F(UXMessageComposeViewControllerTest, KeepsWhatItWasGivenAndReportsTheChosenResultOnce) {
    Ref<TMessageDelegate> delegate = adopt(new TMessageDelegate());
    Ref<UXMessageComposeViewController> message = UXMessageComposeViewController::make();
    message->setMessageComposeDelegate(delegate.get());
    message->setRecipients({"+15550100"});
    // Sent by selector name, so the runtime's route to the setter is covered too; body() reads the
    // text back below.
    obSend<void>(message.get(), obSel("setBody:"), std::string("Excerpt From: Atlas"));
    EXPECT_TRUE(message->addAttachmentData_typeIdentifier_filename(OBData::fromString("x"), "public.plain-text", "a.txt"));
    delegate->allow = false;
    message->finishWithResult(UXMessageComposeResultSent);  // refused: the sheet stays open
    EXPECT_TRUE(delegate->heard.empty());
    EXPECT_FALSE(message->isFinished());
    delegate->allow = true;
    message->finishWithResult(UXMessageComposeResultSent);
    // A finish after an accepted one must add nothing: heard keeps the single Sent entry and no
    // Failed follows it.
    message->finishWithResult(UXMessageComposeResultFailed);
    EXPECT_EQ(delegate->heard, std::vector<int64_t>{UXMessageComposeResultSent});
    EXPECT_EQ(message->recipients(), std::vector<std::string>{"+15550100"});
    EXPECT_EQ(message->body(), "Excerpt From: Atlas");
    EXPECT_EQ(message->attachments().size(), 1u);
}

TEST_F(UXMessageComposeViewControllerTest, WithoutTextMessagesNothingCanBeSentOrAttached) {
    EXPECT_TRUE(UXMessageComposeViewController::canSendText());
    // An ASSERT, since the expectations below mean nothing unless the property really changed.
    ASSERT_TRUE(PSDeviceProperties::setValue_forKey(OBValue(false), UXCanSendTextProperty));
    EXPECT_FALSE(UXMessageComposeViewController::canSendText());
    EXPECT_FALSE(UXMessageComposeViewController::canSendAttachments());
    Ref<UXMessageComposeViewController> message = UXMessageComposeViewController::make();
    EXPECT_FALSE(message->addAttachmentData_typeIdentifier_filename(OBData::fromString("x"), "public.plain-text", "a.txt"));
    EXPECT_TRUE(message->attachments().empty());
}
