#pragma once
// What the message composer tells its delegate when the user is done with it.

class UXMessageComposeViewController;

class UXMessageComposeViewControllerDelegate {
public:
    virtual ~UXMessageComposeViewControllerDelegate() = default;
    // "messageComposeViewController:didFinishWithResult:" (required); a UXMessageComposeResult.
    virtual void messageComposeViewController_didFinishWithResult(UXMessageComposeViewController*, int64_t result) = 0;
};
