#pragma once
// The object a legacy store page's script sees as "melodex": the web
// controller asks the shared client controller for one per page
// (newScriptInterface) and puts it into the page's window before the page's
// script runs. Script calls only the methods the class names
// (webScriptNameForSelector:): here "buy" (buy parameters under "buyParams",
// through the purchase manager) and "openURL" (web addresses only, opened by
// the application); a subclass names its own and passes others to the base.
// dispatchEvent:forName: fires a CustomEvent at the page's document.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/web/script/ScriptBase.h"

#include <string>

class OBRegistry;
class WebViewScriptObject;

inline constexpr std::string_view VUScriptInterfaceWindowKey = "melodex";
inline constexpr size_t VUMaximumExternalDownloads = 64;

class VUScriptInterface : public OBObject {
public:
    static Ref<VUScriptInterface> make() { return makeInterface<VUScriptInterface>(); }

    // The page's window (held weakly); events go to its document.
    void setWindowScriptObject(WebViewScriptObject* window);
    WebViewScriptObject* windowScriptObject() const;

    // Script's "buy": the info's "buyParams" bought once; false for none or past the purchase manager's bound.
    bool addPurchaseWithInfo(const OBValue& info);
    // The page's script context, retained (the caller releases it); null once the page has gone.
    ScriptGlobalContextRef copyJavaScriptContext() const;
    // Downloads a page hands over, into the shared client controller's download queue: each entry's "url"
    // (web addresses only), "title" and "kind" (one the queue manages; none: its first). At most
    // VUMaximumExternalDownloads are taken; false when none is usable or there is no queue.
    bool addExternalDownloads(const OBValue& downloads);
    // Script's "openURL": only a web address goes to the application.
    bool openURL(const std::string& url);
    // Fires the event named at the page's document, with the object as its detail; false without a page.
    bool dispatchEvent_forName(const OBValue& object, const std::string& name);
    // 0 for the standard animation ("" or "default"), 1 for none ("none"), -1 for any other.
    static int64_t purchaseAnimationStyleFromString(const std::string& style);
    // The script name of a selector this class makes callable; empty for any other.
    static std::string scriptNameForSelector(const std::string& selector);

    static void obRegister(OBRegistry&);

protected:
    VUScriptInterface() = default;
    template <class T>
    static Ref<T> makeInterface() {
        return adopt(new T());
    }

private:
    Weak<WebViewScriptObject> _window;
};
