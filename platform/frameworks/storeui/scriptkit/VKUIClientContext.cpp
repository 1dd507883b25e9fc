/*
 * Makes a context from a runtime class, then sends set-up, previews and metrics requests to it by
 * selector, so a subclass's method is found first and the impl_ methods here serve as the base
 * behaviour. The selector strings sent must match those given in obRegister. Set-up fills the
 * configuration and client identifier. A separate map of bag keys, filled by the app, rewrites a
 * pressed element's document before its page is made.
 */
#include "platform/frameworks/storeui/scriptkit/VKUIClientContext.h"

#include "platform/core/OBClass.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/storeui/scriptkit/VKUIMetricsController.h"
#include "platform/frameworks/storeui/scriptkit/VKUIViewController.h"

OB_REGISTERS(VKUIClientContext);

Ref<VKUIClientContext> VKUIClientContext::initWithConfigurationDictionary(const OBDictionary& configuration) {
    return makeWithClass(obClassOf<VKUIClientContext>(), configuration);
}

// A null class yields no instance, and an instance of another kind fails the cast; both return
// null before any set-up is sent. The context is handed out only after its set-up returned true.
Ref<VKUIClientContext> VKUIClientContext::makeWithClass(OBClass* cls, const OBDictionary& configuration) {
    Ref<OBObject> made = cls ? cls->makeInstance() : nullptr;
    Ref<VKUIClientContext> context(dynamic_cast<VKUIClientContext*>(made.get()));
    return context && context->configureWithDictionary(configuration) ? context : nullptr;
}

bool VKUIClientContext::configureWithDictionary(const OBDictionary& configuration) {
    return obSend<bool>(this, OB_SEL("initWithConfigurationDictionary:"), configuration);
}

// The identifier is copied out here once, so setClientIdentifier later changes it without touching
// the stored dictionary.
bool VKUIClientContext::impl_configure(const OBDictionary& configuration) {
    _configuration = configuration;
    _clientIdentifier = configuration["clientIdentifier"].stringValue();
    return true;
}

Ref<VSURLBag> VKUIClientContext::URLBag() const {
    // The fallback is not stored in _bag, so a bag set later takes over from the next call.
    return _bag ? _bag : VSURLBag::URLBagForContext(VSURLBagContext::contextWithBagType(0).get());
}

void VKUIClientContext::setURLBagKey_forIdentifier(const std::string& key, const std::string& identifier) {
    if (identifier.empty()) return;
    // An empty key removes the mapping, and lookups then give back the identifier itself.
    if (key.empty()) _bagKeys.erase(identifier);
    else _bagKeys[identifier] = key;
}

std::string VKUIClientContext::URLBagKeyForIdentifier(const std::string& identifier) const {
    auto found = _bagKeys.find(identifier);
    return found == _bagKeys.end() ? identifier : found->second;
}

OBDictionary VKUIClientContext::documentWithAppBagKeys(const OBDictionary& document) const {
    const OBValue* key = document.find("pageKey");
    // Only a string "pageKey" with a mapping is rewritten, and by one lookup: with a set to b and
    // b set to c, a document for a loads b, not c.
    if (!key || !key->isString() || !_bagKeys.count(key->string())) return document;
    OBDictionary mapped = document;
    mapped.set("pageKey", OBValue(URLBagKeyForIdentifier(key->string())));
    return mapped;
}

Ref<UXViewController> VKUIClientContext::previewViewControllerForViewElement(const OBDictionary& element) {
    return obSend<Ref<UXViewController>>(this, OB_SEL("previewViewControllerForViewElement:"), element);
}

Ref<UXViewController> VKUIClientContext::impl_previewViewControllerForViewElement(const OBDictionary& element) {
    return VKUIViewController::initWithDocument(documentWithAppBagKeys(element));
}

void VKUIClientContext::getDefaultMetricsControllerWithCompletionBlock(std::function<void(VKUIMetricsController*)> completion) {
    obSend<void>(this, OB_SEL("getDefaultMetricsControllerWithCompletionBlock:"), std::move(completion));
}

void VKUIClientContext::impl_getDefaultMetricsController(std::function<void(VKUIMetricsController*)> completion) {
    // The controller is made and kept even when no completion was given.
    if (!_metricsController) _metricsController = VKUIMetricsController::initWithClientContext(this);
    if (!completion) return;
    // The block holds its own reference, so the controller outlives the context if that goes
    // before the main queue runs the block.
    Ref<VKUIMetricsController> controller = _metricsController;
    obDispatchAsync(obDispatchGetMainQueue(), [controller, completion = std::move(completion)] { completion(controller.get()); });
}

void VKUIClientContext::obRegister(OBRegistry& r) {
    r.def<VKUIClientContext, OBObject>("VKUIClientContext")
        .factory([] { return Ref<OBObject>(adopt(new VKUIClientContext())); })
        .dispatched("initWithConfigurationDictionary:", &VKUIClientContext::impl_configure)
        .dispatched("getDefaultMetricsControllerWithCompletionBlock:", &VKUIClientContext::impl_getDefaultMetricsController)
        .dispatched("previewViewControllerForViewElement:", &VKUIClientContext::impl_previewViewControllerForViewElement)
        .exposed("setURLBagKey:forIdentifier:", &VKUIClientContext::setURLBagKey_forIdentifier)
        .exposed("URLBagKeyForIdentifier:", &VKUIClientContext::URLBagKeyForIdentifier)
        .exposed("URLBag", &VKUIClientContext::URLBag)
        .exposed("clientIdentifier", &VKUIClientContext::clientIdentifier)
        .exposed("setPurchaseReferrerURL:", &VKUIClientContext::setPurchaseReferrerURL);
}
