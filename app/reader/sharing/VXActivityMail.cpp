/*
 * Builds an HTML mail composer from the string items and acts as its delegate until the user is
 * done. Preparation creates the composer, activityViewController hands it out for display, and the
 * delegate callback drops it and passes the outcome to the completion. The managed flag is read
 * during preparation, so it has to be set before.
 */
#include "app/reader/sharing/VXActivityMail.h"

#include "app/reader/sharing/VXActivityTypes.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/ui/UXMailComposeViewController.h"

OB_REGISTERS(VXActivityMail);

namespace {
// The composer's source-account management for a managed book.
constexpr int64_t kManagedBookSourceAccountManagement = 2;
}  // namespace

VXActivityMail::~VXActivityMail() {
    // The composer may outlive this activity, for instance while a screen still holds it, and must
    // not call back into a destroyed delegate.
    if (_mailViewController) _mailViewController->setMailComposeDelegate(nullptr);
}

std::string VXActivityMail::activityType() { return std::string(VXActivityTypeMail); }

bool VXActivityMail::canPerformActivityItems(const OBArray& items) {
    return UXMailComposeViewController::canSendMail() && hasTextItem(items, true);
}

void VXActivityMail::prepareWithActivityItems(const OBArray& items) {
    _mailViewController = UXMailComposeViewController::make();
    _mailViewController->setMailComposeDelegate(this);
    if (_managedBook) _mailViewController->setSourceAccountManagement(kManagedBookSourceAccountManagement);
    std::string body;
    for (const OBValue& item : items) {
        if (item.isString()) body += item.string();
        else if (item.objectAs<OBURL>())
            OB_REPORT("-[VXActivityMail prepareWithActivityItems:]", "Attachments not supported yet");
    }
    _mailViewController->setMessageBody_isHTML(body, true);
}

Ref<UXViewController> VXActivityMail::activityViewController() { return Ref<UXViewController>(_mailViewController.get()); }

void VXActivityMail::mailComposeController_didFinishWithResult_error(UXMailComposeViewController* composer, int64_t result, OBError*) {
    if (composer) composer->setMailComposeDelegate(nullptr);
    // Keeps this object alive to the end of the method, since dropping the composer or running the
    // completion may release the last outside reference.
    Ref<VXActivityMail> keep(this);
    _mailViewController = nullptr;
    // A saved draft counts as completed just like a sent mail; other results report false.
    activityDidFinish(result == UXMailComposeResultSaved || result == UXMailComposeResultSent);
}

void VXActivityMail::obRegister(OBRegistry& r) {
    r.def<VXActivityMail, VXActivity>("VXActivityMail")
        .adopts("UXMailComposeViewControllerDelegate")
        .property("managedBook", &VXActivityMail::isManagedBook, &VXActivityMail::setManagedBook)
        .exposed("mailComposeController:didFinishWithResult:error:", &VXActivityMail::mailComposeController_didFinishWithResult_error);
}
