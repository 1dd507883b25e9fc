#include "platform/core/OBURL.h"

#include "platform/core/OBCharacterSet.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBSharedLibrary.h"

#include <uriparser/Uri.h>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <memory>

namespace {

// uriparser refuses "[" and "]" in the query and fragment, where book
// locations (CFIs) put them unescaped. It sees them as another allowed
// character of the same length, so every position still matches the original.
std::string masked(std::string_view s) {
    // Brackets before the first "?" or "#" are left alone, so an IPv6 host such as "[::1]" still
    // parses as one, and a stray bracket in a path is still refused. "b?c[4]" becomes "b?c_4_".
    std::string m(s);
    size_t at = m.find_first_of("?#");
    if (at == std::string::npos) return m;
    for (size_t i = at; i < m.size(); ++i)
        if (m[i] == '[' || m[i] == ']') m[i] = '_';
    return m;
}

// uriparser is opened on the first URL that needs it: a program that never checks or resolves one
// (a tool that only talks to a daemon) does not load it before main.
#define OB_URIPARSER_FUNCTIONS(F, P) \
    F(P, ParseSingleUriExA) F(P, FreeUriMembersA) F(P, ToStringCharsRequiredA) F(P, ToStringA) F(P, AddBaseUriExA)

OB_SHARED_FUNCTIONS(UriParser, "liburiparser.so.1", uri, OB_URIPARSER_FUNCTIONS);

const UriParser& uriparser() {
    static const UriParser functions = [] {
        UriParser table = UriParser::load();
        if (!table.available()) OB_REPORT("OBURL", "no URL can be checked: %s", table.failure.c_str());
        return table;
    }();
    return functions;
}

// Owns one parse. uriparser does not copy the text: the ranges in uri point into the text member,
// so the object has to outlive every use of uri, including results resolved from it.
struct ParsedUri {
    UriUriA uri{};
    std::string text;  // the masked text the ranges point into
    bool ok = false;
    explicit ParsedUri(std::string_view s) : text(masked(s)) {
        if (!uriparser().available()) return;
        const char* error = nullptr;
        ok = uriparser().ParseSingleUriExA(&uri, text.data(), text.data() + text.size(), &error) == URI_SUCCESS;
    }
    // The destructor body runs before the members are destroyed, so text is still alive while uri
    // is released.
    ~ParsedUri() {
        if (uriparser().available()) uriparser().FreeUriMembersA(&uri);
    }
    // A copy would hold ranges into the other object's text and would release the same uriparser
    // memory a second time.
    ParsedUri(const ParsedUri&) = delete;
    ParsedUri& operator=(const ParsedUri&) = delete;
};

std::optional<std::string> toString(const UriUriA& uri) {
    int chars = 0;
    if (uriparser().ToStringCharsRequiredA(&uri, &chars) != URI_SUCCESS) return std::nullopt;
    // The required count leaves out the terminating zero, but the size given to ToStringA includes
    // it. "a:b" needs 3, so the buffer holds 4 and is cut back to 3 afterwards.
    std::string out(size_t(chars) + 1, '\0');
    if (uriparser().ToStringA(out.data(), &uri, chars + 1, nullptr) != URI_SUCCESS) return std::nullopt;
    out.resize(size_t(chars));
    return out;
}

// RFC 3986 §5.2: the reference resolved against an absolute base. The query and
// fragment are taken from the unmasked originals by the same rule uriparser follows.
std::optional<std::string> resolve(std::string_view reference, std::string_view base) {
    // Both parses stay alive to the end of the function because out may share their ranges; the
    // text is copied out of it before that.
    ParsedUri ref(reference), abs(base);
    if (!ref.ok || !abs.ok) return std::nullopt;
    UriUriA out{};
    // Fails when the base has no scheme. The members of out are released on this path too.
    if (uriparser().AddBaseUriExA(&out, &ref.uri, &abs.uri, URI_RESOLVE_STRICTLY) != URI_SUCCESS) {
        uriparser().FreeUriMembersA(&out);
        return std::nullopt;
    }
    std::optional<std::string> text = toString(out);
    uriparser().FreeUriMembersA(&out);
    if (!text) return std::nullopt;
    // uriparser saw the masked text, so its result may hold "_" where the query or fragment had
    // brackets. Only the scheme, authority and path of t are kept from it.
    OBURL::Parts r = OBURL::Parts::split(reference), b = OBURL::Parts::split(base), t = OBURL::Parts::split(*text);
    t.query = (r.scheme || r.authority || !r.path.empty() || r.query) ? r.query : b.query;
    t.fragment = r.fragment;
    return t.join();
}

// Text that cannot be decoded is returned as written, so the getters have no failure of their own
// to report.
std::string decoded(std::string_view s) { return obStringByRemovingPercentEncoding(s).value_or(std::string(s)); }

struct Authority {
    std::optional<std::string> userInfo;
    std::string host;
    std::optional<std::string> port;
};

// Works on the escaped authority, so that an escaped "@" or ":" is not taken for a separator;
// callers decode the pieces afterwards.
Authority splitAuthority(std::string_view a) {
    Authority out;
    // The last "@" ends the user info, so an earlier one stays inside it.
    size_t at = a.rfind('@');
    if (at != std::string_view::npos) {
        out.userInfo = std::string(a.substr(0, at));
        a = a.substr(at + 1);
    }
    size_t colon = std::string_view::npos;
    if (!a.empty() && a.front() == '[') {
        // The colons inside brackets belong to the address, so only one directly after "]" starts
        // a port: "[::1]:80" gives host "::1" and port "80". The brackets are dropped from the
        // host.
        size_t close = a.find(']');
        out.host = std::string(a.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
        if (close != std::string_view::npos && close + 1 < a.size() && a[close + 1] == ':') colon = close + 1;
    } else {
        colon = a.rfind(':');
        out.host = std::string(a.substr(0, colon));
    }
    // A colon with nothing after it gives an empty port, not a missing one; port() treats both as
    // none.
    if (colon != std::string_view::npos) out.port = std::string(a.substr(colon + 1));
    return out;
}

// RFC 3986 §5.2.4.
std::string removeDotSegments(std::string_view in) {
    std::string out;
    while (!in.empty()) {
        if (in.substr(0, 3) == "../") in.remove_prefix(3);
        else if (in.substr(0, 2) == "./") in.remove_prefix(2);
        else if (in.substr(0, 3) == "/./") in.remove_prefix(2);
        else if (in == "/.") in = "/";
        else if (in.substr(0, 4) == "/../" || in == "/..") {
            in = in.size() == 3 ? std::string_view("/") : in.substr(3);
            // At the root there is nothing left to take off: out is empty, stays empty, and
            // "/../x" becomes "/x".
            size_t slash = out.rfind('/');
            out.erase(slash == std::string::npos ? 0 : slash);
        } else if (in == "." || in == "..") {
            in = {};
        } else {
            // A leading "/" travels with its segment, so the search starts after it. Starting at 0
            // would find that same slash, move nothing and loop forever.
            size_t next = in.find('/', in.front() == '/' ? 1 : 0);
            out.append(in.substr(0, next));
            in = next == std::string_view::npos ? std::string_view() : in.substr(next);
        }
    }
    return out;
}

// An ASCII path is encoded from a table asked of the path set once per character; others go
// through the set.
std::string encodePath(std::string_view path) {
    static const std::array<bool, 128> allowed = [] {
        std::array<bool, 128> table{};
        for (char32_t c = 0; c < 128; ++c) table[c] = OBCharacterSet::URLPathAllowedCharacterSet()->longCharacterIsMember(c);
        return table;
    }();
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        // As a plain char, a byte above 127 may be negative and would index outside the table.
        const auto b = static_cast<unsigned char>(c);
        // The first non-ASCII byte drops what was built so far and hands the whole path, not just
        // the rest, to the general encoder.
        if (b >= 128) return obStringByAddingPercentEncodingWithAllowedCharacters(path, *OBCharacterSet::URLPathAllowedCharacterSet());
        if (allowed[b]) {
            out += c;
        } else {
            // The high four bits come first: a byte of 0x20 is written "%20".
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 15];
        }
    }
    return out;
}

