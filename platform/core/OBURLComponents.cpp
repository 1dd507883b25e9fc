/*
 * Holds the parts of a URL separately, so that they can be changed one at a time and put together
 * again. The stored parts are in escaped form: the plain setters escape on the way in, the plain
 * getters decode on the way out, and the percent-encoded ones go straight to the stored text.
 * Taking a URL apart and joining it both rely on OBURL's own split and join. Whether the parts fit
 * together is decided only when the string is asked for, so setters may be called in any order.
 */
#include "platform/core/OBURLComponents.h"

#include "platform/core/OBCharacterSet.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"

namespace {

std::optional<std::string> decodedPart(const std::optional<std::string>& s) {
    if (!s) return std::nullopt;
    return obStringByRemovingPercentEncoding(*s).value_or(*s);
}

// A missing part stays missing and an empty one stays empty; joining treats the two differently.
std::optional<std::string> encodedPart(std::optional<std::string_view> s, const Ref<OBCharacterSet>& allowed) {
    if (!s) return std::nullopt;
    return obStringByAddingPercentEncodingWithAllowedCharacters(*s, *allowed);
}

// Stricter than the query set, because these characters would change how the items are split or
// end the query.
const Ref<OBCharacterSet>& queryItemAllowed() {
    static const Ref<OBCharacterSet> set = OBCharacterSet::URLQueryAllowedCharacterSet()->setByRemovingCharactersInString("&=+#");
    return set;
}

// A bare ":" in a user name would move the point where the password begins, and "@" is what ends
// the user info.
const Ref<OBCharacterSet>& userAllowed() {
    static const Ref<OBCharacterSet> set = OBCharacterSet::URLUserAllowedCharacterSet()->setByRemovingCharactersInString(":@");
    return set;
}

}  // namespace

Ref<OBURLComponents> OBURLComponents::componentsWithString(std::string_view string) {
    Ref<OBURL> url = OBURL::URLWithString(string);
    return url ? componentsWithURL_resolvingAgainstBaseURL(url, false) : nullptr;
}

Ref<OBURLComponents> OBURLComponents::componentsWithURL_resolvingAgainstBaseURL(const Ref<OBURL>& url, bool resolve) {
    if (!url) return nullptr;
    Ref<OBURLComponents> c = make();
    OBURL::Parts p = OBURL::Parts::split(resolve ? url->absoluteString() : url->relativeString());
    c->_scheme = p.scheme;
    if (p.authority) {
        std::string_view a = *p.authority;
        size_t at = a.rfind('@');
        if (at != std::string_view::npos) {
            std::string_view info = a.substr(0, at);
            size_t colon = info.find(':');
            c->_user = std::string(info.substr(0, colon));
            if (colon != std::string_view::npos) c->_password = std::string(info.substr(colon + 1));
            a = a.substr(at + 1);
        }
        size_t close = a.front() == '[' ? a.find(']') : std::string_view::npos;
        // The search starts at "]" so that the colons of an IPv6 address are passed over:
        // "[::1]:80" gives "[::1]" and 80. The brackets stay in the stored host, since string()
        // writes it as it is.
        size_t colon = a.find(':', close == std::string_view::npos ? 0 : close);
        c->_host = std::string(a.substr(0, colon));
        // A colon with no digits after it sets no port, so "h:" is written back as "h".
        if (colon != std::string_view::npos && colon + 1 < a.size()) c->_port = obLongLongValue(a.substr(colon + 1));
    }
    c->_path = p.path;
    c->_query = p.query;
    c->_fragment = p.fragment;
    return c;
}

std::optional<std::string> OBURLComponents::user() const { return decodedPart(_user); }
void OBURLComponents::setUser(std::optional<std::string_view> user) { _user = encodedPart(user, userAllowed()); }
std::optional<std::string> OBURLComponents::password() const { return decodedPart(_password); }
void OBURLComponents::setPassword(std::optional<std::string_view> password) {
    _password = encodedPart(password, userAllowed());
}

