/*
 * Fills a social compose sheet from the shared items and ends the activity when the sheet reports
 * its result. Preparing does all the setup, and activityViewController then hands the sheet out.
 */
#include "app/reader/sharing/VXActivityTwitter.h"

#include "app/reader/sharing/VXActivityTypes.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/ui/UXSocialComposeViewController.h"

OB_REGISTERS(VXActivityTwitter);

std::string VXActivityTwitter::activityType() { return std::string(VXActivityTypePostToTwitter); }

void VXActivityTwitter::prepareWithActivityItems(const OBArray& items) {
    _tweetViewController = UXSocialComposeViewController::composeViewControllerForServiceType(std::string(UXSocialServiceTypeTwitter));
    // With no sheet for the service the member stays null, and activityViewController returns an
    // empty Ref.
    if (!_tweetViewController) return;
    std::string text;
    for (const OBValue& item : items) {
        // Strings are joined without a separator, so "a" and "b" become "ab"; items that are
        // neither strings nor URLs are skipped.
        if (item.isString()) text += item.string();
        else if (Ref<OBURL> url = item.objectAs<OBURL>()) _tweetViewController->addURL(url->absoluteString());
    }
    _tweetViewController->setInitialText(text);
    // The activity holds the sheet and the sheet its handler, so a strong capture would close a
    // cycle.
    Weak<VXActivityTwitter> weak(this);
    _tweetViewController->setCompletionHandler([weak](int64_t result) {
        Ref<VXActivityTwitter> self = weak.lock();
        if (!self) return;
        self->_tweetViewController = nullptr;
        self->activityDidFinish(result == UXSocialComposeResultDone);
    });
}

Ref<UXViewController> VXActivityTwitter::activityViewController() { return Ref<UXViewController>(_tweetViewController.get()); }

void VXActivityTwitter::obRegister(OBRegistry& r) { r.def<VXActivityTwitter, VXActivity>("VXActivityTwitter"); }
