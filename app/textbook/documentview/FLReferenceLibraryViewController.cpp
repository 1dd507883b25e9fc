/*
 * Puts the platform's dictionary screen for one term on white. The factory turns away an empty
 * term before it builds anything, and the viewWillAppear: override colours the view each time that
 * message arrives.
 */
#include "FLReferenceLibraryViewController.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"

OB_REGISTERS(FLReferenceLibraryViewController);

Ref<FLReferenceLibraryViewController> FLReferenceLibraryViewController::makeWithTerm(std::string term) {
    if (term.empty()) return nullptr;
    Ref<FLReferenceLibraryViewController> c = makeController<FLReferenceLibraryViewController>();
    c->setUpWithTerm(std::move(term));
    return c;
}

void FLReferenceLibraryViewController::impl_viewWillAppear(bool animated) {
    // The base's handler runs first, so the white set below stands over any colour that handler
    // gives the view.
    obSendSuper<void>(this, obClassOf<UXReferenceLibraryViewController>(), OB_SEL("viewWillAppear:"), animated);
    view()->setBackgroundColor(UXColor::whiteColor());
}

void FLReferenceLibraryViewController::obRegister(OBRegistry& r) {
    using C = FLReferenceLibraryViewController;
    r.def<C, UXReferenceLibraryViewController>("FLReferenceLibraryViewController")
        .dispatched("viewWillAppear:", &C::impl_viewWillAppear);
}
