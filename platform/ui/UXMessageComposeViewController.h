#pragma once
// The text-message composer, recorded (see UXComposeSheetController): recipients,
// subject, body and attachments are kept as given; the result the user chooses
// goes to the delegate once. A send first asks the delegate whether the
// recipients may get it; NO keeps the sheet open. canSendText answers the device property
// "UXCanSendText"; subjects and attachments can be sent whenever text can.

#include "platform/core/OBWeakDelegate.h"
#include "platform/ui/UXComposeSheetController.h"
#include "platform/ui/UXMessageComposeViewControllerDelegate.h"

enum UXMessageComposeResult : int64_t {
    UXMessageComposeResultCancelled = 0,
    UXMessageComposeResultSent = 1,
    UXMessageComposeResultFailed = 2,
};

inline constexpr std::string_view UXCanSendTextProperty = "UXCanSendText";

class UXMessageComposeViewController : public UXComposeSheetController {
public:
    static Ref<UXMessageComposeViewController> make() { return makeController<UXMessageComposeViewController>(); }
    static bool canSendText() { return deviceAllows(UXCanSendTextProperty); }
    static bool canSendSubject() { return canSendText(); }
    static bool canSendAttachments() { return canSendText(); }

    UXMessageComposeViewControllerDelegate* messageComposeDelegate() const { return _delegate.lock().view; }
    void setMessageComposeDelegate(OBObject* delegate) { _delegate.set(delegate); }
    const std::vector<std::string>& recipients() const noexcept { return _recipients; }
    void setRecipients(std::vector<std::string> r) { _recipients = std::move(r); }
    bool addAttachmentData_typeIdentifier_filename(OBData data, std::string type, std::string fileName);

    // The user's choice: tells the delegate once.
    void finishWithResult(int64_t result);

    static void obRegister(OBRegistry&);

protected:
    UXMessageComposeViewController() = default;
    friend class UXViewController;

private:
    OBWeakDelegate<UXMessageComposeViewControllerDelegate> _delegate;
    std::vector<std::string> _recipients;
};
