/*
 * Takes attachments for a text message and carries the user's choice to the delegate. A result
 * passes up to three stages: the finished check, the delegate's consent when it is a send, and the
 * final report. The sheet is marked finished only after consent, so a refused send leaves it open
 * for another choice.
 */
#include "platform/ui/UXMessageComposeViewController.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXDelegateMessage.h"

OB_REGISTERS(UXMessageComposeViewController);

bool UXMessageComposeViewController::addAttachmentData_typeIdentifier_filename(OBData data, std::string type,
                                                                               std::string fileName) {
    // Nothing is added when the device cannot send attachments, and the caller learns this from
    // the false result.
    if (!canSendAttachments()) return false;
    addAttachment(std::move(data), std::move(type), std::move(fileName));
    return true;
}

void UXMessageComposeViewController::finishWithResult(int64_t result) {
    if (isFinished()) return;
    // Keeps the controller alive through the delegate calls, which may drop the last outside
    // reference.
    Ref<UXMessageComposeViewController> keep(this);
    // Only a send is put to the delegate; cancelled and failed go straight on. The method is
    // optional, and true is the fallback answer.
    if (result == UXMessageComposeResultSent &&
        !uxAskDelegate(_delegate, OB_SEL("messageComposeViewController:shouldSendToRecipients:"), true,
                       [&](UXMessageComposeViewControllerDelegate* d) {
                           return d->messageComposeViewController_shouldSendToRecipients(this, _recipients);
                       }))
        return;
    // Marked before the delegate is told, so a delegate that calls finishWithResult again from its
    // callback returns at the first check and gets no second report.
    markFinished();
    uxTellDelegate(_delegate, OB_SEL("messageComposeViewController:didFinishWithResult:"),
                   [&](UXMessageComposeViewControllerDelegate* d) { d->messageComposeViewController_didFinishWithResult(this, result); });
}

void UXMessageComposeViewController::obRegister(OBRegistry& r) {
    r.def<UXMessageComposeViewController, UXComposeSheetController>("UXMessageComposeViewController")
        .classMethod("canSendText", &UXMessageComposeViewController::canSendText)
        .classMethod("canSendSubject", &UXMessageComposeViewController::canSendSubject)
        .classMethod("canSendAttachments", &UXMessageComposeViewController::canSendAttachments)
        .property("messageComposeDelegate", &UXMessageComposeViewController::messageComposeDelegate,
                  &UXMessageComposeViewController::setMessageComposeDelegate)
        .property("recipients", &UXMessageComposeViewController::recipients, &UXMessageComposeViewController::setRecipients)
        .property("body", &UXMessageComposeViewController::body, &UXMessageComposeViewController::setBody)
        .exposed("addAttachmentData:typeIdentifier:filename:",
                 &UXMessageComposeViewController::addAttachmentData_typeIdentifier_filename)
        .exposed("finishWithResult:", &UXMessageComposeViewController::finishWithResult);
    // The result callback is required, while the question about recipients is optional.
    r.protocol("UXMessageComposeViewControllerDelegate")
        .required<void(UXMessageComposeViewController*, int64_t)>("messageComposeViewController:didFinishWithResult:")
        .optional<bool(UXMessageComposeViewController*, const std::vector<std::string>&)>(
            "messageComposeViewController:shouldSendToRecipients:");
}
