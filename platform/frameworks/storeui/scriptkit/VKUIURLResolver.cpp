#include "platform/frameworks/storeui/scriptkit/VKUIURLResolver.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/storeui/scriptkit/VKUIURL.h"

OB_REGISTERS(VKUIURLResolver);

Ref<VKUIURLResolver> VKUIURLResolver::initWithURL_delegate(VKUIURL* url, OBObject* delegate) {
    if (!url) return nullptr;
    Ref<VKUIURLResolver> r = adopt(new VKUIURLResolver());
    r->_url = Ref<VKUIURL>(url);
    r->_delegate = Weak<OBObject>(delegate);
    return r;
}

bool VKUIURLResolver::resolveWith(Resolve resolve) {
    if (_started || !_url->httpURL()) return false;
    _started = true;
    Ref<VKUIURLResolver> self(this);
    obDispatchAsync(obDispatchGetMainQueue(), [self, resolve = std::move(resolve)] { self->finish(resolve); });
    return true;
}

void VKUIURLResolver::finish(const Resolve& resolve) {
    if (_cancelled) return;
    const std::string web = _url->httpURL()->absoluteString();
    OBDictionary document = resolve ? resolve(_url.get()) : OBDictionary();
    if (document.empty()) document = {{"url", OBValue(web)}};
    _finished = true;
    static const OBSel finished = obSel("URLResolver:didFinishWithResult:");
    Ref<OBObject> delegate = _delegate.lock();
    if (delegate && obRespondsToSelector(delegate.get(), finished))
        obSend<void>(delegate.get(), finished, static_cast<OBObject*>(this),
                     OBDictionary{{"url", OBValue(web)}, {"document", OBValue(std::move(document))}});
}

void VKUIURLResolver::obRegister(OBRegistry& r) {
    r.def<VKUIURLResolver, OBObject>("VKUIURLResolver").exposed("URL", &VKUIURLResolver::URL);
}
