/*
 * Carries requests from a web page to the app and calls from the app into the page. handleURL()
 * sorts a URL by scheme and then by path, and passes its parsed query either back into the page as
 * a call or on to the script handler or the dispatcher. In the other direction every call is put
 * together as script text and evaluated by the web view, and the mode and pause calls first make
 * sure the widget script is in the page. The handler and the dispatcher are held weakly and locked
 * for each request, so either may be gone by the next one.
 */
#include "app/textbook/widgets/web/HXWWebBridgeController.h"

#include "app/textbook/model/HXUtilities.h"
#include "app/textbook/widgets/HXWConstants.h"
#include "app/textbook/widgets/web/HXWWebJSControllerDelegate.h"
#include "app/textbook/widgets/web/HXWWebView.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBData.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/rvreading/app/RVWNativeCommandDispatcher.h"

OB_REGISTERS(HXWWebBridgeController);

namespace {

// The widget script is ours, but a file is still read within bounds.
constexpr size_t kMaximumScriptFileLength = 4 * 1024 * 1024;

// Text that does not decode is kept as it was sent, so a malformed escape does not lose its pair.
std::string decoded(std::string_view text) {
    std::optional<std::string> plain = obStringByRemovingPercentEncoding(text);
    return plain ? *plain : std::string(text);
}

// A missing key and a key sent without "=" both give none, while "o=" gives an empty string, which
// counts as present.
std::optional<std::string> stringFor(const OBDictionary& query, std::string_view key) {
    const OBValue* value = query.find(key);
    if (!value || !value->isString()) return std::nullopt;
    return value->string();
}

// The functions that serve "js" and "do" can also be called directly, without handleURL() before
// them, so they check the scheme again through this.
bool isBridgeURL(const OBURL* url) { return url && url->scheme() == std::string(HXWWebBridgeScheme); }

}  // namespace

// The bridge holds its view strongly, so the view lasts as long as the bridge does unless
// setWebView() replaces it.
Ref<HXWWebBridgeController> HXWWebBridgeController::makeWithView(HXWWebView* webView) {
    Ref<HXWWebBridgeController> bridge = adopt(new HXWWebBridgeController());
    bridge->_webView = Ref<HXWWebView>(webView);
    return bridge;
}

// Releases the view before the members are destroyed, so the handler and dispatcher references are
// still whole if the view's going away leads back here.
HXWWebBridgeController::~HXWWebBridgeController() { _webView = nullptr; }

OBDictionary HXWWebBridgeController::parseQuery(std::string_view query) {
    OBDictionary out;
    size_t start = 0;
    // The bound is inclusive so that an empty query still makes one pass and gives one pair, an
    // empty key with a null value. At the last pair end equals the size, so start becomes size + 1
    // and the loop stops.
    while (start <= query.size()) {
        const size_t end = std::min(query.find('&', start), query.size());
        const std::string_view pair = query.substr(start, end - start);
        const size_t equals = pair.find('=');
        if (equals == std::string_view::npos) {
            // The null value keeps "flag" apart from "flag=", whose value is an empty string.
            out.set(decoded(pair), OBValue());
        } else {
            // A second "=" ends the value: in "a=1=2" the signs are at 1 and 3, so the value is 3
            // − 1 − 1 = 1 character long, "1".
            const size_t second = pair.find('=', equals + 1);
            const std::string_view value =
                pair.substr(equals + 1, second == std::string_view::npos ? std::string_view::npos : second - equals - 1);
            // Decoding comes after the splitting; done earlier, an escaped "&" or "=" inside a
            // value would be taken for a separator.
            out.set(decoded(pair.substr(0, equals)), OBValue(decoded(value)));
        }
        start = end + 1;
    }
    return out;
}

bool HXWWebBridgeController::handleURL(OBURL* url) {
    // A null URL has no scheme, matches neither branch and is reported as not consumed.
    const std::optional<std::string> scheme = url ? url->scheme() : std::nullopt;
    if (scheme == std::string(HXWWebBridgeScheme)) {
        const std::string path = url->path();
        // True says that the URL belonged to the bridge, not that a command ran.
        if (path.empty() || !url->query()) return true;
        // Drops the leading slash, so "/js" becomes "js". substr(1) would throw on an empty path,
        // which the check above rules out.
        const std::string command = path.substr(1);
        if (command == "js") callBrowserWithURLEncoding(url);
        else if (command == "do") pServeWidgetControllerRequest(url);
        // "getpref", "setpref" and anything else are taken and ignored.
        return true;
    }
    if (scheme == std::string(HXWWebAppScheme)) {
        static const OBSel sel = obSel("webView:handleURL:");
        Ref<OBObject> delegate = _webView ? _webView->webViewDelegate() : nullptr;
        auto* answering = dynamic_cast<HXWWebViewDelegate*>(delegate.get());
        // A delegate has to implement the interface and also have the selector registered, so a
        // class can inherit the interface and still leave this method unanswered.
        return answering && obRespondsToSelector(delegate.get(), sel) && answering->webView_handleURL(_webView.get(), url);
    }
    return false;
}

