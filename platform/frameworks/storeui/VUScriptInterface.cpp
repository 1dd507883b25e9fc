/*
 * Carries requests from a store page's script into the native store, and events from the store
 * back to the page. Values from the page may be script objects or native dictionaries and arrays,
 * so helpers read both forms and bound what they take before anything reaches the purchase
 * manager, the download queue or the application. Refused requests are logged and answered with
 * false. What script may call is decided by a table of selector names, apart from what is
 * registered for native callers. The page's window is held weakly, so calls that need it give null
 * or false once it has gone.
 */
#include "platform/frameworks/storeui/VUScriptInterface.h"

#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storeui/VUClientApplicationController.h"
#include "platform/frameworks/storeui/VUPurchaseManager.h"
#include "platform/frameworks/tradewell/VSDownloadQueue.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSWebURL.h"
#include "platform/ui/UXApplication.h"
#include "platform/web/bindings/WebViewScriptObject.h"
#include "platform/web/script/ScriptContext.h"

#include <algorithm>

OB_REGISTERS(VUScriptInterface);

namespace {
const Ref<OBLog>& scriptLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("storeui", "script");
    return log;
}

// Selector first, script name second. A method needs an entry here as well as its registration
// below before a page can call it on this class.
constexpr std::pair<std::string_view, std::string_view> kScriptNames[] = {
    {"addPurchaseWithInfo:", "buy"},
    {"openURL:", "openURL"},
};

OBValue nameForSelector(const std::string& selector) {
    std::string name = VUScriptInterface::scriptNameForSelector(selector);
    // Turns the empty string into a null value, the answer for a selector that script may not
    // call.
    return name.empty() ? OBValue() : OBValue(std::move(name));
}
constexpr size_t MaximumTitleBytes = 1024;

// A field of a script object or of a native dictionary.
OBValue fieldOf(const OBValue& value, const std::string& key) {
    // A value that is neither a script object nor a dictionary, such as the number 7 in a list,
    // gives null here and is refused by the caller's type checks.
    if (auto* script = dynamic_cast<WebViewScriptObject*>(value.object().get())) return script->valueForKey(key);
    return value.isDictionary() ? value[key] : OBValue();
}

// The entries of a script array or a native one, at most `limit`.
OBArray entriesOf(const OBValue& list, size_t limit) {
    if (list.isArray()) return OBArray(list.array().begin(), list.array().begin() + std::min(limit, list.array().size()));
    auto* script = dynamic_cast<WebViewScriptObject*>(list.object().get());
    if (!script) return {};
    const OBValue length = script->valueForKey("length");
    // The length is the page's own claim, so it is bounded while still a double: 1e300 becomes the
    // limit before the cast, which would be undefined for a number that large. NaN and negative
    // lengths fail the comparison and give 0.
    const size_t count = length.isNumber() && length.doubleValue() > 0 ? size_t(std::min(length.doubleValue(), double(limit))) : 0;
    OBArray entries;
    for (size_t i = 0; i < count; ++i) entries.push_back(script->webScriptValueAtIndex(uint32_t(i)));
    return entries;
}

// One download as the daemon reads it; null for an entry without a web address or of a kind not managed.
OBValue downloadRecord(const OBValue& entry, const std::vector<std::string>& kinds) {
    const OBValue url = fieldOf(entry, "url"), title = fieldOf(entry, "title"), kind = fieldOf(entry, "kind");
    // The test for empty kinds also guards kinds.front() on the next line.
    if (!url.isString() || !VSWebURLWithString(url.string()) || kinds.empty()) return OBValue();
    // Only a kind that is not a string falls back to the first one; a string naming an unknown
    // kind is refused below.
    const std::string chosen = kind.isString() ? kind.string() : kinds.front();
    if (std::find(kinds.begin(), kinds.end(), chosen) == kinds.end()) return OBValue();
    OBDictionary properties{{std::string(VSDownloadPropertyKind), chosen}};
    // An over-long title is left out but the download still goes ahead: 1024 bytes are kept, 1025
    // are not.
    if (title.isString() && title.string().size() <= MaximumTitleBytes) properties.set(std::string(VSDownloadPropertyTitle), title);
    OBDictionary asset{{std::string(VSDownloadAssetPropertyURL), url}};
    return OBDictionary{{"0", int64_t(0)},
                        {"1", std::move(properties)},
                        {"2", OBDictionary{{std::string(VSDownloadAssetTypeMedia), OBArray{OBValue(std::move(asset))}}}}};
}

// No key of the interface is readable from script.
bool everyKeyExcluded(const std::string&) { return true; }
}  // namespace

std::string VUScriptInterface::scriptNameForSelector(const std::string& selector) {
    // The match is on the whole selector, colon included, so "openURL" without it finds nothing.
    for (const auto& [sel, name] : kScriptNames)
        if (sel == selector) return std::string(name);
    return std::string();
}

