#pragma once
// What the message composer tells its delegate when the user is done with it.

#include <string>
#include <vector>

class UXMessageComposeViewController;

class UXMessageComposeViewControllerDelegate {
public:
    virtual ~UXMessageComposeViewControllerDelegate() = default;
    // "messageComposeViewController:didFinishWithResult:" (required); a UXMessageComposeResult.
    virtual void messageComposeViewController_didFinishWithResult(UXMessageComposeViewController*, int64_t result) = 0;
    // "messageComposeViewController:shouldSendToRecipients:" (optional): asked before a send;
    // NO keeps the sheet open with nothing sent or reported.
    virtual bool messageComposeViewController_shouldSendToRecipients(UXMessageComposeViewController*,
                                                                    const std::vector<std::string>&) {
        return true;
    }
};
