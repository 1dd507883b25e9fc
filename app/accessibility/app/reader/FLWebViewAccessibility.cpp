// The book web view: a finished load is no layout change to announce, and the
// view's own layout report says nothing to the screen reader.
#include "app/accessibility/app/OBObject+FLAXPriv.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "platform/core/OBRuntime.h"
#include "platform/web/view/WebFrame.h"
#include "platform/web/view/WebView.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"

namespace {

OBClass* category = nullptr;

void didFinishLoad(OBObject* self, OBSel sel, WebView* view, WebFrame* frame) {
    _flaxIgnoreNextNotification(self, UXAccessibilityLayoutChangedNotification);
    VXAccessibilitySuper(category, self, sel, view, frame);
}

void layoutHasChanged(OBObject*, OBSel) {}

}  // namespace

OB_REGISTERS_FN(obRegisterFLWebViewAccessibility);

void obRegisterFLWebViewAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FLWebViewAccessibility", "FLWebView");
    d.method("webView:didFinishLoadForFrame:", &didFinishLoad).method("layoutHasChanged", &layoutHasChanged);
    category = d.categoryClass();
}
