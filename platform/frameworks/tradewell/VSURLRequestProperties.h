#pragma once
// The description of one HTTP request of the store: its URL (or the URL-bag
// key that names it), method, body (bytes, a file streamed as the body, or a
// stream of the caller's, which stays in process),
// header fields, request parameters, the client it is made for, time-out,
// retries, network service type,
// whether it goes to the store's own servers, cache policy and URL bag type.
// It travels in messages as a dictionary (copyWyreEncoding).

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class OBRegistry;

inline constexpr double VSURLRequestDefaultTimeoutInterval = 60.0;
// The header fields that carry the signed-in account and its storefront.
inline constexpr std::string_view VSHTTPHeaderStoreAccountIdentifier = "VSHTTPHeaderStoreAccountIdentifier";
inline constexpr std::string_view VSHTTPHeaderStoreFront = "VSHTTPHeaderStoreFront";
// The header field that names the client to the store's servers.
inline constexpr std::string_view VSHTTPHeaderClientIdentifier = "VSHTTPHeaderClientIdentifier";
// The header fields that name the device's application variant, the device and the account to the store's servers.
// The header that tells the store's servers the device is shared by several users ("true").
inline constexpr std::string_view VSHTTPHeaderMultiUser = "VSHTTPHeaderMultiUser";
// The header a signed-in store request carries the account's token in (a secret: never shown).
inline constexpr std::string_view VSHTTPHeaderXToken = "VSHTTPHeaderXToken";
inline constexpr std::string_view VSHTTPHeaderXOrivaneTADevice = "VSHTTPHeaderXOrivaneTADevice";
inline constexpr std::string_view VSHTTPHeaderXOrivaneCUID = "VSHTTPHeaderXOrivaneCUID";
inline constexpr std::string_view VSHTTPHeaderXOrivaneDSID = "VSHTTPHeaderXOrivaneDSID";

// A body read as it is sent: fills the buffer and answers the bytes it put there, 0 at the
// end, -1 on a failure. It is read once.
using VSURLRequestBodyStream = std::function<int64_t(uint8_t* buffer, size_t capacity)>;

class VSURLRequestProperties : public OBObject {
public:
    static Ref<VSURLRequestProperties> make() { return adopt(new VSURLRequestProperties()); }
    static Ref<VSURLRequestProperties> initWithURL(std::string url);
    // None when the encoding is not a dictionary.
    static Ref<VSURLRequestProperties> initWithWyreEncoding(const OBValue& encoding);
    OBValue copyWyreEncoding() const;
    Ref<VSURLRequestProperties> copy() const;

