/*
 * Derives what a general URL response needs (type, length, text encoding) from the HTTP headers,
 * and keeps the status, version and headers beside it. The derivation happens once, in the
 * constructor, through the three helpers below. The suggested file name is worked out from the
 * headers on each call and falls back to the base class when they offer nothing usable.
 */
#include "platform/net/OBHTTPURLResponse.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"

#include <charconv>

OB_REGISTERS(OBHTTPURLResponse);

namespace {

// "Text/HTML; charset=utf-8" gives "text/html". A header with nothing before its first semicolon
// counts as having no type, so callers don't get an empty string.
std::optional<std::string> MIMETypeOf(const OBHTTPHeaderFields& headers) {
    auto type = headers.value("Content-Type");
    if (!type) return std::nullopt;
    std::string main = obHTTPHeaderMainValue(*type);
    return main.empty() ? std::nullopt : std::optional(main);
}

std::optional<std::string> encodingOf(const OBHTTPHeaderFields& headers) {
    auto type = headers.value("Content-Type");
    return type ? obHTTPHeaderParameter(*type, "charset") : std::nullopt;
}

int64_t expectedLengthOf(const OBHTTPHeaderFields& headers) {
    auto encoding = headers.value("Content-Encoding");
    // With an encoding such as gzip, Content-Length counts the encoded bytes and not those of the
    // decoded content, so the length is reported as unknown. "identity" means no encoding and lets
    // the header count.
    if (encoding && obHTTPHeaderMainValue(*encoding) != "identity") return OBURLResponseUnknownLength;
    auto length = headers.value("Content-Length");
    int64_t n = 0;
    // Text that does not start with a number, or a number too large for int64_t, makes from_chars
    // report an error. "-5" parses well, so the sign needs its own test.
    if (!length || std::from_chars(length->data(), length->data() + length->size(), n).ec != std::errc() || n < 0)
        return OBURLResponseUnknownLength;
    return n;
}

}  // namespace

// The base class is initialized before the members, so the helpers still see the full headers;
// they are moved into _headers only at the end. Moving them any earlier would leave the type,
// length and encoding empty.
OBHTTPURLResponse::OBHTTPURLResponse(Ref<OBURL> url, int64_t statusCode, std::string version, OBHTTPHeaderFields headers)
    : OBURLResponse(std::move(url), MIMETypeOf(headers), expectedLengthOf(headers), encodingOf(headers)),
      _statusCode(statusCode),
      _HTTPVersion(std::move(version)),
      _headers(std::move(headers)) {}

Ref<OBHTTPURLResponse> OBHTTPURLResponse::initWithURL_statusCode_HTTPVersion_headerFields(Ref<OBURL> url, int64_t statusCode,
                                                                                         std::string HTTPVersion,
                                                                                         const OBHTTPHeaderFields& headerFields) {
    return adopt(new OBHTTPURLResponse(std::move(url), statusCode, std::move(HTTPVersion), headerFields));
}

// Dictionary form of the call above. Values that are not strings are dropped in the conversion, so
// a Content-Length stored as a number leaves the length unknown.
Ref<OBHTTPURLResponse> OBHTTPURLResponse::initWithURL_statusCode_HTTPVersion_headerFields(Ref<OBURL> url, int64_t statusCode,
                                                                                         std::string HTTPVersion,
                                                                                         const OBDictionary& headerFields) {
    return initWithURL_statusCode_HTTPVersion_headerFields(std::move(url), statusCode, std::move(HTTPVersion),
                                                           OBHTTPHeaderFields::fromDictionary(headerFields));
}

std::string OBHTTPURLResponse::suggestedFilename() const {
    if (auto disposition = _headers.value("Content-Disposition")) {
        auto name = obHTTPHeaderParameter(*disposition, "filename");
        // Only the last component: a server does not choose where the file goes.
        if (name) {
            std::string_view n = *name;
            // Both kinds of slash count as separators: "../../a.txt" becomes "a.txt". A name that
            // ends in a slash leaves nothing, and "." or ".." would name a folder, so all of these
            // fall through to the base class.
            if (size_t slash = n.find_last_of("/\\"); slash != std::string_view::npos) n = n.substr(slash + 1);
            // Copied into a string because n only views name, which ends with this block.
            if (!n.empty() && n != "." && n != "..") return std::string(n);
        }
    }
    return OBURLResponse::suggestedFilename();
}

// Codes with a phrase of their own are answered first; the rest get the phrase of their hundred.
std::string OBHTTPURLResponse::localizedStringForStatusCode(int64_t statusCode) {
    switch (statusCode) {
    case 100: return "continue";
    case 101: return "switching protocols";
    case 200: return "no error";
    case 201: return "created";
    case 202: return "accepted";
    case 203: return "non-authoritative information";
    case 204: return "no content";
    case 205: return "reset content";
    case 206: return "partial content";
    case 300: return "multiple choices";
    case 301: return "moved permanently";
    case 302: return "found";
    case 303: return "see other";
    case 304: return "not modified";
    case 305: return "needs proxy";
    case 307: return "temporarily redirected";
    case 308: return "permanently redirected";
    case 400: return "bad request";
    case 401: return "unauthorized";
    case 402: return "payment required";
    case 403: return "forbidden";
    case 404: return "not found";
    case 405: return "method not allowed";
    case 406: return "unacceptable";
    case 407: return "proxy authentication required";
    case 408: return "request timed out";
    case 409: return "conflict";
    case 410: return "no longer exists";
    case 411: return "length required";
    case 412: return "precondition failed";
    case 413: return "request too large";
    case 414: return "requested URL too long";
    case 415: return "unsupported media type";
    case 416: return "requested range not satisfiable";
    case 417: return "expectation failed";
    case 429: return "too many requests";
    case 500: return "internal server error";
    case 501: return "unimplemented";
    case 502: return "bad gateway";
    case 503: return "service unavailable";
    case 504: return "gateway timed out";
    case 505: return "unsupported version";
    default: break;
    }
    // Reached only by codes without a case above: 299 gives "success", 418 "client error", and
    // 600, 99 or a negative number "unknown".
    if (statusCode >= 100 && statusCode < 200) return "informational";
    if (statusCode >= 200 && statusCode < 300) return "success";
    if (statusCode >= 300 && statusCode < 400) return "redirected";
    if (statusCode >= 400 && statusCode < 500) return "client error";
    if (statusCode >= 500 && statusCode < 600) return "server error";
    return "unknown";
}

// Extends the base text, so a 404 ends in " { Status Code: 404 }".
std::string OBHTTPURLResponse::description() const {
    return OBURLResponse::description() + " { Status Code: " + std::to_string(_statusCode) + " }";
}

void OBHTTPURLResponse::obRegister(OBRegistry& r) {
    r.def<OBHTTPURLResponse, OBURLResponse>("OBHTTPURLResponse")
        .exposed("statusCode", &OBHTTPURLResponse::statusCode)
        .exposed("allHeaderFields", &OBHTTPURLResponse::allHeaderFields)
        .classMethod("localizedStringForStatusCode:", &OBHTTPURLResponse::localizedStringForStatusCode)
        .factory({});
}
