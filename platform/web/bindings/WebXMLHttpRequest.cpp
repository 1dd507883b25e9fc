/*
 * Gives page script the XMLHttpRequest constructor and does the loading behind it.
 * installConstructor puts the constructor in the global object, construct ties a new script object
 * to a native request made with the page's URL, and the prototype's accessors and functions find
 * that request again through request(). open_url_async checks the target and clears the last load,
 * send fills the response fields through the environment's loader, and the getters read those
 * fields. _readyState keeps the order of calls: 0 before open or after abort, 1 once opened, 4
 * when send has ended.
 */
#include "platform/web/bindings/WebXMLHttpRequest.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/net/OBHTTPURLResponse.h"
#include "platform/net/OBMutableURLRequest.h"
#include "platform/web/bindings/DOMWindow.h"
#include "platform/web/bindings/WebFileOrigin.h"
#include "platform/web/bindings/WebScriptBindings.h"
#include "platform/web/bindings/WebScriptEnvironment.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMDocumentBuilder.h"
#include "platform/web/dom/DOMException.h"
#include "duktape.h"
#include <cctype>

OB_REGISTERS(WebXMLHttpRequest);

namespace {

std::string lower(std::string s) {
    // std::tolower is undefined for a negative char, so bytes of 0x80 and up go through unsigned
    // char first.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Finds the native request behind the call's `this`. duk_type_error does not return, so callers
// use the result without a null check.
WebXMLHttpRequest* request(duk_context* d) {
    duk_push_this(d);
    auto* r = dynamic_cast<WebXMLHttpRequest*>(WebScriptBindings::wrappedAt(d, -1));
    duk_pop(d);
    if (!r) (void)duk_type_error(d, "not an XMLHttpRequest");
    return r;
}

// Converts the value in place on the stack. An undefined value becomes the text "undefined", which
// is why send tests its body before calling this.
std::string argumentString(duk_context* d, duk_idx_t i) { return duk_safe_to_string(d, i); }

// Calls this.<name>() when the page set such a handler.
void callHandler(duk_context* d, const char* name) {
    duk_push_this(d);
    duk_get_prop_string(d, -1, name);
    if (duk_is_function(d, -1)) {
        // duk_call_method wants the function and then its receiver, so `this` is copied on top.
        // The call replaces both with its result, which leaves two values, just as when there is
        // no handler; duk_pop_2 fits both paths.
        duk_dup(d, -2);
        duk_call_method(d, 0);
    }
    duk_pop_2(d);
}

void installPrototype(duk_context* duk) {
    using B = WebScriptBindings;
    B::defineAccessor(duk, "readyState", [](duk_context* d) { duk_push_uint(d, request(d)->readyState()); return 1; }, nullptr);
    B::defineAccessor(duk, "status", [](duk_context* d) { duk_push_number(d, double(request(d)->status())); return 1; }, nullptr);
    B::defineAccessor(duk, "statusText", [](duk_context* d) {
        duk_push_lstring(d, request(d)->statusText().data(), request(d)->statusText().size());
        return 1;
    }, nullptr);
    B::defineAccessor(duk, "responseText", [](duk_context* d) {
        // responseText() returns by value, so a local keeps the string alive while its data and
        // size are read.
        const std::string text = request(d)->responseText();
        duk_push_lstring(d, text.data(), text.size());
        return 1;
    }, nullptr);
    B::defineAccessor(duk, "responseXML", [](duk_context* d) {
        Ref<DOMDocument> doc = request(d)->responseXML();
        WebScriptBindings::of(d)->pushNode(d, doc.get());
        return 1;
    }, nullptr);
    B::defineFunction(duk, "open", [](duk_context* d) {
        // An omitted third argument counts as true.
        request(d)->open_url_async(argumentString(d, 0), argumentString(d, 1), duk_is_undefined(d, 2) || duk_to_boolean(d, 2));
        return 0;
    }, 3);
    B::defineFunction(duk, "setRequestHeader", [](duk_context* d) {
        request(d)->setRequestHeader_value(argumentString(d, 0), argumentString(d, 1));
        return 0;
    }, 2);
    B::defineFunction(duk, "overrideMimeType", [](duk_context* d) { request(d)->overrideMimeType(argumentString(d, 0)); return 0; }, 1);
    B::defineFunction(duk, "getResponseHeader", [](duk_context* d) {
        const std::string value = request(d)->getResponseHeader(argumentString(d, 0));
        // The native getter answers an empty string when it finds no header, and script gets null
        // for that.
        if (value.empty()) duk_push_null(d); else duk_push_lstring(d, value.data(), value.size());
        return 1;
    }, 1);
    B::defineFunction(duk, "abort", [](duk_context* d) { request(d)->abort(); return 0; }, 0);
    B::defineFunction(duk, "send", [](duk_context* d) {
        WebXMLHttpRequest* r = request(d);
        r->send(duk_is_null_or_undefined(d, 0) ? std::string() : argumentString(d, 0), WebScriptBindings::of(d)->environment());
        // The load is over by now, so this handler runs once and sees readyState 4. onload sees 4
        // too, unless the first handler called open or abort.
        callHandler(d, "onreadystatechange");
        callHandler(d, "onload");
        return 0;
    }, 1);
}

duk_ret_t construct(duk_context* d) {
    if (!duk_is_constructor_call(d)) return duk_type_error(d, "XMLHttpRequest must be called with new");
    WebScriptBindings* bindings = WebScriptBindings::of(d);
    DOMDocument* doc = bindings->window()->document();
    // Without a document the page URL is null. The object is still made, but mayLoad then refuses
    // whatever open asks for.
    Ref<WebXMLHttpRequest> r = WebXMLHttpRequest::make(doc ? doc->URL() : nullptr);
    bindings->pushWrapper(d, r.get(), "XMLHttpRequest", "x");
    // An object returned from a constructor call replaces the default instance, so `new` yields
    // the wrapper.
    return 1;
}

}  // namespace

void WebXMLHttpRequest::installConstructor(duk_context* duk) {
    WebScriptBindings::definePrototype(duk, "XMLHttpRequest", nullptr, installPrototype);
    // The function stays on the stack while the constants are set on it, since duk_put_prop_string
    // pops just the number; duk_put_global_string then pops the function itself.
    duk_push_c_function(duk, construct, 0);
    for (const auto& [name, value] : {std::pair{"UNSENT", 0}, {"OPENED", 1}, {"HEADERS_RECEIVED", 2}, {"LOADING", 3}, {"DONE", 4}}) {
        duk_push_int(duk, value);
        duk_put_prop_string(duk, -2, name);
    }
    duk_put_global_string(duk, "XMLHttpRequest");
}

WebXMLHttpRequest::WebXMLHttpRequest(Ref<OBURL> pageURL) : _pageURL(std::move(pageURL)) {}

WebXMLHttpRequest::~WebXMLHttpRequest() = default;

Ref<WebXMLHttpRequest> WebXMLHttpRequest::make(Ref<OBURL> pageURL) { return adopt(new WebXMLHttpRequest(std::move(pageURL))); }

// Refuses when either URL is missing. A file target is left to WebFileOrigin whatever the page's
// scheme, and a data URL passes for a page of any scheme. Otherwise scheme and host must match
// without regard to case, and the port exactly: an http page on port 8080 cannot load from port
// 8081 of the same host.
bool WebXMLHttpRequest::mayLoad(const OBURL* page, const OBURL* url) {
    if (!page || !url) return false;
    const std::string pageScheme = lower(page->scheme().value_or(""));
    const std::string scheme = lower(url->scheme().value_or(""));
    if (scheme == "file") return WebFileOrigin::pageMayLoad(page, url);
    if (scheme == "data") return true;
    return pageScheme == scheme && lower(page->host().value_or("")) == lower(url->host().value_or("")) &&
           page->port() == url->port();
}

void WebXMLHttpRequest::open_url_async(const std::string& method, const std::string& url, bool) {
    Ref<OBURL> resolved = _pageURL ? OBURL::URLWithString_relativeToURL(url, _pageURL) : OBURL::URLWithString(url);
    // Both checks come before any field changes, so a refused open leaves the earlier request and
    // its response as they were.
    if (!resolved) DOMRaise(DOM_SYNTAX_ERR);
    if (!mayLoad(_pageURL.get(), resolved.get())) DOMRaise(DOM_SECURITY_ERR);
    _method = method.empty() ? "GET" : method;
    for (char& c : _method) c = char(std::toupper(static_cast<unsigned char>(c)));
    _URL = resolved;
    // What belongs to the last load is cleared here, but _overriddenType is not: an override made
    // before open still holds after it.
    _headers.clear();
    _response = OBData();
    _URLResponse = nullptr;
    _responseXML = nullptr;
    // Must be cleared together with _responseXML. Left true, it would make responseXML() answer
    // null for the next response without parsing it.
    _parsedXML = false;
    _status = 0;
    _statusText.clear();
    _readyState = 1;
}

void WebXMLHttpRequest::setRequestHeader_value(const std::string& name, const std::string& value) {
    if (_readyState != 1) DOMRaise(DOM_INVALID_STATE_ERR);
    _headers[name] = value;
}

void WebXMLHttpRequest::send(const std::string& body, const WebScriptEnvironment& environment) {
    // Success and failure both end in state 4, so a second send raises here until open is called
    // again.
    if (_readyState != 1) DOMRaise(DOM_INVALID_STATE_ERR);
    Ref<OBMutableURLRequest> request = OBMutableURLRequest::requestWithURL(_URL);
    request->setHTTPMethod(_method);
    for (const auto& [name, value] : _headers) request->setValue_forHTTPHeaderField(value, name);
    // A body given with GET or HEAD is dropped. open has upper-cased the method, so "get" is
    // caught as well.
    if (!body.empty() && _method != "GET" && _method != "HEAD") request->setHTTPBody(OBData::fromString(body));
    Ref<OBURLResponse> response;
    Ref<OBError> error;
    OBData data = environment.loadSynchronously ? environment.loadSynchronously(request, &response, &error) : OBData();
    // A missing loader, an error and an answer above 64 MiB fail alike; exactly 64 MiB passes. The
    // response fields are not filled yet, so the page finds state 4 with the status 0 and empty
    // text that open left.
    if (!environment.loadSynchronously || error || data.length() > kMaximumResponseSize) {
        _readyState = 4;
        DOMRaise(DOM_NETWORK_ERR);
    }
    _response = std::move(data);
    _URLResponse = response;
    if (auto* http = dynamic_cast<OBHTTPURLResponse*>(response.get())) {
        _status = http->statusCode();
        // A code other than 200 is its own text: 404 gives "404".
        _statusText = _status == 200 ? "OK" : std::to_string(_status);
    } else {
        _status = 200;  // a scheme's own answer has no status: it loaded
        _statusText = "OK";
    }
    _readyState = 4;
}

void WebXMLHttpRequest::abort() {
    // State 0 makes setRequestHeader and send raise until the next open, and makes responseXML
    // answer null.
    _readyState = 0;
    _response = OBData();
}

std::string WebXMLHttpRequest::responseText() const {
    return std::string(reinterpret_cast<const char*>(_response.bytes()), _response.length());
}

std::string WebXMLHttpRequest::responseType() const {
    if (!_overriddenType.empty()) return _overriddenType;
    if (_URLResponse && _URLResponse->MIMEType()) return *_URLResponse->MIMEType();
    return {};
}

Ref<DOMDocument> WebXMLHttpRequest::responseXML() {
    if (_readyState != 4) return nullptr;
    if (!_parsedXML) {
        // Set before the parse, so an unfit type or ill-formed text is tried once and its null is
        // kept until the next open. An override made after the first read has no effect on this
        // response.
        _parsedXML = true;
        const std::string type = lower(responseType());
        // HTML is handed to the builder under the XHTML type, so it is read as XML too.
        if (DOMDocumentBuilder::isXMLType(type) || type == "text/html")
            _responseXML = DOMDocumentBuilder::documentWithData(_response, type == "text/html" ? "application/xhtml+xml" : type, _URL, nullptr);
    }
    return _responseXML;
}

std::string WebXMLHttpRequest::getResponseHeader(const std::string& name) const {
    auto* http = dynamic_cast<OBHTTPURLResponse*>(_URLResponse.get());
    // An answer that is not HTTP has one header to offer, its type, and an override shows through
    // it. For HTTP the header is reported as the response holds it.
    if (!http) return lower(name) == "content-type" ? responseType() : std::string();
    const OBDictionary headers = http->allHeaderFields();
    for (const auto& [key, value] : headers)
        if (lower(key) == lower(name)) return value.stringValue();
    return {};
}

void WebXMLHttpRequest::obRegister(OBRegistry& r) {
    r.def<WebXMLHttpRequest, OBObject>("WebXMLHttpRequest")
        .exposed("readyState", &WebXMLHttpRequest::readyState)
        .exposed("status", &WebXMLHttpRequest::status)
        .exposed("responseText", &WebXMLHttpRequest::responseText);
}
