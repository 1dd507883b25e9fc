/*
 * Builds the object that holds a web view's engine view and scroller, both empty until filled from
 * outside, and registers them for lookup by name.
 */
#include "platform/web/view/UXWebViewInternal.h"

#include "platform/core/OBRegistry.h"
#include "platform/ui/UXScrollView.h"
#include "platform/web/view/WebView.h"

OB_REGISTERS(UXWebViewInternal);

Ref<UXWebViewInternal> UXWebViewInternal::make() { return adopt(new UXWebViewInternal()); }

// Defined here, where WebView and UXScrollView are complete types, because destroying the
// references releases both.
UXWebViewInternal::~UXWebViewInternal() = default;

void UXWebViewInternal::obRegister(OBRegistry& r) {
    r.def<UXWebViewInternal, OBObject>("UXWebViewInternal")
        .ivar("browserView", &UXWebViewInternal::browserView)
        .ivar("scroller", &UXWebViewInternal::scroller);
}