// Drops the brackets of an IPv6 address, matching setHost, which adds them.
std::optional<std::string> OBURLComponents::host() const {
    std::optional<std::string> h = decodedPart(_host);
    if (h && h->size() >= 2 && h->front() == '[' && h->back() == ']') return h->substr(1, h->size() - 2);
    return h;
}

void OBURLComponents::setHost(std::optional<std::string_view> host) {
    if (host && host->find(':') != std::string_view::npos) {
        _host = "[" + std::string(*host) + "]";  // an IPv6 address
        return;
    }
    _host = encodedPart(host, OBCharacterSet::URLHostAllowedCharacterSet());
}

std::string OBURLComponents::path() const { return decodedPart(_path).value_or(""); }
// The value is always there, because the path given is never optional.
void OBURLComponents::setPath(std::string_view path) { _path = *encodedPart(path, OBCharacterSet::URLPathAllowedCharacterSet()); }
std::optional<std::string> OBURLComponents::query() const { return decodedPart(_query); }
void OBURLComponents::setQuery(std::optional<std::string_view> query) {
    _query = encodedPart(query, OBCharacterSet::URLQueryAllowedCharacterSet());
}
std::optional<std::string> OBURLComponents::fragment() const { return decodedPart(_fragment); }
void OBURLComponents::setFragment(std::optional<std::string_view> fragment) {
    _fragment = encodedPart(fragment, OBCharacterSet::URLFragmentAllowedCharacterSet());
}

std::optional<std::vector<OBURLQueryItem>> OBURLComponents::queryItems() const {
    if (!_query) return std::nullopt;
    // The "x:" scheme only makes the query a whole URL, so that OBURL's item splitting can be
    // reused. No query gives none, while one that cannot be parsed gives an empty list.
    Ref<OBURL> url = OBURL::URLWithString("x:?" + *_query);
    return url ? url->queryItems() : std::vector<OBURLQueryItem>{};
}

void OBURLComponents::setQueryItems(const std::optional<std::vector<OBURLQueryItem>>& items) {
    if (!items) {
        _query.reset();
        return;
    }
    // An empty list leaves an empty query, which still writes a "?"; only a missing list removes
    // the query.
    std::string q;
    for (const OBURLQueryItem& item : *items) {
        // The test on the address covers a first item with an empty name and no value, which
        // leaves q empty: followed by "a" with "1" it must give "&a=1", not "a=1".
        if (!q.empty() || &item != &items->front()) q += '&';
        q += obStringByAddingPercentEncodingWithAllowedCharacters(item.name, *queryItemAllowed());
        if (item.value) q += "=" + obStringByAddingPercentEncodingWithAllowedCharacters(*item.value, *queryItemAllowed());
    }
    _query = q;
}

std::optional<std::string> OBURLComponents::string() const {
    bool authority = _user || _password || _host || _port;
    // After an authority the path must start with "/", or host "h" and path "a" would run together
    // as "ha".
    if (authority && !_path.empty() && _path.front() != '/') return std::nullopt;
    // Without an authority, a path such as "//a/b" would be read back as the host "a" and the path
    // "/b".
    if (!authority && _path.substr(0, 2) == "//") return std::nullopt;
    OBURL::Parts p;
    p.scheme = _scheme;
    if (authority) {
        std::string a;
        if (_user || _password) a = _user.value_or("") + (_password ? ":" + *_password : "") + "@";
        a += _host.value_or("");
        if (_port) a += ":" + std::to_string(*_port);
        p.authority = a;
    }
    p.path = _path;
    p.query = _query;
    p.fragment = _fragment;
    return p.join();
}

// Null both when the parts do not fit together and when the joined text is not accepted as a URL.
Ref<OBURL> OBURLComponents::URL() const {
    std::optional<std::string> s = string();
    return s ? OBURL::URLWithString(*s) : nullptr;
}

OB_REGISTERS(OBURLComponents);

void OBURLComponents::obRegister(OBRegistry& r) {
    r.def<OBURLComponents, OBObject>("OBURLComponents")
        .exposed("path", &OBURLComponents::path)
        .exposed("setPath:", &OBURLComponents::setPath)
        .exposed("URL", &OBURLComponents::URL);
}