void VUScriptInterface::setWindowScriptObject(WebViewScriptObject* window) { _window = Weak<WebViewScriptObject>(window); }

WebViewScriptObject* VUScriptInterface::windowScriptObject() const { return _window.lock().get(); }

// True means that a purchase was started, not that it succeeded; the outcome comes later as the
// purchase manager's notification.
bool VUScriptInterface::addPurchaseWithInfo(const OBValue& info) {
    OBValue params;
    if (auto* script = dynamic_cast<WebViewScriptObject*>(info.object().get())) params = script->valueForKey("buyParams");
    else if (info.isDictionary()) params = info["buyParams"];
    // Anything but a string stops here, including the null left when info is of neither form. The
    // manager itself answers null for empty or over-long parameters.
    if (!params.isString() || !VUPurchaseManager::sharedManager()->purchaseItemWithBuyParameters(params.string())) {
        scriptLog()->error("Refused a page's buy without usable buy parameters");
        return false;
    }
    return true;
}

ScriptGlobalContextRef VUScriptInterface::copyJavaScriptContext() const {
    // The strong reference keeps the window alive between the check and the retain.
    Ref<WebViewScriptObject> window = _window.lock();
    if (!window || !window->scriptContext()) return nullptr;
    // Retained before the window's reference is let go, so the context stays valid for the caller,
    // who must release it.
    return ScriptGlobalContextRetain(ScriptContextGetGlobalContext(window->scriptContext()));
}

bool VUScriptInterface::addExternalDownloads(const OBValue& downloads) {
    Ref<VUClientApplicationController> client = VUClientApplicationController::sharedController();
    Ref<VSDownloadQueue> queue = client ? client->downloadQueue() : nullptr;
    if (!queue) {
        scriptLog()->error("Refused a page's downloads: the store has no download queue");
        return false;
    }
    const std::vector<std::string>& kinds = queue->downloadManager()->managerOptions()->downloadKinds();
    OBArray records;
    // The limit counts entries before they are checked, so unusable ones use up places: with 64
    // bad entries in front, a good 65th is never looked at.
    for (const OBValue& entry : entriesOf(downloads, VUMaximumExternalDownloads))
        if (OBValue record = downloadRecord(entry, kinds); !record.isNull()) records.push_back(std::move(record));
        else scriptLog()->error("Refused a page's download without a web address or of a kind the store does not keep");
    // With no usable record the daemon is not troubled at all.
    if (records.empty()) return false;
    // Returns before the daemon has answered, so a later error is only logged and the page has
    // already been told true.
    queue->downloadManager()->addDownloads_beforeDownload_afterDownload_completionBlock(records, 0, 0, [](const Ref<OBError>& error) {
        if (error) scriptLog()->error("The store did not take a page's downloads: %s", error->description());
    });
    return true;
}

bool VUScriptInterface::openURL(const std::string& url) {
    Ref<OBURL> web = VSWebURLWithString(url);
    UXApplication* app = UXApplication::sharedApplication();
    // A string that is no web address, such as "javascript:alert(1)", gives a null URL and never
    // reaches the application.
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
    // Evaluates to a function rather than firing at once, so the name and detail go in as
    // arguments and quotes in a name cannot change the script.
    OBValue fire = window->evaluateWebScript(
        "(function (name, detail) { var e = document.createEvent('CustomEvent');"
        " e.initCustomEvent(name, false, false, detail); return document.dispatchEvent(e); })");
    auto* function = dynamic_cast<WebViewScriptObject*>(fire.object().get());
    // The first argument of "call" is the function's this, here null; the name and detail follow.
    // The event is not cancelable, so a listener cannot turn the result false through
    // preventDefault.
    return function && function->callWebScriptMethod_withArguments("call", {OBValue(), OBValue(name), object}).boolValue();
}

int64_t VUScriptInterface::purchaseAnimationStyleFromString(const std::string& style) {
    // Matching is exact, so "None" gives -1.
    if (style.empty() || style == "default") return 0;
    return style == "none" ? 1 : -1;
}

void VUScriptInterface::obRegister(OBRegistry& r) {
    // Exposing a method makes it callable by selector, not from a page: addExternalDownloads: and
    // dispatchEvent:forName: have no entry in kScriptNames, so a subclass has to name them itself.
    r.def<VUScriptInterface, OBObject>("VUScriptInterface")
        .exposed("addPurchaseWithInfo:", &VUScriptInterface::addPurchaseWithInfo)
        .exposed("openURL:", &VUScriptInterface::openURL)
        .exposed("addExternalDownloads:", &VUScriptInterface::addExternalDownloads)
        .exposed("dispatchEvent:forName:", &VUScriptInterface::dispatchEvent_forName)
        .classMethod("purchaseAnimationStyleFromString:", &VUScriptInterface::purchaseAnimationStyleFromString)
        .classMethod("webScriptNameForSelector:", &nameForSelector)
        .classMethod("isKeyExcludedFromWebScript:", &everyKeyExcluded);
}
