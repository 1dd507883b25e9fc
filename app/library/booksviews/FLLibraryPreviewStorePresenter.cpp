/*
 * Offers the store's page of a book as its preview and pushes the page onto a navigation stack
 * when the preview is committed. The factory does all the deciding: it returns a presenter only
 * when the book, the connection and the page are all there, so an existing presenter always has a
 * page to give. The originating view controller and the presentation controller are held weakly,
 * the page strongly.
 */
#include "app/library/booksviews/FLLibraryPreviewStorePresenter.h"

#include "app/library/booksviews/UXViewController+FLFlowControllers.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/shopface/SPUIPreviewViewController.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXPreviewPresentationController.h"
#include "platform/ui/UXViewController.h"

OB_REGISTERS(FLLibraryPreviewStorePresenter);

namespace {
bool connectedToInternet() {
    UXApplication* app = UXApplication::sharedApplication();
    OBObject* delegate = app ? app->delegateObject() : nullptr;
    static const OBSel connected = obSel("isConnectedToInternet");
    // With no application, no delegate, or a delegate that does not answer the question, the
    // device counts as offline.
    return delegate && obRespondsToSelector(delegate, connected) && obSendBoxed(delegate, connected).boolValue();
}
}  // namespace

Ref<FLLibraryPreviewStorePresenter> FLLibraryPreviewStorePresenter::previewPresenterForBook_library_originatingViewController(
    FLLibraryAsset* book, FLLibrary*, UXViewController* origin) {
    if (!book || book->storeID().empty() || !connectedToInternet()) return nullptr;
    // None for an identifier that is not a store identifier.
    Ref<UXViewController> preview = SPUIPreviewViewController::previewViewControllerWithStoreID(book->storeID());
    if (!preview) return nullptr;
    Ref<FLLibraryPreviewStorePresenter> presenter = adopt(new FLLibraryPreviewStorePresenter());
    presenter->_originatingViewController = Weak<UXViewController>(origin);
    presenter->_previewViewController = std::move(preview);
    return presenter;
}

Ref<UXViewController> FLLibraryPreviewStorePresenter::previewingContext_viewControllerForLocation(UXPreviewingContext*, GFPoint) {
    // The location plays no part, and asking again gives the same page.
    return _previewViewController;
}

void FLLibraryPreviewStorePresenter::previewingContext_commitViewController(UXPreviewingContext*, UXViewController* controller) {
    static const OBSel push = obSel("presenterPushViewController:animated:completion:");
    // What gets pushed is the controller handed in by the caller, without animation and without a
    // completion. If no ancestor qualifies, the commit does nothing.
    if (OBObject* stack = flAncestorFlowControllerConformingToProtocol(_originatingViewController.lock().get(), "FLPresenting",
                                                                       "presenterPushViewController:animated:completion:"))
        obSendBoxed(stack, push, {OBValue(Ref<OBObject>(controller)), OBValue(false), OBValue()});
}

UXPreviewPresentationController* FLLibraryPreviewStorePresenter::previewPresentationController() const {
    return _previewPresentationController.lock().get();
}

void FLLibraryPreviewStorePresenter::setPreviewPresentationController(UXPreviewPresentationController* controller) {
    _previewPresentationController = Weak<UXPreviewPresentationController>(controller);
}

void FLLibraryPreviewStorePresenter::obRegister(OBRegistry& r) {
    using C = FLLibraryPreviewStorePresenter;
    // Only these two methods can be reached by selector; the presentation controller's accessors
    // go through the C++ interface.
    r.def<C, OBObject>("FLLibraryPreviewStorePresenter")
        .adopts("FLLibraryPreviewPresenting")
        .exposed("previewingContext:viewControllerForLocation:", &C::previewingContext_viewControllerForLocation)
        .exposed("previewingContext:commitViewController:", &C::previewingContext_commitViewController);
}
