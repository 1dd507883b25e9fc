#include "platform/frameworks/storeui/VUScriptInterface.h"

#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storeui/VUPurchaseManager.h"
#include "platform/frameworks/tradewell/VSWebURL.h"
#include "platform/ui/UXApplication.h"
#include "platform/web/bindings/WebViewScriptObject.h"

OB_REGISTERS(VUScriptInterface);

namespace {
const Ref<OBLog>& scriptLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("storeui", "script");
    return log;
}

constexpr std::pair<std::string_view, std::string_view> kScriptNames[] = {
    {"addPurchaseWithInfo:", "buy"},
    {"openURL:", "openURL"},
};

OBValue nameForSelector(const std::string& selector) {
    std::string name = VUScriptInterface::scriptNameForSelector(selector);
    return name.empty() ? OBValue() : OBValue(std::move(name));
}
// No key of the interface is readable from script.
bool everyKeyExcluded(const std::string&) { return true; }
}  // namespace

std::string VUScriptInterface::scriptNameForSelector(const std::string& selector) {
    for (const auto& [sel, name] : kScriptNames)
        if (sel == selector) return std::string(name);
    return std::string();
}

void VUScriptInterface::setWindowScriptObject(WebViewScriptObject* window) { _window = Weak<WebViewScriptObject>(window); }

WebViewScriptObject* VUScriptInterface::windowScriptObject() const { return _window.lock().get(); }

bool VUScriptInterface::addPurchaseWithInfo(const OBValue& info) {
    OBValue params;
    if (auto* script = dynamic_cast<WebViewScriptObject*>(info.object().get())) params = script->valueForKey("buyParams");
    else if (info.isDictionary()) params = info["buyParams"];
    if (!params.isString() || !VUPurchaseManager::sharedManager()->purchaseItemWithBuyParameters(params.string())) {
        scriptLog()->error("Refused a page's buy without usable buy parameters");
        return false;
    }
    return true;
}

bool VUScriptInterface::openURL(const std::string& url) {
    Ref<OBURL> web = VSWebURLWithString(url);
    UXApplication* app = UXApplication::sharedApplication();
    if (!web || !app) {
        scriptLog()->error("Refused to open %s from a store page", url);
        return false;
    }
    app->openURL_options_completionHandler(web.get(), {}, nullptr);
    return true;
}

bool VUScriptInterface::dispatchEvent_forName(const OBValue& object, const std::string& name) {
    Ref<WebViewScriptObject> window = _window.lock();
    if (!window || name.empty()) return false;
    OBValue fire = window->evaluateWebScript(
        "(function (name, detail) { var e = document.createEvent('CustomEvent');"
        " e.initCustomEvent(name, false, false, detail); return document.dispatchEvent(e); })");
    auto* function = dynamic_cast<WebViewScriptObject*>(fire.object().get());
    return function && function->callWebScriptMethod_withArguments("call", {OBValue(), OBValue(name), object}).boolValue();
}

int64_t VUScriptInterface::purchaseAnimationStyleFromString(const std::string& style) {
    if (style.empty() || style == "default") return 0;
    return style == "none" ? 1 : -1;
}

void VUScriptInterface::obRegister(OBRegistry& r) {
    r.def<VUScriptInterface, OBObject>("VUScriptInterface")
        .exposed("addPurchaseWithInfo:", &VUScriptInterface::addPurchaseWithInfo)
        .exposed("openURL:", &VUScriptInterface::openURL)
        .exposed("dispatchEvent:forName:", &VUScriptInterface::dispatchEvent_forName)
        .classMethod("purchaseAnimationStyleFromString:", &VUScriptInterface::purchaseAnimationStyleFromString)
        .classMethod("webScriptNameForSelector:", &nameForSelector)
        .classMethod("isKeyExcludedFromWebScript:", &everyKeyExcluded);
}
