#pragma once
// One request to the cloud backup service: method, URL, header fields and body,
// whether the account's token goes with it before any challenge, and whether its
// traffic is logged. `URLRequest` makes the platform request with the service's
// fixed settings.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBValue.h"

#include <optional>
#include <string>

class OBMutableURLRequest;
class OBRegistry;

// "Rekeep/<product version>/<build version> (<product type>)"-style agent of every request.
std::string RKServiceUserAgent();

class RKURLRequest : public OBObject {
public:
    static Ref<RKURLRequest> request();
    static Ref<RKURLRequest> requestWithURL(Ref<OBURL> URL);
    static Ref<RKURLRequest> requestWithMethod_URL(std::string method, Ref<OBURL> URL);

    const std::string& method() const noexcept { return _method; }
    void setMethod(std::string method) { _method = std::move(method); }
    const Ref<OBURL>& URL() const noexcept { return _URL; }
    void setURL(Ref<OBURL> URL) { _URL = std::move(URL); }
    OBDictionary headers() const { return _headers; }
    void setHeaders(OBDictionary headers) { _headers = std::move(headers); }
    void setValue_forHeader(std::string value, std::string header) { _headers.set(std::move(header), OBValue(std::move(value))); }
    const std::optional<OBData>& data() const noexcept { return _data; }
    void setData(std::optional<OBData> data) { _data = std::move(data); }
    // Kept for callers: no loader here attaches an account token before a challenge.
    bool useOrvPreAuth() const noexcept { return _orvPreAuth; }
    void setOrvPreAuth(bool on) noexcept { _orvPreAuth = on; }
    bool shouldLog() const noexcept { return _log; }
    void setLog(bool on) noexcept { _log = on; }

    // The platform request for this one (named after the platform's request class).
    Ref<OBMutableURLRequest> URLRequest() const;

    static void obRegister(OBRegistry&);

private:
    RKURLRequest() = default;

    std::string _method = "GET";
    Ref<OBURL> _URL;
    OBDictionary _headers;
    std::optional<OBData> _data;
    bool _orvPreAuth = false;
    bool _log = true;
};