void HXWWebBridgeController::callBrowserWithURLEncoding(OBURL* url) {
    if (!isBridgeURL(url) || !url->query()) return;
    const OBDictionary query = parseQuery(*url->query());
    // The text of "p" goes in as script source: "1%2B2" arrives as 1+2, and the function receives
    // 3. The call's result is dropped.
    callBrowserObject_methodName_parameterString_addQuoting(stringFor(query, "o"), stringFor(query, "m"), stringFor(query, "p"), false);
}

std::string HXWWebBridgeController::quotedScriptString(std::string_view text) {
    std::string out = "\"";
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The backslash needs escaping as much as the quote does: a lone one at the end of the
        // text would escape the closing quote.
        if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\xE2' && i + 2 < text.size() && text[i + 1] == '\x80' && (text[i + 2] == '\xA8' || text[i + 2] == '\xA9')) {
            // The line and paragraph separators end a string literal in these scripts.
            out += text[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
            // The separator takes three bytes in UTF-8; this skips two and the loop's own step the
            // third.
            i += 2;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::optional<std::string> HXWWebBridgeController::callBrowserObject_methodName_parameterString_addQuoting(
    const std::optional<std::string>& object, const std::optional<std::string>& method, const std::optional<std::string>& parameters,
    bool quote) {
    if (!object || !method || !_webView) return std::nullopt;
    std::string text = parameters.value_or("");
    // Empty text is left unquoted, so the function is called with no argument and not with an
    // empty string.
    if (quote && !text.empty()) text = quotedScriptString(text);
    return _webView->stringByEvaluatingJavaScriptFromString(*object + "." + *method + "(" + text + ");");
}

std::optional<std::string> HXWWebBridgeController::pParameterStringFromParameterArray_addQuoting(const std::vector<std::string>& items,
                                                                                                 bool quote) {
    if (items.empty()) return std::nullopt;
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += ",";
        // Here an empty item does become "" when quoted and keeps its place among the arguments,
        // unlike empty text in the single-string form.
        out += quote ? quotedScriptString(items[i]) : items[i];
    }
    return out;
}

std::optional<std::string> HXWWebBridgeController::callBrowserObject_methodName_parameters_addQuoting(
    const std::optional<std::string>& object, const std::optional<std::string>& method, const std::vector<std::string>& parameters,
    bool quote) {
    // The items already carry their quotes, so false is passed on: quoting again would fold the
    // whole list into one string argument. An empty list becomes none, which gives a call with
    // empty parentheses.
    return callBrowserObject_methodName_parameterString_addQuoting(object, method,
                                                                   pParameterStringFromParameterArray_addQuoting(parameters, quote), false);
}

std::optional<std::string> HXWWebBridgeController::stringByEvaluatingJavaScriptFromFile(const std::string& path) {
    std::optional<OBData> data = OBData::dataWithContentsOfRegularFile(path, kMaximumScriptFileLength);
    // A file that yields no data and a missing view look the same to the caller;
    // p_injectFileContents() takes either as a failure.
    if (!data || !_webView) return std::nullopt;
    std::string text = data->toString();
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);  // a byte order mark says UTF-8
    return _webView->stringByEvaluatingJavaScriptFromString(text);
}

bool HXWWebBridgeController::p_injectFileContents(const std::string& path) {
    const std::optional<std::string> result = stringByEvaluatingJavaScriptFromFile(path);
    // An empty result counts as success; only "0" or no result at all is a failure.
    return result && *result != "0";
}

std::string HXWWebBridgeController::widgetScriptPath() {
    OBBundle* bundle = HXBundle();
    return bundle ? bundle->pathForResource(kWidgetScriptName, kWidgetScriptType) : std::string();
}

void HXWWebBridgeController::ensureWidgetObjectInjected() {
    if (!_injectedWidgetObject) injectWidgetObjectIntoNewPage();
}

// Does not look at the flag, unlike ensureWidgetObjectInjected(): a new page has a new window that
// needs the script even if an earlier page had it. The flag is set on success only, so after a
// failed first attempt the next mode or pause call tries again.
void HXWWebBridgeController::injectWidgetObjectIntoNewPage() {
    const std::string path = widgetScriptPath();
    if (!path.empty() && p_injectFileContents(path)) _injectedWidgetObject = true;
}

void HXWWebBridgeController::tellBrowserWidgetMode(const char* function, int64_t mode) {
    ensureWidgetObjectInjected();
    std::vector<std::string> parameters;
    // A mode without a name leaves the list empty, so the page's function is still called, but
    // with no argument.
    if (std::optional<std::string> name = HXWConstants::modeStringForMode(mode)) parameters.push_back(*name);
    callBrowserObject_methodName_parameters_addQuoting(kWidgetObjectName, function, parameters, true);
}

