/*
 * Answers the store's requests for view controllers through four selectors that obRegister ties to
 * the impl_ methods. A page is matched by type first, anything unmatched goes to the superclass,
 * and a structured page's rows are set up afterwards whichever branch made it. The page colour is
 * read as each placeholder is made, so changing it later does not recolour earlier ones.
 */
#include "FLViewControllerFactory.h"

#include "FLNetworkLockoutViewController.h"
#include "FLPlaceholderViewController.h"
#include "FLStorePageViewController.h"
#include "FLStructuredPageGroupedTableDataSource.h"
#include "FLWebViewController.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storeui/VUReviewsListingViewController.h"
#include "platform/frameworks/storeui/VUStructuredPage.h"
#include "platform/frameworks/storeui/VUStructuredPageViewController.h"
#include "platform/ui/UXView.h"

OB_REGISTERS(FLViewControllerFactory);

Ref<VUViewController> FLViewControllerFactory::impl_newPlaceholder() {
    Ref<FLPlaceholderViewController> placeholder = FLPlaceholderViewController::make();
    // With no colour set, the placeholder keeps its own look.
    if (_pageColor) {
        placeholder->setBackgroundGradient(VUGradient::initWithColor(_pageColor.get()).get());
        placeholder->view()->setBackgroundColor(_pageColor);
    }
    return placeholder;
}

// The structured cast gives null for any other page object, so a page marked structured without
// holding one falls through to the superclass instead of being dereferenced.
Ref<VUViewController> FLViewControllerFactory::impl_newForPage(const OBValue& page, int64_t type) {
    Ref<VUViewController> controller;
    Ref<VUStructuredPage> structured = page.objectAs<VUStructuredPage>();
    if (type == VUPageTypeWeb)
        controller = FLWebViewController::make();
    else if (type == VUPageTypeStructured && structured && structured->pageType() == VUStructuredPageTypeReviews)
        controller = VUReviewsListingViewController::initWithPage(structured.get());
    else
        controller = obSendSuper<Ref<VUViewController>>(this, obClassOf<VUViewControllerFactory>(), OB_SEL("newViewControllerForPage:ofType:"),
                                                         page, type);
    // The class is looked up by name and may be absent. The subclass test must pass before the
    // static_cast, which checks nothing itself; a web page, for example, skips this step.
    OBClass* structuredClass = obClassNamed("VUStructuredPageViewController");
    if (controller && structuredClass && controller->obClass()->isSubclassOf(structuredClass))
        static_cast<VUStructuredPageViewController*>(controller.get())
            ->setDataSourceClass(obClassOf<FLStructuredPageGroupedTableDataSource>());
    return controller;
}

Ref<VUStorePageViewController> FLViewControllerFactory::impl_newStorePage(VUSection* section) {
    return FLStorePageViewController::initWithSection(section);
}

Ref<VUViewController> FLViewControllerFactory::impl_newLockout(VUSection*) { return FLNetworkLockoutViewController::make(); }

// The dispatched entries let the superclass's selectors reach the private methods above, and
// obSendSuper in impl_newForPage gets back past them.
void FLViewControllerFactory::obRegister(OBRegistry& r) {
    r.def<FLViewControllerFactory, VUViewControllerFactory>("FLViewControllerFactory")
        .adopts("DXStoreViewControllerFactory")
        .ivar("pageColor", &FLViewControllerFactory::_pageColor)
        .exposed("pageColor", &FLViewControllerFactory::pageColor)
        .exposed("setPageColor:", &FLViewControllerFactory::setPageColor)
        .dispatched("newPlaceholderViewController", &FLViewControllerFactory::impl_newPlaceholder)
        .dispatched("newViewControllerForPage:ofType:", &FLViewControllerFactory::impl_newForPage)
        .dispatched("newStorePageViewControllerWithSection:", &FLViewControllerFactory::impl_newStorePage)
        .dispatched("newNetworkLockoutViewControllerWithSection:", &FLViewControllerFactory::impl_newLockout);
}