// Unlike encodePath, this also escapes "/", so the text cannot add a segment to the path it is put
// into. The set is made once and kept for the life of the program.
std::string encodeComponent(std::string_view component) {
    static OBCharacterSet* segment = OBCharacterSet::URLPathAllowedCharacterSet()->setByRemovingCharactersInString("/").leak();
    return obStringByAddingPercentEncodingWithAllowedCharacters(component, *segment);
}

std::string workingDirectory() {
    char buf[PATH_MAX];
    return getcwd(buf, sizeof buf) ? std::string(buf) : std::string("/");
}

}  // namespace

// Cuts the string without checking it. A part that is present but empty differs from a missing
// one: "a?" has the query "", "a" has none. join() relies on this to give back exactly the text
// that was split.
OBURL::Parts OBURL::Parts::split(std::string_view s) {
    Parts p;
    // A colon starts the path's text, not a scheme, when "/", "?" or "#" comes before it: "a/b:c"
    // has no scheme. Neither has ":x", where nothing precedes the colon.
    size_t end = s.find_first_of(":/?#");
    if (end != std::string_view::npos && end > 0 && s[end] == ':') {
        p.scheme = std::string(s.substr(0, end));
        s.remove_prefix(end + 1);
    }
    if (s.substr(0, 2) == "//") {
        size_t stop = s.find_first_of("/?#", 2);
        p.authority = std::string(s.substr(2, stop == std::string_view::npos ? std::string_view::npos : stop - 2));
        s = stop == std::string_view::npos ? std::string_view() : s.substr(stop);
    }
    // The fragment has to come off before the query, since a "?" after "#" belongs to the
    // fragment: "a#b?c" has the fragment "b?c" and no query.
    size_t hash = s.find('#');
    if (hash != std::string_view::npos) {
        p.fragment = std::string(s.substr(hash + 1));
        s = s.substr(0, hash);
    }
    size_t question = s.find('?');
    if (question != std::string_view::npos) {
        p.query = std::string(s.substr(question + 1));
        s = s.substr(0, question);
    }
    p.path = std::string(s);
    return p;
}

