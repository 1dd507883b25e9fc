#pragma once
// What the mail composer tells its delegate when the user is done with it.

class OBError;
class UXMailComposeViewController;

class UXMailComposeViewControllerDelegate {
public:
    virtual ~UXMailComposeViewControllerDelegate() = default;
    // "mailComposeController:didFinishWithResult:error:" (optional); a UXMailComposeResult.
    virtual void mailComposeController_didFinishWithResult_error(UXMailComposeViewController*, int64_t, OBError*) {}
};
