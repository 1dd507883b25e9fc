#include "platform/frameworks/tradewell/VSURLRequestProperties.h"

#include "platform/core/OBRuntime.h"

#include <algorithm>
#include <cctype>

OB_REGISTERS(VSURLRequestProperties);

Ref<VSURLRequestProperties> VSURLRequestProperties::initWithURL(std::string url) {
    Ref<VSURLRequestProperties> properties = make();
    properties->_URL = std::move(url);
    return properties;
}

OBValue VSURLRequestProperties::copyWyreEncoding() const {
    OBDictionary encoding;
    auto setString = [&](const char* key, const std::string& value) {
        if (!value.empty()) encoding.set(key, value);
    };
    setString("URL", _URL);
    setString("URLBagKey", _URLBagKey);
    setString("clientIdentifier", _clientIdentifier);
    setString("HTTPMethod", _HTTPMethod);
    setString("HTTPBodyFilePath", _HTTPBodyFilePath);
    if (_HTTPBody.isData()) encoding.set("HTTPBody", _HTTPBody);
    if (_clientAuditTokenData.length() > 0) encoding.set("clientAuditTokenData", _clientAuditTokenData);
    if (_HTTPHeaders.isDictionary()) encoding.set("HTTPHeaders", _HTTPHeaders);
    if (!_requestParameters.isNull()) encoding.set("requestParameters", _requestParameters);
    encoding.set("timeoutInterval", _timeoutInterval);
    encoding.set("allowedRetryCount", _allowedRetryCount);
    encoding.set("networkServiceType", _networkServiceType);
    encoding.set("isMelodexStoreRequest", _isMelodexStoreRequest);
    encoding.set("cachePolicy", _cachePolicy);
    encoding.set("URLBagType", _URLBagType);
    encoding.set("expectedContentLength", _expectedContentLength);
    encoding.set("requiresExtendedValidationCertificates", _requiresEV);
    encoding.set("shouldProcessProtocol", _shouldProcessProtocol);
    encoding.set("HTTPShouldHandleCookies", _HTTPShouldHandleCookies);
    encoding.set("allowsBootstrapCellularData", _allowsBootstrapCellularData);
    return encoding;
}

Ref<VSURLRequestProperties> VSURLRequestProperties::initWithWyreEncoding(const OBValue& encoding) {
    if (!encoding.isDictionary()) return nullptr;
    Ref<VSURLRequestProperties> p = make();
    auto string = [&](const char* key, std::string& into) {
        if (encoding[key].isString()) into = encoding[key].string();
    };
    auto integer = [&](const char* key, int64_t& into) {
        if (encoding[key].isNumber()) into = encoding[key].longLongValue();
    };
    auto flag = [&](const char* key, bool& into) {
        if (encoding[key].isNumber()) into = encoding[key].boolValue();
    };
    string("URL", p->_URL);
    string("URLBagKey", p->_URLBagKey);
    string("clientIdentifier", p->_clientIdentifier);
    string("HTTPMethod", p->_HTTPMethod);
    string("HTTPBodyFilePath", p->_HTTPBodyFilePath);
    if (encoding["HTTPBody"].isData()) p->_HTTPBody = encoding["HTTPBody"];
    if (encoding["clientAuditTokenData"].isData()) p->_clientAuditTokenData = encoding["clientAuditTokenData"].data();
    if (encoding["HTTPHeaders"].isDictionary()) p->_HTTPHeaders = encoding["HTTPHeaders"];
    p->_requestParameters = encoding["requestParameters"];
    if (encoding["timeoutInterval"].isNumber()) p->_timeoutInterval = encoding["timeoutInterval"].doubleValue();
    integer("allowedRetryCount", p->_allowedRetryCount);
    integer("networkServiceType", p->_networkServiceType);
    flag("isMelodexStoreRequest", p->_isMelodexStoreRequest);
    integer("cachePolicy", p->_cachePolicy);
    integer("URLBagType", p->_URLBagType);
    integer("expectedContentLength", p->_expectedContentLength);
    flag("requiresExtendedValidationCertificates", p->_requiresEV);
    flag("shouldProcessProtocol", p->_shouldProcessProtocol);
    flag("HTTPShouldHandleCookies", p->_HTTPShouldHandleCookies);
    flag("allowsBootstrapCellularData", p->_allowsBootstrapCellularData);
    return p;
}

Ref<VSURLRequestProperties> VSURLRequestProperties::copy() const {
    Ref<VSURLRequestProperties> copied = initWithWyreEncoding(copyWyreEncoding());
    copied->setHTTPBodyStream(_HTTPBodyStream, _HTTPBodyStreamLength);
    return copied;
}

namespace {
bool sameField(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower((unsigned char)x) == std::tolower((unsigned char)y); });
}
// Fields whose values are secrets: never shown.
bool isSecretField(std::string_view field) {
    using namespace std::string_view_literals;
    for (std::string_view secret : {"Authorization"sv, "Proxy-Authorization"sv, "Cookie"sv, "Set-Cookie"sv, "X-Token"sv, "X-Password"sv,
                                    VSHTTPHeaderXToken})
        if (sameField(field, secret)) return true;
    return false;
}
// A URL's "user:password@" part is left out.
std::string withoutUserInfo(const std::string& url) {
    size_t scheme = url.find("://");
    if (scheme == std::string::npos) return url;
    size_t end = url.find_first_of("/?#", scheme + 3);
    size_t at = url.rfind('@', end == std::string::npos ? url.size() : end);
    if (at == std::string::npos || at < scheme + 3) return url;
    return url.substr(0, scheme + 3) + url.substr(at + 1);
}
}  // namespace

std::string VSURLRequestProperties::valueForHTTPHeaderField(std::string_view field) const {
    if (!_HTTPHeaders.isDictionary()) return {};
    for (const auto& [name, value] : _HTTPHeaders.dictionary())
        if (sameField(name, field) && value.isString()) return value.string();
    return {};
}

void VSURLRequestProperties::setValue_forHTTPHeaderField(std::string value, std::string field) {
    OBDictionary headers;
    if (_HTTPHeaders.isDictionary())
        for (const auto& [name, old] : _HTTPHeaders.dictionary())
            if (!sameField(name, field)) headers.set(name, old);
    if (!value.empty()) headers.set(std::move(field), std::move(value));
    _HTTPHeaders = OBValue(headers);
}

std::string VSURLRequestProperties::description() const {
    std::string text = "<VSURLRequestProperties " + (_HTTPMethod.empty() ? std::string("GET") : _HTTPMethod) + " " +
                       (_URL.empty() ? "bag:" + _URLBagKey : withoutUserInfo(_URL));
    if (_HTTPHeaders.isDictionary())
        for (const auto& [name, value] : _HTTPHeaders.dictionary())
            text += "; " + name + ": " + (isSecretField(name) ? std::string("<hidden>") : value.isString() ? value.string() : std::string("?"));
    return text + ">";
}

void VSURLRequestProperties::obRegister(OBRegistry& r) { r.def<VSURLRequestProperties, OBObject>("VSURLRequestProperties"); }