    const std::string& URL() const noexcept { return _URL; }
    void setURL(std::string url) { _URL = std::move(url); }
    const std::string& URLBagKey() const noexcept { return _URLBagKey; }
    void setURLBagKey(std::string key) { _URLBagKey = std::move(key); }
    const std::string& HTTPMethod() const noexcept { return _HTTPMethod; }
    void setHTTPMethod(std::string method) { _HTTPMethod = std::move(method); }
    const OBValue& HTTPBody() const noexcept { return _HTTPBody; }  // data or null
    void setHTTPBody(OBValue body) { _HTTPBody = std::move(body); }
    const std::string& HTTPBodyFilePath() const noexcept { return _HTTPBodyFilePath; }
    void setHTTPBodyFilePath(std::string path) { _HTTPBodyFilePath = std::move(path); }
    // Not part of the encoding: a stream is this process's. Its length, or -1 when unknown.
    const VSURLRequestBodyStream& HTTPBodyStream() const noexcept { return _HTTPBodyStream; }
    int64_t HTTPBodyStreamLength() const noexcept { return _HTTPBodyStreamLength; }
    void setHTTPBodyStream(VSURLRequestBodyStream stream, int64_t length) {
        _HTTPBodyStream = std::move(stream);
        _HTTPBodyStreamLength = _HTTPBodyStream ? length : -1;
    }
    const OBValue& HTTPHeaders() const noexcept { return _HTTPHeaders; }  // dictionary or null
    void setHTTPHeaders(OBValue headers) { _HTTPHeaders = std::move(headers); }
    std::string valueForHTTPHeaderField(std::string_view field) const;
    // An empty value removes the field.
    void setValue_forHTTPHeaderField(std::string value, std::string field);
    const std::string& clientIdentifier() const noexcept { return _clientIdentifier; }
    void setClientIdentifier(std::string identifier) { _clientIdentifier = std::move(identifier); }
    // The audit token of the client process the request is made for (VSWyrePeer::auditTokenData).
    const OBData& clientAuditTokenData() const noexcept { return _clientAuditTokenData; }
    void setClientAuditTokenData(OBData token) { _clientAuditTokenData = std::move(token); }
    std::string userAgent() const { return valueForHTTPHeaderField("User-Agent"); }
    void setUserAgent(std::string agent) { setValue_forHTTPHeaderField(std::move(agent), "User-Agent"); }
    // What logs may show: credentials, tokens and cookies are left out.
    std::string description() const override;
    const OBValue& requestParameters() const noexcept { return _requestParameters; }
    void setRequestParameters(OBValue parameters) { _requestParameters = std::move(parameters); }
    double timeoutInterval() const noexcept { return _timeoutInterval; }
    void setTimeoutInterval(double seconds) { _timeoutInterval = seconds; }
    int64_t allowedRetryCount() const noexcept { return _allowedRetryCount; }
    void setAllowedRetryCount(int64_t count) { _allowedRetryCount = count; }
    int64_t networkServiceType() const noexcept { return _networkServiceType; }
    void setNetworkServiceType(int64_t type) { _networkServiceType = type; }
    bool isMelodexStoreRequest() const noexcept { return _isMelodexStoreRequest; }
    void setMelodexStoreRequest(bool store) { _isMelodexStoreRequest = store; }
    int64_t cachePolicy() const noexcept { return _cachePolicy; }
    void setCachePolicy(int64_t policy) { _cachePolicy = policy; }
    int64_t URLBagType() const noexcept { return _URLBagType; }
    void setURLBagType(int64_t type) { _URLBagType = type; }
    int64_t expectedContentLength() const noexcept { return _expectedContentLength; }
    void setExpectedContentLength(int64_t length) { _expectedContentLength = length; }
    // Whether a store answer goes through the store's protocol handling (dialogs, failures).
    bool shouldProcessProtocol() const noexcept { return _shouldProcessProtocol; }
    void setShouldProcessProtocol(bool process) { _shouldProcessProtocol = process; }
    bool HTTPShouldHandleCookies() const noexcept { return _HTTPShouldHandleCookies; }
    void setHTTPShouldHandleCookies(bool handle) { _HTTPShouldHandleCookies = handle; }
    bool requiresExtendedValidationCertificates() const noexcept { return _requiresEV; }
    void setRequiresExtendedValidationCertificates(bool required) { _requiresEV = required; }
    // Whether the request may use mobile data the device has not been set up for yet (the identity of
    // an application that asked for it).
    bool allowsBootstrapCellularData() const noexcept { return _allowsBootstrapCellularData; }
    void setAllowsBootstrapCellularData(bool allows) { _allowsBootstrapCellularData = allows; }

    static void obRegister(OBRegistry&);

private:
    VSURLRequestProperties() = default;
    std::string _URL;
    std::string _URLBagKey;
    std::string _clientIdentifier;
    OBData _clientAuditTokenData;
    std::string _HTTPMethod;
    OBValue _HTTPBody;
    std::string _HTTPBodyFilePath;
    VSURLRequestBodyStream _HTTPBodyStream;
    int64_t _HTTPBodyStreamLength = -1;
    OBValue _HTTPHeaders;
    OBValue _requestParameters;
    double _timeoutInterval = VSURLRequestDefaultTimeoutInterval;
    int64_t _allowedRetryCount = 1;
    int64_t _networkServiceType = 0;
    bool _isMelodexStoreRequest = true;
    int64_t _cachePolicy = 0;
    int64_t _URLBagType = 0;
    int64_t _expectedContentLength = 0;
    bool _requiresEV = false;
    bool _allowsBootstrapCellularData = false;
    bool _shouldProcessProtocol = true;
    bool _HTTPShouldHandleCookies = true;
};
