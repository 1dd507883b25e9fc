#pragma once
// The page's XMLHttpRequest, synchronous: send() loads before it returns (an
// asynchronous open loads at send too, then calls the handlers). It reaches
// only its page's own origin, and a page that is not a file cannot reach
// file: URLs at all; either refusal raises SECURITY_ERR at open. A failed
// load raises NETWORK_ERR.
#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"
#include <map>
#include <string>

struct duk_hthread;
class DOMDocument;
class OBRegistry;
class OBURL;
class OBURLResponse;
struct WebScriptEnvironment;

class WebXMLHttpRequest : public OBObject {
public:
    static constexpr size_t kMaximumResponseSize = size_t(64) * 1024 * 1024;

    // Defines the constructor and its prototype in the context on the engine's stack.
    static void installConstructor(duk_hthread* duk);
    static Ref<WebXMLHttpRequest> make(Ref<OBURL> pageURL);
    ~WebXMLHttpRequest() override;
    // Whether a page at pageURL may load url.
    static bool mayLoad(const OBURL* pageURL, const OBURL* url);

    uint16_t readyState() const noexcept { return _readyState; }
    int64_t status() const noexcept { return _status; }
    const std::string& statusText() const noexcept { return _statusText; }
    std::string responseText() const;
    // The response read as XML (for an XML type, or the type overridden to one); none otherwise or when ill-formed.
    Ref<DOMDocument> responseXML();
    std::string getResponseHeader(const std::string& name) const;

    void open_url_async(const std::string& method, const std::string& url, bool async);
    void setRequestHeader_value(const std::string& name, const std::string& value);
    void overrideMimeType(const std::string& type) { _overriddenType = type; }
    void send(const std::string& body, const WebScriptEnvironment& environment);
    void abort();

    static void obRegister(OBRegistry&);

private:
    explicit WebXMLHttpRequest(Ref<OBURL> pageURL);
    std::string responseType() const;

    Ref<OBURL> _pageURL;
    std::string _method;
    Ref<OBURL> _URL;
    std::map<std::string, std::string> _headers;
    std::string _overriddenType;
    uint16_t _readyState = 0;
    int64_t _status = 0;
    std::string _statusText;
    OBData _response;
    Ref<OBURLResponse> _URLResponse;
    Ref<DOMDocument> _responseXML;
    bool _parsedXML = false;
};
