/*
 * Gathers the text, links and images of a post for one service, and reports how the sheet ended to
 * a completion handler. The methods that add content work only while isEditable() holds, and
 * answer false when they refuse. finishWithResult ends the exchange, with markFinished() deciding
 * whether a call goes through.
 */
#include "platform/ui/UXSocialComposeViewController.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(UXSocialComposeViewController);

Ref<UXSocialComposeViewController> UXSocialComposeViewController::composeViewControllerForServiceType(std::string serviceType) {
    Ref<UXSocialComposeViewController> c = makeController<UXSocialComposeViewController>();
    c->_serviceType = std::move(serviceType);
    return c;
}

bool UXSocialComposeViewController::isAvailableForServiceType(const std::string& serviceType) {
    // An empty type is refused before the device is asked; any other is looked up under its own
    // key, the prefix followed by the type.
    return !serviceType.empty() && deviceAllows("UXSocialServiceAvailable." + serviceType);
}

bool UXSocialComposeViewController::setInitialText(std::string text) {
    if (!isEditable()) return false;
    setBody(std::move(text));
    return true;
}

bool UXSocialComposeViewController::addURL(std::string url) {
    if (!isEditable() || url.empty()) return false;
    _urls.push_back(std::move(url));
    return true;
}

bool UXSocialComposeViewController::addImage(UXImage* image) {
    if (!isEditable() || !image) return false;
    _images.emplace_back(image);
    return true;
}

void UXSocialComposeViewController::finishWithResult(int64_t result) {
    if (!markFinished()) return;
    // The handler may drop the last outside reference to this controller; this one keeps it alive
    // until the handler returns.
    Ref<UXSocialComposeViewController> keep(this);
    // The handler is moved to a local first, so it can replace the stored one while it runs. With
    // none set, nothing is called.
    if (auto done = std::move(_completion)) done(result);
}

void UXSocialComposeViewController::obRegister(OBRegistry& r) {
    r.def<UXSocialComposeViewController, UXComposeSheetController>("UXSocialComposeViewController")
        .classMethod("composeViewControllerForServiceType:", &UXSocialComposeViewController::composeViewControllerForServiceType)
        .classMethod("isAvailableForServiceType:", &UXSocialComposeViewController::isAvailableForServiceType)
        .exposed("serviceType", &UXSocialComposeViewController::serviceType)
        .exposed("setInitialText:", &UXSocialComposeViewController::setInitialText)
        .exposed("addURL:", &UXSocialComposeViewController::addURL)
        .exposed("addImage:", &UXSocialComposeViewController::addImage)
        .exposed("setCompletionHandler:", &UXSocialComposeViewController::setCompletionHandler)
        .exposed("finishWithResult:", &UXSocialComposeViewController::finishWithResult);
}
