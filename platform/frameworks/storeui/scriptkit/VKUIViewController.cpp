#include "platform/frameworks/storeui/scriptkit/VKUIViewController.h"

#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storeui/scriptkit/VKUIProductLockupCollectionViewCell.h"
#include "platform/frameworks/storeui/scriptkit/VKUIURL.h"
#include "platform/ui/UXTapGestureRecognizer.h"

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
    if (const OBValue* lockup = document.find("lockup"); lockup && lockup->isDictionary()) c->_lockup = lockup->dictionary();
    c->setTitle(c->_documentTitle);
    return c;
}

void VKUIViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<VUStorePageViewController>(), OB_SEL("viewDidLoad"));
    if (!_lockup.empty()) {
        _lockupCell = VKUIProductLockupCollectionViewCell::make();
        _lockupCell->setAutoresizingMask(UXViewAutoresizingFlexibleWidth);
        _lockupCell->configureWithLockup(_lockup);
        view()->addSubview(_lockupCell.get());
        _lockupCell->addGestureRecognizer(
            UXTapGestureRecognizer::makeWithTarget_action<UXTapGestureRecognizer>(this, OB_SEL("_productLockupTapped")).get());
        placeLockup();
    }
    reloadData();
}

void VKUIViewController::placeLockup() {
    if (!_lockupCell || !isViewLoaded()) return;
    // Placed at every layout pass: only a change is made, so placing it asks for no further pass.
    const GFRect frame{{0, 0}, {view()->bounds().size.width, VKUIProductLockupCollectionViewCell::kHeight}};
    if (_lockupCell->frame() != frame) _lockupCell->setFrame(frame);
    if (view()->subviews().empty() || view()->subviews().back().get() != _lockupCell.get()) view()->bringSubviewToFront(_lockupCell.get());
}

void VKUIViewController::_productLockupTapped() {
    // Opening the product is the app's: the store kit only says the user asked.
    static const OBSel selected = obSel("productLockupSelected");
    if (obRespondsToSelector(this, selected)) obSendBoxed(this, selected);
}

void VKUIViewController::impl_viewDidLayoutSubviews() {
    obSendSuper<void>(this, obClassOf<VUStorePageViewController>(), OB_SEL("viewDidLayoutSubviews"));
    placeLockup();
}

void VKUIViewController::impl_storePageFinished(VUStorePageViewController* page, bool success) {
    obSendSuper<void>(this, obClassOf<VUStorePageViewController>(), OB_SEL("storePage:finishedWithSuccess:"), page, success);
    placeLockup();
}

void VKUIViewController::obRegister(OBRegistry& r) {
    r.def<VKUIViewController, VUStorePageViewController>("VKUIViewController")
        .dispatched("viewDidLoad", &VKUIViewController::impl_viewDidLoad)
        .dispatched("viewDidLayoutSubviews", &VKUIViewController::impl_viewDidLayoutSubviews)
        .dispatched("storePage:finishedWithSuccess:", &VKUIViewController::impl_storePageFinished)
        .exposed("documentTitle", &VKUIViewController::documentTitle)
        .exposed("_productLockupTapped", &VKUIViewController::_productLockupTapped);
}
