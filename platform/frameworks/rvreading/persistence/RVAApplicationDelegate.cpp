/*
 * Decides by scheme whether a URL may be opened and passes accepted ones to the platform
 * application. Both public methods go through selectors, and impl_openURL asks validURLSchemes the
 * same way, so a subclass can change the schemes and keep the opening code.
 */
#include "platform/frameworks/rvreading/persistence/RVAApplicationDelegate.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXView.h"

#include <algorithm>

OB_REGISTERS(RVAApplicationDelegate);

std::set<std::string> RVAApplicationDelegate::validURLSchemes() {
    static const OBSel sel = obSel("validURLSchemes");
    return obSend<std::set<std::string>>(this, sel);
}

bool RVAApplicationDelegate::openURL(OBURL* url) {
    static const OBSel sel = obSel("openURL:");
    return obSend<bool>(this, sel, url);
}

bool RVAApplicationDelegate::impl_openURL(OBURL* url) {
    if (!url) return false;
    std::string scheme = url->scheme().value_or("");
    // Lowercasing makes "HTTP" match "http", so the accepted set must be in lower case.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (!validURLSchemes().contains(scheme)) return false;
    UXApplication* application = UXApplication::sharedApplication();
    if (!application) return false;
    application->openURL_options_completionHandler(url, {}, nullptr);
    // True means the URL was handed over; with no completion handler, the outcome is not reported.
    return true;
}

void RVAApplicationDelegate::obRegister(OBRegistry& r) {
    r.def<RVAApplicationDelegate, OBObject>("RVAApplicationDelegate")
        .dispatched("validURLSchemes", &RVAApplicationDelegate::impl_validURLSchemes)
        .dispatched("openURL:", &RVAApplicationDelegate::impl_openURL);
}