std::string OBURL::Parts::join() const {
    std::string out;
    if (scheme) out += *scheme + ":";
    if (authority) out += "//" + *authority;
    out += path;
    if (query) out += "?" + *query;
    if (fragment) out += "#" + *fragment;
    return out;
}

// _parts is split from the member _absolute, as the parameter has already been moved from. This
// depends on _absolute being declared before _parts in the class.
OBURL::OBURL(std::string string, Ref<OBURL> base, std::string absolute)
    : _string(std::move(string)), _base(std::move(base)), _absolute(std::move(absolute)), _parts(Parts::split(_absolute)) {}

// The cheap test comes first, so a plain file URL is accepted without loading uriparser. The empty
// string is refused here, though it is a valid reference when there is a base.
bool OBURL::isURLString(std::string_view string) {
    return plainFilePath(string) || (!string.empty() && ParsedUri(string).ok);
}

std::optional<std::string_view> OBURL::plainFilePath(std::string_view string) {
    constexpr std::string_view kPlain = "file:///";
    if (string.substr(0, kPlain.size()) != kPlain) return std::nullopt;
    // Steps back by one to keep the third slash, which is the root of the path.
    const std::string_view path = string.substr(kPlain.size() - 1);
    for (char c : path)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '.' || c == '_' ||
              c == '-' || c == '~'))
            return std::nullopt;
    return path.size() > 1 && path.back() == '/' ? path.substr(0, path.size() - 1) : path;
}

