#pragma once
// The script bridge between a widget page and the app. The app calls
// functions of the page's objects ("widget" with willEnterWidgetMode,
// didEnterWidgetMode and pauseAudioVisual, from the app's widget script that
// it injects once); the page asks things of the app by navigating to "opb"
// URLs: "js" calls a page function, "do" reports the page's life to the script
// handler (the web rep), anything else goes to an optional dispatcher.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class HXWWebJSControllerDelegate;
class HXWWebView;
class OBURL;
class RVWNativeCommandDispatcher;

inline constexpr std::string_view HXWWebBridgeScheme = "opb";
inline constexpr std::string_view HXWWebAppScheme = "folians";

class HXWWebBridgeController : public OBObject {
public:
    static constexpr const char* kWidgetObjectName = "widget";
    static constexpr const char* kWidgetScriptName = "OrivaneWidgetController";
    static constexpr const char* kWidgetScriptType = "js";

    static Ref<HXWWebBridgeController> makeWithView(HXWWebView* webView);  // "initWithView:"
    ~HXWWebBridgeController() override;

    HXWWebView* webView() const noexcept { return _webView.get(); }
    void setWebView(Ref<HXWWebView> webView) { _webView = std::move(webView); }
    Ref<OBObject> javascriptHandler() const { return _javascriptHandler.lock(); }  // not held
    void setJavascriptHandler(OBObject* handler) { _javascriptHandler = Weak<OBObject>(handler); }
    Ref<OBObject> optionalDispatcher() const { return _optionalDispatcher.lock(); }  // not held
    void setOptionalDispatcher(OBObject* dispatcher) { _optionalDispatcher = Weak<OBObject>(dispatcher); }
    bool injectedWidgetObject() const noexcept { return _injectedWidgetObject; }
    void setInjectedWidgetObject(bool injected) { _injectedWidgetObject = injected; }

    // "handleURL:": yes when the bridge consumed the URL ("opb" always; "folians" when the view's delegate says so).
    bool handleURL(OBURL* url);
    // "parseQuery:": pairs at "&", key and value at the first "=" (what follows a second is dropped), both
    // percent-decoded; a pair without "=" has a null value; a later key replaces an earlier.
    static OBDictionary parseQuery(std::string_view query);
    void callBrowserWithURLEncoding(OBURL* url);  // "callBrowserWithURLEncoding:"
    // "callBrowserObject:methodName:parameterString:addQuoting:": evaluates "object.method(parameters);" and
    // answers its string result; none without an object or method name. Quoted, the text stands as one string.
    std::optional<std::string> callBrowserObject_methodName_parameterString_addQuoting(const std::optional<std::string>& object,
                                                                                      const std::optional<std::string>& method,
                                                                                      const std::optional<std::string>& parameters,
                                                                                      bool quote);
    std::optional<std::string> callBrowserObject_methodName_parameters_addQuoting(const std::optional<std::string>& object,
                                                                                 const std::optional<std::string>& method,
                                                                                 const std::vector<std::string>& parameters,
                                                                                 bool quote);
    // "pParameterStringFromParameterArray:addQuoting:": none for no items; quoted, each item is a string
    // literal of its own (backslash and double quote escaped, so no item can end its string), joined by ",".
    static std::optional<std::string> pParameterStringFromParameterArray_addQuoting(const std::vector<std::string>& items, bool quote);
    // A script string literal of the text: in double quotes, with what would end or break it escaped.
    static std::string quotedScriptString(std::string_view text);

    std::optional<std::string> stringByEvaluatingJavaScriptFromFile(const std::string& path);
    bool p_injectFileContents(const std::string& path);  // "p_injectFileContents:": yes unless the result is "0"
    void ensureWidgetObjectInjected();
    // A new page's window gets the widget script before the page's own scripts run, so the page has its widget
    // object and says when it is ready; the mode calls made before any page loaded reach no page.
    void injectWidgetObjectIntoNewPage();
    static std::string widgetScriptPath();
    void tellBrowserWillEnterWidgetMode(int64_t mode);  // "tellBrowserWillEnterWidgetMode:"
    void tellBrowserDidEnterWidgetMode(int64_t mode);   // "tellBrowserDidEnterWidgetMode:"
    void tellBrowserToPauseAudioVisual();
    void pServeWidgetControllerRequest(OBURL* url);     // "pServeWidgetControllerRequest:"

    static void obRegister(OBRegistry&);

private:
    HXWWebBridgeController() = default;
    void tellBrowserWidgetMode(const char* function, int64_t mode);
    // The handler's answer to a lifecycle command, when it answers it; false for a command that is none.
    bool serveLifecycleCommand(const std::string& command, const OBDictionary& query);

    Ref<HXWWebView> _webView;
    Weak<OBObject> _javascriptHandler;
    Weak<OBObject> _optionalDispatcher;
    bool _injectedWidgetObject = false;
};
