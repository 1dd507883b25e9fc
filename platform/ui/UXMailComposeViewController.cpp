/*
 * Carries the user's choice from the mail sheet to the delegate. The message's contents are just
 * stored, partly in the base class, and finishWithResult is where the sheet's work ends: it passes
 * a gate once, makes an error if the result is a failure, and tells the delegate.
 */
#include "platform/ui/UXMailComposeViewController.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXDelegateMessage.h"

OB_REGISTERS(UXMailComposeViewController);

void UXMailComposeViewController::setMessageBody_isHTML(std::string body, bool html) {
    setBody(std::move(body));
    _html = html;
}

void UXMailComposeViewController::finishWithResult(int64_t result) {
    // The first call gets through; later ones return here, whatever their result.
    if (!markFinished()) return;
    // The delegate may drop the last other reference to the composer while it is being told, and
    // the call still uses this object.
    Ref<UXMailComposeViewController> keep(this);
    // Results other than Failed come with a null error. The local Ref keeps the error alive during
    // the call, which passes a plain pointer; a delegate that wants it longer must hold its own
    // reference.
    Ref<OBError> error =
        result == UXMailComposeResultFailed ? OBError::make(std::string(UXMailComposeErrorDomain), 1, "The message could not be sent.") : nullptr;
    uxTellDelegate(_delegate, OB_SEL("mailComposeController:didFinishWithResult:error:"),
                   [&](UXMailComposeViewControllerDelegate* d) { d->mailComposeController_didFinishWithResult_error(this, result, error.get()); });
}

void UXMailComposeViewController::obRegister(OBRegistry& r) {
    r.def<UXMailComposeViewController, UXComposeSheetController>("UXMailComposeViewController")
        .classMethod("canSendMail", &UXMailComposeViewController::canSendMail)
        .property("mailComposeDelegate", &UXMailComposeViewController::mailComposeDelegate,
                  &UXMailComposeViewController::setMailComposeDelegate)
        .exposed("setToRecipients:", &UXMailComposeViewController::setToRecipients)
        .exposed("setCcRecipients:", &UXMailComposeViewController::setCcRecipients)
        .exposed("setBccRecipients:", &UXMailComposeViewController::setBccRecipients)
        .exposed("setMessageBody:isHTML:", &UXMailComposeViewController::setMessageBody_isHTML)
        .exposed("addAttachmentData:mimeType:fileName:", &UXMailComposeViewController::addAttachmentData_mimeType_fileName)
        .exposed("setSourceAccountManagement:", &UXMailComposeViewController::setSourceAccountManagement)
        .exposed("finishWithResult:", &UXMailComposeViewController::finishWithResult);
    // Declared optional, to match the empty default body in the delegate class.
    r.protocol("UXMailComposeViewControllerDelegate")
        .optional<void(UXMailComposeViewController*, int64_t, OBError*)>("mailComposeController:didFinishWithResult:error:");
}
