/*
 * Registers the class as a kind of UXWebView and builds each new view before handing it out.
 */
#include "platform/frameworks/storeui/VUWebView.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(VUWebView);

Ref<VUWebView> VUWebView::makeWithFrame(GFRect frame) {
    Ref<VUWebView> view = UXView::makeWithFrame<VUWebView>(frame);
    view->build();
    return view;
}

void VUWebView::obRegister(OBRegistry& r) { r.def<VUWebView, UXWebView>("VUWebView"); }
