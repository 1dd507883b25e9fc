/*
 * Carries an application script's calls over to the native controller. Each call first locks a
 * weak reference to the controller, checks its argument, and then hands the work on: tabs to the
 * controller, pushes and pops to the selected tab's stack, presented documents to the modal stack,
 * previews to the client context. A controller that is gone or an argument of the wrong kind gives
 * the script false, or an empty string for the tab identifier.
 */
#include "platform/frameworks/storeui/scriptkit/VKUIApplicationScriptObject.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storeui/scriptkit/VKUIApplicationController.h"

OB_REGISTERS(VKUIApplicationScriptObject);

Ref<VKUIApplicationScriptObject> VKUIApplicationScriptObject::initWithAppContext_applicationController(
    QKAppContext* context, VKUIApplicationController* controller) {
    Ref<VKUIApplicationScriptObject> object = makeWithAppContext<VKUIApplicationScriptObject>(context);
    // Weak, so a script that holds on to this object does not keep the controller alive.
    object->_controller = Weak<VKUIApplicationController>(controller);
    return object;
}

bool VKUIApplicationScriptObject::setTabs(const OBValue& tabs) {
    Ref<VKUIApplicationController> c = _controller.lock();
    // The order matters: the value is read as an array after it is known to be one.
    return c && tabs.isArray() && c->setTabsFromScript(tabs.array());
}

bool VKUIApplicationScriptObject::pushDocument(const OBValue& document) {
    Ref<VKUIApplicationController> c = _controller.lock();
    // The strong reference lasts to the end of the call, so the controller can't go away while its
    // stack, a plain pointer, is in use. No selected stack gives false.
    VKUINavigationDocumentController* stack = c ? c->selectedDocumentController() : nullptr;
    return stack && document.isDictionary() && stack->pushDocument_options(document.dictionary(), {});
}

bool VKUIApplicationScriptObject::popDocument() {
    Ref<VKUIApplicationController> c = _controller.lock();
    VKUINavigationDocumentController* stack = c ? c->selectedDocumentController() : nullptr;
    return stack && stack->popDocument();
}

bool VKUIApplicationScriptObject::presentDocument(const OBValue& document) {
    Ref<VKUIApplicationController> c = _controller.lock();
    // Uses the modal stack, so this works whichever tab is selected.
    return c && document.isDictionary() && c->modalDocumentController()->pushDocument_options(document.dictionary(), {});
}

bool VKUIApplicationScriptObject::previewDocument(const OBValue& element) {
    Ref<VKUIApplicationController> c = _controller.lock();
    Ref<UXViewController> preview = c && element.isDictionary() ? c->clientContext()->previewViewControllerForViewElement(element.dictionary()) : nullptr;
    if (!preview) return false;
    c->tabBarController()->presentViewController_animated_completion(preview.get(), true);
    return preview->presentingViewController() != nullptr;  // refused while something else shows
}

std::string VKUIApplicationScriptObject::selectedTabIdentifier() const {
    Ref<VKUIApplicationController> c = _controller.lock();
    return c ? c->selectedTabIdentifier() : std::string();
}

void VKUIApplicationScriptObject::obRegister(OBRegistry& r) {
    // The protocol's list and the exposed methods below use the same selector strings. A new
    // script call needs an entry in both.
    r.protocol("VKUIApplicationScriptExport")
        .inherits(QKJSExportProtocol)
        .required<bool(const OBValue&)>("setTabs:")
        .required<bool(const OBValue&)>("pushDocument:")
        .required<bool()>("popDocument")
        .required<bool(const OBValue&)>("presentDocument:")
        .required<bool(const OBValue&)>("previewDocument:")
        .required<std::string()>("selectedTabIdentifier");
    r.def<VKUIApplicationScriptObject, QKJSObject>("VKUIApplicationScriptObject")
        .exposed("setTabs:", &VKUIApplicationScriptObject::setTabs)
        .exposed("pushDocument:", &VKUIApplicationScriptObject::pushDocument)
        .exposed("popDocument", &VKUIApplicationScriptObject::popDocument)
        .exposed("presentDocument:", &VKUIApplicationScriptObject::presentDocument)
        .exposed("previewDocument:", &VKUIApplicationScriptObject::previewDocument)
        .exposed("selectedTabIdentifier", &VKUIApplicationScriptObject::selectedTabIdentifier)
        .adopts("VKUIApplicationScriptExport");
}
