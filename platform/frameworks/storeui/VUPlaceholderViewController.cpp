#include "platform/frameworks/storeui/VUPlaceholderViewController.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VUPlaceholderViewController);

Ref<VUScriptProperties> VUPlaceholderViewController::copyScriptProperties() {
    return obSend<Ref<VUScriptProperties>>(this, OB_SEL("copyScriptProperties"));
}

void VUPlaceholderViewController::setScriptProperties(VUScriptProperties* properties) {
    obSend<void>(this, OB_SEL("setScriptProperties:"), properties);
}

void VUPlaceholderViewController::impl_setScriptProperties(VUScriptProperties* properties) {
    _properties = properties ? properties->copy() : VUScriptProperties::make();
    if (UXColor* color = _properties->backgroundColor()) view()->setBackgroundColor(Ref<UXColor>(color));
}

void VUPlaceholderViewController::obRegister(OBRegistry& r) {
    r.def<VUPlaceholderViewController, VUViewController>("VUPlaceholderViewController")
        .dispatched("copyScriptProperties", &VUPlaceholderViewController::impl_copyScriptProperties)
        .dispatched("setScriptProperties:", &VUPlaceholderViewController::impl_setScriptProperties);
}