Ref<OBURL> OBURL::URLWithString(std::string_view string) {
    if (!isURLString(string)) return nullptr;
    return adopt(new OBURL(std::string(string), nullptr, std::string(string)));
}

Ref<OBURL> OBURL::URLWithString_relativeToURL(std::string_view string, const Ref<OBURL>& base) {
    if (!base) return URLWithString(string);
    // Parsed directly and not through isURLString, which would refuse the "" that names the base.
    if (!ParsedUri(string).ok) return nullptr;
    if (Parts::split(string).scheme) return URLWithString(string);  // already absolute: the base plays no part
    // A base that has no scheme cannot resolve anything; the reference then stands as written.
    std::string absolute = resolve(string, base->absoluteString()).value_or(std::string(string));
    return adopt(new OBURL(std::string(string), base, std::move(absolute)));
}

// Looks at the disk only when the path does not already end in "/". A path that stat cannot reach
// counts as a file.
Ref<OBURL> OBURL::fileURLWithPath(std::string_view path) {
    std::string full = obIsAbsolutePath(path) ? std::string(path) : obStringByAppendingPathComponent(workingDirectory(), path);
    struct stat st {};
    bool directory = (!path.empty() && path.back() == '/') || (stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
    return fileURLWithPath_isDirectory(path, directory);
}

// Never touches the disk for the path itself. A false isDirectory adds no slash, but does not
// remove one already there.
Ref<OBURL> OBURL::fileURLWithPath_isDirectory(std::string_view path, bool isDirectory) {
    std::string full = obIsAbsolutePath(path) ? std::string(path) : obStringByAppendingPathComponent(workingDirectory(), path);
    if (isDirectory && full.back() != '/') full += '/';
    // An absolute path of allowed characters and escapes is always a well-formed URL: no parse to check it.
    std::string url = "file://" + encodePath(full);
    return adopt(new OBURL(url, nullptr, url));
}

// Without a base the URL is its own absolute form, and handing out the same object is harmless
// because it never changes. With one, a new URL is made from the resolved text.
Ref<OBURL> OBURL::absoluteURL() const {
    if (!_base) return Ref<OBURL>(const_cast<OBURL*>(this));
    return URLWithString(_absolute);
}

std::optional<std::string> OBURL::scheme() const { return _parts.scheme; }

std::string OBURL::resourceSpecifier() const {
    if (!_parts.scheme) return _absolute;
    return _absolute.substr(_parts.scheme->size() + 1);
}

std::optional<std::string> OBURL::host() const {
    if (!_parts.authority) return std::nullopt;
    std::string h = splitAuthority(*_parts.authority).host;
    if (h.empty()) return std::nullopt;
    return decoded(h);
}

std::optional<int64_t> OBURL::port() const {
    if (!_parts.authority) return std::nullopt;
    std::optional<std::string> p = splitAuthority(*_parts.authority).port;
    if (!p || p->empty()) return std::nullopt;
    return obLongLongValue(*p);
}

std::optional<std::string> OBURL::user() const {
    if (!_parts.authority) return std::nullopt;
    std::optional<std::string> info = splitAuthority(*_parts.authority).userInfo;
    if (!info) return std::nullopt;
    return decoded(info->substr(0, info->find(':')));
}

// "u:@h" has an empty password and "u@h" has none. The first colon divides the two, so later ones
// belong to the password.
std::optional<std::string> OBURL::password() const {
    if (!_parts.authority) return std::nullopt;
    std::optional<std::string> info = splitAuthority(*_parts.authority).userInfo;
    if (!info || info->find(':') == std::string::npos) return std::nullopt;
    return decoded(info->substr(info->find(':') + 1));
}

// Only one trailing slash goes, and the root "/" is kept.
std::string OBURL::path() const {
    std::string p = decoded(_parts.path);
    if (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

std::string OBURL::percentEncodedPath() const { return _parts.path; }

// Splits before decoding, so an escaped slash stays inside its component: "/a%2Fb/c" gives "/",
// "a/b" and "c". Doubled and trailing slashes leave empty pieces, which are skipped.
std::vector<std::string> OBURL::pathComponents() const {
    std::vector<std::string> out;
    if (!_parts.path.empty() && _parts.path.front() == '/') out.emplace_back("/");
    for (const std::string& piece : obComponentsSeparatedByString(_parts.path, "/"))
        if (!piece.empty()) out.push_back(decoded(piece));
    return out;
}

std::string OBURL::lastPathComponent() const {
    std::vector<std::string> c = pathComponents();
    return c.empty() ? std::string() : c.back();
}

std::string OBURL::pathExtension() const {
    std::string last = lastPathComponent();
    return last == "/" ? std::string() : obPathExtension(last);
}

bool OBURL::hasDirectoryPath() const { return !_parts.path.empty() && _parts.path.back() == '/'; }

std::optional<std::string> OBURL::query() const { return _parts.query; }

std::optional<std::string> OBURL::fragment() const { return _parts.fragment; }

// Splits before decoding, so an escaped "&" or "=" stays text. Only the first "=" divides: "a=b=c"
// is "a" with "b=c". "a=" has an empty value, "a" has none.
std::vector<OBURLQueryItem> OBURL::queryItems() const {
    std::vector<OBURLQueryItem> items;
    if (!_parts.query || _parts.query->empty()) return items;
    for (const std::string& piece : obComponentsSeparatedByString(*_parts.query, "&")) {
        size_t eq = piece.find('=');
        if (eq == std::string::npos) items.push_back({decoded(piece), std::nullopt});
        else items.push_back({decoded(piece.substr(0, eq)), decoded(piece.substr(eq + 1))});
    }
    return items;
}

bool OBURL::isFileURL() const { return _parts.scheme && obLowercaseString(*_parts.scheme) == "file"; }

std::optional<std::string> OBURL::filePath() const {
    if (!isFileURL()) return std::nullopt;
    return path();
}

// Starts from the resolved parts, so the result has no base; the fragment is carried over too.
// Null when the joined text is not accepted as a URL.
Ref<OBURL> OBURL::withPath(const std::string& encodedPath) const {
    Parts p = _parts;
    p.path = encodedPath;
    return URLWithString(p.join());
}

// A path that does not start at the root, as in "urn:isbn:1", has no segments to tidy and is left
// as it is.
Ref<OBURL> OBURL::standardizedURL() const {
    if (_parts.path.empty() || _parts.path.front() != '/') return absoluteURL();
    return withPath(removeDotSegments(_parts.path));
}

Ref<OBURL> OBURL::URLByAppendingPathComponent(std::string_view component) const {
    return URLByAppendingPathComponent_isDirectory(component, false);
}

// Exactly one slash joins the two: "/a" or "/a/" with "/b" gives "/a/b". Slashes inside the
// component stay separators, so "b/c" adds two levels. The query stays behind the new path.
Ref<OBURL> OBURL::URLByAppendingPathComponent_isDirectory(std::string_view component, bool isDirectory) const {
    std::string p = _parts.path;
    if (p.empty() || p.back() != '/') p += '/';
    while (!component.empty() && component.front() == '/') component.remove_prefix(1);
    p += encodePath(component);
    if (isDirectory && p.back() != '/') p += '/';
    return withPath(p);
}

Ref<OBURL> OBURL::URLByAppendingPathExtension(std::string_view extension) const {
    std::string p = _parts.path;
    // The folder slash is set aside so that the extension lands on the name: "/a/" with "x" gives
    // "/a.x/".
    bool directory = p.size() > 1 && p.back() == '/';
    if (directory) p.pop_back();
    if (p.empty() || p == "/") return absoluteURL();
    p += "." + encodeComponent(extension);
    if (directory) p += '/';
    return withPath(p);
}

// The result keeps the slash of the enclosing folder: "/a/b" and "/a/b/" both give "/a/". "/"
// stays "/", and a lone "a" leaves an empty path.
Ref<OBURL> OBURL::URLByDeletingLastPathComponent() const {
    std::string p = _parts.path;
    if (p.size() > 1 && p.back() == '/') p.pop_back();
    size_t slash = p.rfind('/');
    p = slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
    return withPath(p);
}

Ref<OBURL> OBURL::URLByDeletingPathExtension() const {
    std::string p = _parts.path;
    bool directory = p.size() > 1 && p.back() == '/';
    if (directory) p.pop_back();
    // Takes the extension from the escaped last segment, so its length matches the text being cut;
    // a decoded one could be shorter. One more character goes for the dot: "/b.tar.gz" loses 3 and
    // becomes "/b.tar".
    std::string ext = obPathExtension(p.substr(p.rfind('/') == std::string::npos ? 0 : p.rfind('/') + 1));
    if (!ext.empty()) p.resize(p.size() - ext.size() - 1);
    if (directory) p += '/';
    return withPath(p);
}

std::string OBURL::description() const { return _base ? _string + " -- " + _base->absoluteString() : _string; }

// Compares the strings as given and then the bases, link by link. Two URLs with the same absolute
// string are still unequal if one is relative and the other is not.
bool OBURL::isEqual(const OBObject* other) const {
    auto* o = dynamic_cast<const OBURL*>(other);
    if (!o || o->_string != _string) return false;
    if (!_base || !o->_base) return !_base && !o->_base;
    return _base->isEqual(o->_base.get());
}

// Equal URLs have equal strings and bases and so resolve to the same text, which keeps this in
// step with isEqual. Unequal ones may share a hash.
size_t OBURL::hash() const { return std::hash<std::string>{}(_absolute); }

OB_REGISTERS(OBURL);

namespace {
// Parts that may be missing answer null by name.
template <class T>
std::function<OBValue(OBObject*)> optionalPart(std::optional<T> (OBURL::*part)() const) {
    // The cast is unchecked: the function may only be called with an OBURL.
    return [part](OBObject* self) -> OBValue {
        std::optional<T> v = (static_cast<OBURL*>(self)->*part)();
        return v ? OBValue(*v) : OBValue();
    };
}
}  // namespace

void OBURL::obRegister(OBRegistry& r) {
    r.def<OBURL, OBObject>("OBURL")
        .exposed("absoluteString", &OBURL::absoluteString)
        .exposed("relativeString", &OBURL::relativeString)
        .exposed("baseURL", &OBURL::baseURL)
        .exposed("absoluteURL", &OBURL::absoluteURL)
        .exposed("path", &OBURL::path)
        .exposed("lastPathComponent", &OBURL::lastPathComponent)
        .exposed("pathExtension", &OBURL::pathExtension)
        .exposed("pathComponents", &OBURL::pathComponents)
        .exposed("isFileURL", &OBURL::isFileURL)
        .exposed("standardizedURL", &OBURL::standardizedURL)
        .exposed("URLByAppendingPathComponent:", &OBURL::URLByAppendingPathComponent)
        .method("scheme", optionalPart(&OBURL::scheme))
        .method("host", optionalPart(&OBURL::host))
        .method("port", optionalPart(&OBURL::port))
        .method("query", optionalPart(&OBURL::query))
        .method("fragment", optionalPart(&OBURL::fragment))
        .classMethod("URLWithString:", &OBURL::URLWithString)
        .classMethod("URLWithString:relativeToURL:", &OBURL::URLWithString_relativeToURL)
        .classMethod("fileURLWithPath:", &OBURL::fileURLWithPath)
        .classMethod("fileURLWithPath:isDirectory:", &OBURL::fileURLWithPath_isDirectory)
        .factory({});
}
