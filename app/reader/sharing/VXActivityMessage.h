/*
 * Declares a share activity that holds a message composer and serves as its delegate. The composer
 * calls back into the activity to ask whether it may send and to tell how it ended, and the
 * activity drops it at that point.
 */
#pragma once
// Sends the items' text as a text message.

#include "app/reader/sharing/VXActivity.h"
#include "platform/ui/UXMessageComposeViewControllerDelegate.h"

#include "platform/ui/UXMessageComposeViewController.h"

class VXActivityMessage : public VXActivity, public UXMessageComposeViewControllerDelegate {
public:
    static Ref<VXActivityMessage> make() { return adopt(new VXActivityMessage()); }
    ~VXActivityMessage() override;

    std::string activityType() override;
    std::string activityTitle() override { return "Message"; }
    bool canPerformActivityItems(const OBArray& items) override;
    void prepareWithActivityItems(const OBArray& items) override;
    Ref<UXViewController> activityViewController() override;
    void messageComposeViewController_didFinishWithResult(UXMessageComposeViewController*, int64_t result) override;
    // No recipient list is turned down, whatever it holds.
    bool messageComposeViewController_shouldSendToRecipients(UXMessageComposeViewController*,
                                                            const std::vector<std::string>&) override {
        return true;
    }
    // Null before preparation and again once the composer has finished.
    UXMessageComposeViewController* messageViewController() const noexcept { return _messageViewController.get(); }

    static void obRegister(OBRegistry&);

private:
    VXActivityMessage() = default;
    Ref<UXMessageComposeViewController> _messageViewController;
};
