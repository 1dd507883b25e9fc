/*
 * Offers a text message composer for the shared items and reports how it ended. Preparing makes
 * the composer with this object as its delegate, activityViewController hands it out, and the
 * finish callback drops it and ends the activity. Preparation has to come first, since there is no
 * composer to hand out until then.
 */
#include "app/reader/sharing/VXActivityMessage.h"

#include "app/reader/sharing/VXActivityTypes.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXMessageComposeViewController.h"

OB_REGISTERS(VXActivityMessage);

VXActivityMessage::~VXActivityMessage() {
    // Something else, such as the screen showing it, may still hold the composer, which must not
    // call back into a destroyed activity.
    if (_messageViewController) _messageViewController->setMessageComposeDelegate(nullptr);
}

std::string VXActivityMessage::activityType() { return std::string(VXActivityTypeMessage); }

bool VXActivityMessage::canPerformActivityItems(const OBArray& items) {
    return UXMessageComposeViewController::canSendText() && hasTextItem(items, false);
}

void VXActivityMessage::prepareWithActivityItems(const OBArray& items) {
    _messageViewController = UXMessageComposeViewController::make();
    _messageViewController->setMessageComposeDelegate(this);
    _messageViewController->setBody(joinedStrings(items));
}

Ref<UXViewController> VXActivityMessage::activityViewController() { return Ref<UXViewController>(_messageViewController.get()); }

void VXActivityMessage::messageComposeViewController_didFinishWithResult(UXMessageComposeViewController* composer, int64_t result) {
    if (composer) composer->setMessageComposeDelegate(nullptr);
    // Dropping the composer or finishing may release the last other reference to this object, so
    // it holds itself until the method returns.
    Ref<VXActivityMessage> keep(this);
    _messageViewController = nullptr;
    // Any result other than sent is reported as not completed.
    activityDidFinish(result == UXMessageComposeResultSent);
}

void VXActivityMessage::obRegister(OBRegistry& r) {
    r.def<VXActivityMessage, VXActivity>("VXActivityMessage")
        .adopts("UXMessageComposeViewControllerDelegate")
        .exposed("messageComposeViewController:didFinishWithResult:", &VXActivityMessage::messageComposeViewController_didFinishWithResult)
        .exposed("messageComposeViewController:shouldSendToRecipients:",
                 &VXActivityMessage::messageComposeViewController_shouldSendToRecipients);
}
