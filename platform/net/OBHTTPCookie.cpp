/*
 * Builds a cookie from a property dictionary, writes it back as one and decides which requests
 * carry it. Creation normalizes once: name, domain and path are never empty and the domain is in
 * lower case, and the matching and comparing methods rely on that. The dictionary written back
 * holds a fixed expiry, not an age, so a cookie that is saved and read later keeps its end.
 */
#include "platform/net/OBHTTPCookie.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"

#include <algorithm>

OB_REGISTERS(OBHTTPCookie);

namespace {

std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Text is true only in the three spellings compared here, so "yes" gives false; other kinds of
// value go by their own boolean reading.
bool isTrue(const OBValue& v) {
    if (v.isString()) return v.string() == "TRUE" || v.string() == "true" || v.string() == "1";
    return v.boolValue();
}

}  // namespace

Ref<OBHTTPCookie> OBHTTPCookie::cookieWithProperties(const OBDictionary& properties) {
    const OBValue& name = properties[OBHTTPCookieName];
    const OBValue& domain = properties[OBHTTPCookieDomain];
    if (!name.isString() || name.string().empty() || !domain.isString() || domain.string().empty()) return nullptr;
    Ref<OBHTTPCookie> cookie = adopt(new OBHTTPCookie());
    cookie->_name = name.string();
    cookie->_value = properties[OBHTTPCookieValue].isString() ? properties[OBHTTPCookieValue].string() : "";
    cookie->_domain = lowercased(domain.string());
    const OBValue& path = properties[OBHTTPCookiePath];
    cookie->_path = path.isString() && !path.string().empty() ? path.string() : "/";
    cookie->_secure = isTrue(properties[OBHTTPCookieSecure]);
    const OBValue& maxAge = properties[OBHTTPCookieMaximumAge];
    const OBValue& expires = properties[OBHTTPCookieExpires];
    bool hasAge = maxAge.isNumber() || (maxAge.isString() && !maxAge.string().empty());
    // An age wins over an expiry date when both are given. It counts seconds from now: 3600 ends
    // in an hour, while -1 makes a cookie that has already expired.
    if (hasAge) {
        double age = maxAge.isNumber() ? maxAge.doubleValue() : std::atof(maxAge.string().c_str());
        cookie->_expires = OBDate::withTimeIntervalSince1970(OBDate::now().timeIntervalSince1970() + age);
    } else if (expires.isDate()) {
        cookie->_expires = expires.date();
    }
    return cookie;
}

OBDictionary OBHTTPCookie::properties() const {
    OBDictionary p;
    p.set(std::string(OBHTTPCookieName), _name);
    p.set(std::string(OBHTTPCookieValue), _value);
    p.set(std::string(OBHTTPCookieDomain), _domain);
    p.set(std::string(OBHTTPCookiePath), _path);
    if (_expires) p.set(std::string(OBHTTPCookieExpires), *_expires);
    if (_secure) p.set(std::string(OBHTTPCookieSecure), true);
    return p;
}

bool OBHTTPCookie::matchesURL(const OBURL& url) const {
    std::string host = lowercased(url.host().value_or(""));
    // front() needs the non-empty domain that creation ensures. A longer host must have a dot
    // right before the suffix: "dl.store.example" has one at index 2, but "evilstore.example" has
    // "l" at index 3 and fails.
    std::string domain = _domain.front() == '.' ? _domain.substr(1) : _domain;
    bool hostMatches = host == domain ||
                       (host.size() > domain.size() && host.compare(host.size() - domain.size(), domain.size(), domain) == 0 &&
                        host[host.size() - domain.size() - 1] == '.');
    std::string path = url.path().empty() ? "/" : url.path();
    // The prefix must end at a segment border: "/files" covers "/files/a", but "/filesystem" has
    // "s" at index 6 and fails. That index is read only when the URL's path is the longer one.
    bool pathMatches = path.compare(0, _path.size(), _path) == 0 &&
                       (path.size() == _path.size() || _path.back() == '/' || path[_path.size()] == '/');
    return hostMatches && pathMatches && (!_secure || lowercased(url.scheme().value_or("")) == "https");
}

bool OBHTTPCookie::isSameCookieAs(const OBHTTPCookie& other) const {
    return _name == other._name && _domain == other._domain && _path == other._path;
}

void OBHTTPCookie::obRegister(OBRegistry& r) {
    r.def<OBHTTPCookie, OBObject>("OBHTTPCookie")
        .factory(nullptr)
        .classMethod("cookieWithProperties:", &OBHTTPCookie::cookieWithProperties)
        .exposed("name", &OBHTTPCookie::name)
        .exposed("value", &OBHTTPCookie::value)
        .exposed("domain", &OBHTTPCookie::domain)
        .exposed("path", &OBHTTPCookie::path)
        .exposed("isSecure", &OBHTTPCookie::isSecure)
        .exposed("isSessionOnly", &OBHTTPCookie::isSessionOnly)
        .exposed("properties", &OBHTTPCookie::properties);
}
