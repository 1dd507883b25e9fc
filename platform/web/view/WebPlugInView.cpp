/*
 * Sends start and stop through the runtime by selector, while the registered impl_ methods change
 * the flag.
 */
#include "platform/web/view/WebPlugInView.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(WebPlugInView);

Ref<WebPlugInView> WebPlugInView::make() { return makeWithFrame<WebPlugInView>(GFRectZero); }

// Calling impl_webPlugInStart directly here would skip the steps that categories add around the
// dispatched method.
void WebPlugInView::webPlugInStart() {
    static const OBSel sel = obSel("webPlugInStart");
    obSend<void>(this, sel);
}

void WebPlugInView::webPlugInStop() {
    static const OBSel sel = obSel("webPlugInStop");
    obSend<void>(this, sel);
}

void WebPlugInView::obRegister(OBRegistry& r) {
    r.def<WebPlugInView, UXView>("WebPlugInView")
        .exposed("isStarted", &WebPlugInView::isStarted)
        .dispatched("webPlugInStart", &WebPlugInView::impl_webPlugInStart)
        .dispatched("webPlugInStop", &WebPlugInView::impl_webPlugInStop);
}
