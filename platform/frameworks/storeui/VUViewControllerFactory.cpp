/*
 * Chooses and makes the store's controllers. Each public method just sends its selector to the
 * factory itself, so the answer comes from the impl method registered at the bottom or from a
 * subclass that answers the selector instead. The impl methods hold the default choices, and the
 * one for pages returns null for a page it has no controller for.
 */
#include "platform/frameworks/storeui/VUViewControllerFactory.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storeui/VUNetworkLockoutViewController.h"
#include "platform/frameworks/storeui/VUPlaceholderViewController.h"
#include "platform/frameworks/storeui/VUReviewsListingViewController.h"
#include "platform/frameworks/storeui/VUStructuredPage.h"
#include "platform/frameworks/storeui/VUStorePageViewController.h"
#include "platform/frameworks/storeui/VUWebViewController.h"

OB_REGISTERS(VUViewControllerFactory);

Ref<VUViewController> VUViewControllerFactory::newPlaceholderViewController() {
    // The selector text has to match the name registered in obRegister; the two are tied by
    // nothing but the string.
    return obSend<Ref<VUViewController>>(this, OB_SEL("newPlaceholderViewController"));
}
Ref<VUViewController> VUViewControllerFactory::newViewControllerForPage_ofType(const OBValue& page, int64_t type) {
    return obSend<Ref<VUViewController>>(this, OB_SEL("newViewControllerForPage:ofType:"), page, type);
}
Ref<VUStorePageViewController> VUViewControllerFactory::newStorePageViewControllerWithSection(VUSection* section) {
    return obSend<Ref<VUStorePageViewController>>(this, OB_SEL("newStorePageViewControllerWithSection:"), section);
}
Ref<VUViewController> VUViewControllerFactory::newNetworkLockoutViewControllerWithSection(VUSection* section) {
    return obSend<Ref<VUViewController>>(this, OB_SEL("newNetworkLockoutViewControllerWithSection:"), section);
}

Ref<VUViewController> VUViewControllerFactory::impl_newPlaceholder() { return VUPlaceholderViewController::make(); }
Ref<VUViewController> VUViewControllerFactory::impl_newForPage(const OBValue& page, int64_t type) {
    // The type alone decides here: the page value is not looked at, so the caller has to load the
    // body into the new controller.
    if (type == VUPageTypeWeb) return VUWebViewController::make();
    // Type 0 holding something other than a VUStructuredPage ends as null, and so does an unknown
    // type such as 7.
    Ref<VUStructuredPage> structured = type == VUPageTypeStructured ? page.objectAs<VUStructuredPage>() : nullptr;
    if (!structured) return nullptr;
    // Reviews are picked out first, because the general structured controller below takes every
    // other page type.
    if (structured->pageType() == VUStructuredPageTypeReviews) return VUReviewsListingViewController::initWithPage(structured.get());
    return VUStructuredPageViewController::initWithPage(structured.get());
}
Ref<VUStorePageViewController> VUViewControllerFactory::impl_newStorePage(VUSection* section) {
    return VUStorePageViewController::initWithSection(section);
}
// The default lockout page does not depend on the section; the parameter is there because the
// selector carries it.
Ref<VUViewController> VUViewControllerFactory::impl_newLockout(VUSection*) { return VUNetworkLockoutViewController::make(); }

void VUViewControllerFactory::obRegister(OBRegistry& r) {
    r.def<VUViewControllerFactory, OBObject>("VUViewControllerFactory")
        .dispatched("newPlaceholderViewController", &VUViewControllerFactory::impl_newPlaceholder)
        .dispatched("newViewControllerForPage:ofType:", &VUViewControllerFactory::impl_newForPage)
        .dispatched("newStorePageViewControllerWithSection:", &VUViewControllerFactory::impl_newStorePage)
        .dispatched("newNetworkLockoutViewControllerWithSection:", &VUViewControllerFactory::impl_newLockout);
}
