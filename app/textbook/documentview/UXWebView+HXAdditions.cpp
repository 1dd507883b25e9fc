#include "UXWebView+HXAdditions.h"

#include "platform/core/OBKeyValueCoding.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/web/view/UXWebView.h"
#include "platform/web/view/WebView.h"

OB_REGISTERS_FN(obRegisterUXWebViewHXAdditions);

void spi_setDoubleTapEnabled(UXWebView* view, bool enabled) {
    // By key, so a browser view of another kind that keeps the value its own way still hears it.
    if (WebView* browser = view ? view->browserView() : nullptr) obSetValueForKey(browser, OBValue(enabled), "doubleTapEnabled");
}

void obRegisterUXWebViewHXAdditions(OBRegistry& r) {
    r.extend<UXWebView>().method<void(OBObject*, bool)>(
        "spi_setDoubleTapEnabled:", [](OBObject* o, bool on) { spi_setDoubleTapEnabled(static_cast<UXWebView*>(o), on); });
}
