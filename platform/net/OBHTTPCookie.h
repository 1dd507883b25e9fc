#pragma once
// One HTTP cookie, made from its properties (the keys below). A maximum age
// becomes an expiry date when the cookie is made; a cookie without either
// lasts for the session and is never written to disk.

#include "platform/core/OBDate.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <optional>
#include <string>
#include <string_view>

class OBURL;

inline constexpr std::string_view OBHTTPCookieName = "Name";
inline constexpr std::string_view OBHTTPCookieValue = "Value";
inline constexpr std::string_view OBHTTPCookieDomain = "Domain";
inline constexpr std::string_view OBHTTPCookiePath = "Path";
inline constexpr std::string_view OBHTTPCookieExpires = "Expires";
inline constexpr std::string_view OBHTTPCookieMaximumAge = "Max-Age";
inline constexpr std::string_view OBHTTPCookieSecure = "Secure";

class OBHTTPCookie : public OBObject {
public:
    // "cookieWithProperties:": null without a name or a domain; the path defaults to "/".
    static Ref<OBHTTPCookie> cookieWithProperties(const OBDictionary& properties);

    const std::string& name() const noexcept { return _name; }
    const std::string& value() const noexcept { return _value; }
    const std::string& domain() const noexcept { return _domain; }
    const std::string& path() const noexcept { return _path; }
    std::optional<OBDate> expiresDate() const noexcept { return _expires; }
    bool isSecure() const noexcept { return _secure; }
    bool isSessionOnly() const noexcept { return !_expires; }
    // The properties it was made from, "Max-Age" turned into "Expires".
    OBDictionary properties() const;

    // Whether a request to the URL carries it: the host is the domain or (for
    // a domain with a leading ".", or any domain) below it, the path lies
    // under the cookie's, and a secure cookie goes only over https.
    bool matchesURL(const OBURL& url) const;
    bool isExpiredAt(OBDate now) const { return _expires && _expires->timeIntervalSince1970() <= now.timeIntervalSince1970(); }
    // Name, domain and path: a cookie of the same three replaces it.
    bool isSameCookieAs(const OBHTTPCookie& other) const;

    static void obRegister(OBRegistry&);

private:
    OBHTTPCookie() = default;

    std::string _name, _value, _domain, _path;
    std::optional<OBDate> _expires;
    bool _secure = false;
};
