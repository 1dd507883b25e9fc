#pragma once
// The mail composer, recorded (see UXComposeSheetController): recipients, subject,
// body (plain or HTML) and attachments are kept as given. The result the user
// chooses goes to the delegate once; a failure comes with an error of
// "UXMailComposeErrorDomain". canSendMail answers the device property "UXCanSendMail".

#include "platform/core/OBWeakDelegate.h"
#include "platform/ui/UXComposeSheetController.h"
#include "platform/ui/UXMailComposeViewControllerDelegate.h"

enum UXMailComposeResult : int64_t {
    UXMailComposeResultCancelled = 0,
    UXMailComposeResultSaved = 1,
    UXMailComposeResultSent = 2,
    UXMailComposeResultFailed = 3,
};

inline constexpr std::string_view UXMailComposeErrorDomain = "UXMailComposeErrorDomain";
inline constexpr std::string_view UXCanSendMailProperty = "UXCanSendMail";

class UXMailComposeViewController : public UXComposeSheetController {
public:
    static Ref<UXMailComposeViewController> make() { return makeController<UXMailComposeViewController>(); }
    static bool canSendMail() { return deviceAllows(UXCanSendMailProperty); }

    UXMailComposeViewControllerDelegate* mailComposeDelegate() const { return _delegate.lock().view; }
    void setMailComposeDelegate(OBObject* delegate) { _delegate.set(delegate); }

    const std::vector<std::string>& toRecipients() const noexcept { return _to; }
    void setToRecipients(std::vector<std::string> r) { _to = std::move(r); }
    const std::vector<std::string>& ccRecipients() const noexcept { return _cc; }
    void setCcRecipients(std::vector<std::string> r) { _cc = std::move(r); }
    const std::vector<std::string>& bccRecipients() const noexcept { return _bcc; }
    void setBccRecipients(std::vector<std::string> r) { _bcc = std::move(r); }
    void setMessageBody_isHTML(std::string body, bool html);
    bool isBodyHTML() const noexcept { return _html; }
    void addAttachmentData_mimeType_fileName(OBData data, std::string mimeType, std::string fileName) {
        addAttachment(std::move(data), std::move(mimeType), std::move(fileName));
    }
    // Private: which accounts may send it (2 for a managed book); 0 until set.
    int64_t sourceAccountManagement() const noexcept { return _sourceAccountManagement; }
    void setSourceAccountManagement(int64_t value) { _sourceAccountManagement = value; }

    // The user's choice: tells the delegate once.
    void finishWithResult(int64_t result);

    static void obRegister(OBRegistry&);

protected:
    UXMailComposeViewController() = default;
    friend class UXViewController;

private:
    OBWeakDelegate<UXMailComposeViewControllerDelegate> _delegate;
    std::vector<std::string> _to, _cc, _bcc;
    bool _html = false;
    int64_t _sourceAccountManagement = 0;
};
