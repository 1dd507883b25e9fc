/*
 * Keeps the records of pushed documents in step with the navigation controller that displays them.
 * A push builds a page from the document, lets the delegate veto it on a modal stack, hands the
 * page to the navigation controller and records it; the pops take both away again. Each change of
 * the records ends in stackDidChange(). The navigation controllers are held weakly, so the records
 * still change when none is left to show them.
 */
#include "platform/frameworks/storeui/scriptkit/VKUINavigationDocumentController.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storeui/scriptkit/VKUIClientContext.h"
#include "platform/frameworks/storeui/scriptkit/VKUIViewController.h"

OB_REGISTERS(VKUINavigationDocumentController);

VKUINavigationDocumentController::VKUINavigationDocumentController(UXNavigationController* navigationController)
    : _navigationController(navigationController) {}

Ref<VKUINavigationDocumentController> VKUINavigationDocumentController::initWithNavigationController(
    UXNavigationController* navigationController) {
    return adopt(new VKUINavigationDocumentController(navigationController));
}

// Falls back to the controller given at the start both when no override was set and when the
// override has since gone away.
UXNavigationController* VKUINavigationDocumentController::navigationController() const {
    Ref<UXNavigationController> c = _override.lock();
    if (!c) c = _navigationController.lock();
    return c.get();  // the tab or the app holds it
}

// The push goes ahead unless the stack is modal and a live delegate that implements the selector
// answers NO.
bool VKUINavigationDocumentController::delegateLetsPush(const OBDictionary& document, const OBDictionary& options) {
    static const OBSel sel = obSel("modalDocumentController:willPushDocument:options:");
    Ref<OBObject> delegate = _delegate.lock();
    return !_modal || !delegate || !obRespondsToSelector(delegate.get(), sel) || obSend<bool>(delegate.get(), sel, this, document, options);
}

bool VKUINavigationDocumentController::pushDocument_options(const OBDictionary& document, const OBDictionary& options) {
    Ref<VKUIClientContext> context = _clientContext.lock();
    Ref<VKUIViewController> page = VKUIViewController::initWithDocument(context ? context->documentWithAppBagKeys(document) : document);
    // The page is built first, so the delegate is not asked about a document that names none.
    // Neither refusal has changed anything yet.
    if (!page || !delegateLetsPush(document, options)) return false;
    // Set before the push, so the flag is in place when the navigation controller takes the page.
    page->setExternalRequest(options["external"].boolValue());
    if (UXNavigationController* nav = navigationController())
        // By name, so a navigation controller of the app's own (one that keeps its root) answers.
        obSend<void>(nav, OB_SEL("pushViewController:animated:"), static_cast<UXViewController*>(page.get()), options["animated"].boolValue());
    _documents.push_back({page->documentTitle(), page->documentSource(), page});
    stackDidChange();
    return true;
}

bool VKUINavigationDocumentController::popDocument() {
    if (_documents.empty()) return false;
    // Moved out before pop_back() destroys the record, so the page is still alive for the
    // comparison with the top controller.
    Ref<VKUIViewController> page = std::move(_documents.back().viewController);
    _documents.pop_back();
    // The navigation controller pops only if this page is on top. If another controller covers it,
    // or it has already left, the record goes but the navigation stack stays as it is.
    if (UXNavigationController* nav = navigationController(); nav && nav->topViewController() == page.get())
        nav->popViewControllerAnimated(false);
    stackDidChange();
    return true;
}

void VKUINavigationDocumentController::popAllDocuments() {
    // Nothing changes on an empty stack, so the delegate hears nothing.
    if (_documents.empty()) return;
    _documents.clear();
    // Sent by name, as the push is, so a navigation controller of the app's own decides what an
    // empty list means for it.
    if (UXNavigationController* nav = navigationController())
        obSend<void>(nav, OB_SEL("setViewControllers:animated:"), std::vector<Ref<UXViewController>>{}, false);
    stackDidChange();
}

void VKUINavigationDocumentController::stackDidChange() {
    static const OBSel sel = obSel("navigationDocumentStackDidChange:");
    Ref<OBObject> delegate = _delegate.lock();
    if (delegate && obRespondsToSelector(delegate.get(), sel)) obSend<void>(delegate.get(), sel, this);
}

void VKUINavigationDocumentController::obRegister(OBRegistry& r) {
    r.def<VKUINavigationDocumentController, OBObject>("VKUINavigationDocumentController")
        .exposed("documentCount", &VKUINavigationDocumentController::documentCount)
        .exposed("isModal", &VKUINavigationDocumentController::isModal)
        .exposed("setOverrideNavigationController:", &VKUINavigationDocumentController::setOverrideNavigationController)
        .exposed("pushDocument:options:", &VKUINavigationDocumentController::pushDocument_options)
        .exposed("popDocument", &VKUINavigationDocumentController::popDocument)
        .exposed("popAllDocuments", &VKUINavigationDocumentController::popAllDocuments);
}