void HXWWebBridgeController::tellBrowserWillEnterWidgetMode(int64_t mode) { tellBrowserWidgetMode("willEnterWidgetMode", mode); }

void HXWWebBridgeController::tellBrowserDidEnterWidgetMode(int64_t mode) { tellBrowserWidgetMode("didEnterWidgetMode", mode); }

void HXWWebBridgeController::tellBrowserToPauseAudioVisual() {
    // A pause may be the first thing the page is told, so it cannot count on an earlier mode call
    // having brought the script in.
    ensureWidgetObjectInjected();
    callBrowserObject_methodName_parameterString_addQuoting(kWidgetObjectName, "pauseAudioVisual", std::nullopt, false);
}

// True means that the command is one of the four lifecycle names, not that it was delivered. When
// the handler does not answer the selector the request still ends here and is not passed to the
// dispatcher.
bool HXWWebBridgeController::serveLifecycleCommand(const std::string& command, const OBDictionary& query) {
    static const OBSel loadedSel = obSel("contentDidLoad"), readySel = obSel("contentIsReady"), exitedSel = obSel("contentDidExit"),
                       changedSel = obSel("contentProperty:didChangeTo:");
    const OBSel* sel = command == "loaded"            ? &loadedSel
                       : command == "ready"           ? &readySel
                       : command == "exited"          ? &exitedSel
                       : command == "propertyChanged" ? &changedSel
                                                      : nullptr;
    if (!sel) return false;
    Ref<OBObject> handler = _javascriptHandler.lock();
    auto* answering = dynamic_cast<HXWWebJSControllerDelegate*>(handler.get());
    if (!answering || !obRespondsToSelector(handler.get(), *sel)) return true;
    // sel points at one of the statics above, so comparing addresses picks the method without
    // comparing the command text again.
    if (sel == &loadedSel) answering->contentDidLoad();
    else if (sel == &readySel) answering->contentIsReady();
    else if (sel == &exitedSel) answering->contentDidExit();
    else {
        // The handler gets two values in any case: an argument that is absent, or sent without
        // "=", arrives as null.
        const OBValue* name = query.find("arg1");
        const OBValue* value = query.find("arg2");
        answering->contentProperty_didChangeTo(name ? *name : OBValue(), value ? *value : OBValue());
    }
    return true;
}

void HXWWebBridgeController::pServeWidgetControllerRequest(OBURL* url) {
    if (!isBridgeURL(url) || !url->query()) return;
    const OBDictionary query = parseQuery(*url->query());
    const std::optional<std::string> command = stringFor(query, "c");
    // Lifecycle commands are kept from the dispatcher only while a handler is alive. Without one
    // even "ready" goes on to it, as do a missing, empty or unknown command.
    if (command && !command->empty() && _javascriptHandler.lock() && serveLifecycleCommand(*command, query)) return;
    Ref<OBObject> dispatcher = _optionalDispatcher.lock();
    // The cast of a null dispatcher is null as well, so with nobody to take the request it is
    // dropped without a sign.
    if (auto* native = dynamic_cast<RVWNativeCommandDispatcher*>(dispatcher.get())) native->shouldDispatchRequestToNativeCode(query);
}

// The entry for "parseQuery:" takes a std::string, which owns the text that the string view inside
// refers to during the call; the unary plus turns the lambda into a plain function pointer.
void HXWWebBridgeController::obRegister(OBRegistry& r) {
    using C = HXWWebBridgeController;
    r.def<C, OBObject>("HXWWebBridgeController")
        .factory({})
        .property("webView", &C::webView, &C::setWebView)
        .exposed("javascriptHandler", &C::javascriptHandler)
        .exposed("setJavascriptHandler:", &C::setJavascriptHandler)
        .exposed("optionalDispatcher", &C::optionalDispatcher)
        .exposed("setOptionalDispatcher:", &C::setOptionalDispatcher)
        .property("injectedWidgetObject", &C::injectedWidgetObject, &C::setInjectedWidgetObject)
        .exposed("handleURL:", &C::handleURL)
        .classMethod("parseQuery:", +[](std::string query) { return HXWWebBridgeController::parseQuery(query); })
        .exposed("callBrowserWithURLEncoding:", &C::callBrowserWithURLEncoding)
        .exposed("ensureWidgetObjectInjected", &C::ensureWidgetObjectInjected)
        .exposed("tellBrowserWillEnterWidgetMode:", &C::tellBrowserWillEnterWidgetMode)
        .exposed("tellBrowserDidEnterWidgetMode:", &C::tellBrowserDidEnterWidgetMode)
        .exposed("tellBrowserToPauseAudioVisual", &C::tellBrowserToPauseAudioVisual)
        .exposed("pServeWidgetControllerRequest:", &C::pServeWidgetControllerRequest);
}
