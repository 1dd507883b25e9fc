#include "platform/frameworks/storeui/scriptkit/VKUIViewController.h"

#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storeui/scriptkit/VKUIURL.h"

OB_REGISTERS(VKUIViewController);

Ref<VKUIViewController> VKUIViewController::initWithDocument(const OBDictionary& document) {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("storeui", "script");
    Ref<VSURLRequestProperties> properties;
    std::string source;
    if (const OBValue* key = document.find("pageKey"); key && key->isString() && !key->string().empty()) {
        properties = VSURLRequestProperties::make();
        properties->setURLBagKey(source = key->string());
    } else if (const OBValue* url = document.find("url"); url && url->isString()) {
        Ref<OBURL> address = OBURL::URLWithString(url->string());
        if (VKUIURL::isWebURL(address.get())) properties = VSURLRequestProperties::initWithURL(source = url->string());
    }
    if (!properties) {
        log->error("Refused a document that names no bag key or web address: %@", OBValue(document));
        return nullptr;
    }
    Ref<VKUIViewController> c = makeController<VKUIViewController>();
    c->setURLRequestProperties(properties.get());
    c->_documentTitle = document["title"].stringValue();
    c->_source = std::move(source);
    c->setTitle(c->_documentTitle);
    return c;
}

void VKUIViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<VUStorePageViewController>(), OB_SEL("viewDidLoad"));
    reloadData();
}

void VKUIViewController::obRegister(OBRegistry& r) {
    r.def<VKUIViewController, VUStorePageViewController>("VKUIViewController")
        .dispatched("viewDidLoad", &VKUIViewController::impl_viewDidLoad)
        .exposed("documentTitle", &VKUIViewController::documentTitle);
}
