#include "platform/net/OBURLAuthenticationChallenge.h"

#include "platform/core/OBCoder.h"
#include "platform/core/OBError.h"
#include "platform/core/OBData.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/net/OBHTTPURLResponse.h"
#include "platform/net/OBURLCredential.h"
#include "platform/net/OBURLProtectionSpace.h"

#include <cctype>
#include <vector>

OB_REGISTERS(OBURLAuthenticationChallenge);

namespace {

constexpr size_t kMaxHeaderLength = 8192;

std::string lower(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string trimmed(std::string_view text) {
    size_t b = text.find_first_not_of(" \t"), e = text.find_last_not_of(" \t");
    return b == std::string_view::npos ? std::string() : std::string(text.substr(b, e - b + 1));
}

// The comma-separated items of the field, commas inside quotes kept.
std::vector<std::string> items(std::string_view field) {
    std::vector<std::string> out(1);
    bool quoted = false;
    for (char c : field) {
        if (c == '"') quoted = !quoted;
        if (c == ',' && !quoted) out.emplace_back();
        else out.back() += c;
    }
    return out;
}

struct Parsed {
    std::string scheme;  // "basic", "digest" or "x-orbitvaultauthtoken"
    std::map<std::string, std::string> parameters;
};

void addParameter(Parsed& p, std::string_view item) {
    size_t eq = item.find('=');
    if (eq == std::string_view::npos) return;
    std::string value = trimmed(item.substr(eq + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    p.parameters[lower(trimmed(item.substr(0, eq)))] = value;
}

// The first challenge of the field we can answer: Digest before Basic when both come.
std::optional<Parsed> parseChallenges(std::string_view field) {
    std::vector<Parsed> found;
    for (const auto& raw : items(field.substr(0, kMaxHeaderLength))) {
        std::string item = trimmed(raw);
        size_t space = item.find(' ');
        size_t eq = item.find('=');
        if (!item.empty() && (eq == std::string::npos || (space != std::string::npos && space < eq))) {
            found.push_back({lower(item.substr(0, std::min(space, item.size()))), {}});
            if (space != std::string::npos) addParameter(found.back(), item.substr(space + 1));
        } else if (!found.empty()) {
            addParameter(found.back(), item);
        }
    }
    for (const char* wanted : {"digest", "x-orbitvaultauthtoken", "basic"})
        for (const auto& p : found)
            if (p.scheme == wanted && (p.scheme != "digest" || p.parameters.count("nonce"))) return p;
    return std::nullopt;
}

std::string_view methodForScheme(const std::string& scheme) {
    if (scheme == "digest") return OBURLAuthenticationMethodHTTPDigest;
    if (scheme == "x-orbitvaultauthtoken") return OBURLAuthenticationMethodXOrbitvaultAuthToken;
    return OBURLAuthenticationMethodHTTPBasic;
}

std::string md5Hex(const std::string& text) { return OBData::fromString(text).md5Digest().hexadecimalString(); }

}  // namespace

OBURLAuthenticationChallenge::OBURLAuthenticationChallenge() = default;
OBURLAuthenticationChallenge::~OBURLAuthenticationChallenge() = default;

Ref<OBURLAuthenticationChallenge> OBURLAuthenticationChallenge::challengeFromResponse_previousFailureCount(OBHTTPURLResponse* response,
                                                                                                         int64_t previousFailureCount) {
    if (!response || response->statusCode() != 401) return nullptr;
    auto field = response->valueForHTTPHeaderField("WWW-Authenticate");
    if (!field) return nullptr;
    auto parsed = parseChallenges(*field);
    if (!parsed) return nullptr;
    const OBURL* url = response->URL().get();
    std::string scheme = lower(url->scheme().value_or("http"));
    int64_t port = url->port() ? int64_t(*url->port()) : (scheme == "https" ? 443 : 80);
    Ref<OBURLAuthenticationChallenge> challenge = adopt(new OBURLAuthenticationChallenge());
    challenge->_space = OBURLProtectionSpace::initWithHost_port_protocol_realm_authenticationMethod(
        url->host().value_or(""), port, scheme, parsed->parameters["realm"],
        std::string(methodForScheme(parsed->scheme)));
    challenge->_previousFailureCount = previousFailureCount;
    challenge->_response = Ref<OBHTTPURLResponse>(response);
    challenge->_parameters = std::move(parsed->parameters);
    if (url->user() && url->password())
        challenge->_proposedCredential = OBURLCredential::credentialWithUser_password_persistence(
            *url->user(), *url->password(), OBURLCredentialPersistenceNone);
    return challenge;
}

Ref<OBURLAuthenticationChallenge> OBURLAuthenticationChallenge::initWithProtectionSpace_previousFailureCount(Ref<OBURLProtectionSpace> space,
                                                                                                          int64_t previousFailureCount) {
    Ref<OBURLAuthenticationChallenge> challenge = adopt(new OBURLAuthenticationChallenge());
    challenge->_space = std::move(space);
    challenge->_previousFailureCount = previousFailureCount;
    return challenge;
}

void OBURLAuthenticationChallenge::encodeWithCoder(OBCoder* coder) {
    if (_space) {
        coder->encodeObject_forKey(_space->host(), "host");
        coder->encodeInt64_forKey(_space->port(), "port");
        coder->encodeObject_forKey(_space->protocol(), "protocol");
        coder->encodeObject_forKey(_space->realm(), "realm");
        coder->encodeObject_forKey(_space->authenticationMethod(), "authenticationMethod");
    }
    coder->encodeInt64_forKey(_previousFailureCount, "previousFailureCount");
    OBDictionary parameters;
    for (const auto& [name, value] : _parameters) parameters.set(name, value);
    coder->encodeObject_forKey(OBValue(std::move(parameters)), "parameters");
}

bool OBURLAuthenticationChallenge::initWithCoder(OBCoder* coder) {
    auto text = [&](const char* key) { return coder->decodeObjectOfClasses_forKey({"OBString"}, key).stringValue(); };
    std::string method = text("authenticationMethod");
    // Only the methods a challenge can be of: anything else is no challenge.
    if (method != OBURLAuthenticationMethodHTTPBasic && method != OBURLAuthenticationMethodHTTPDigest &&
        method != OBURLAuthenticationMethodXOrbitvaultAuthToken)
        return false;
    _space = OBURLProtectionSpace::initWithHost_port_protocol_realm_authenticationMethod(text("host"), coder->decodeInt64ForKey("port"),
                                                                                         text("protocol"), text("realm"), method);
    _previousFailureCount = coder->decodeInt64ForKey("previousFailureCount");
    OBValue parameters = coder->decodeObjectOfClasses_forKey({"OBDictionary", "OBString"}, "parameters");
    if (parameters.isDictionary())
        for (const auto& [name, value] : parameters.dictionary())
            if (value.isString()) _parameters[name] = value.string();
    return coder->error() == nullptr;
}

std::string OBURLAuthenticationChallenge::authorizationForCredential_method_path(const OBURLCredential* credential,
                                                                                  const std::string& method,
                                                                                  const std::string& path) const {
    if (_space->authenticationMethod() == OBURLAuthenticationMethodXOrbitvaultAuthToken)
        return "X-OrbitvaultAuthToken " + credential->password();
    if (_space->authenticationMethod() == OBURLAuthenticationMethodHTTPBasic)
        return "Basic " + OBData::fromString(credential->user() + ":" + credential->password()).base64EncodedString();
    auto parameter = [&](const char* name) {
        auto found = _parameters.find(name);
        return found != _parameters.end() ? found->second : std::string();
    };
    const std::string realm = _space->realm(), nonce = parameter("nonce");
    const std::string ha1 = md5Hex(credential->user() + ":" + realm + ":" + credential->password());
    const std::string ha2 = md5Hex(method + ":" + path);
    bool qopAuth = false;
    for (const auto& option : items(parameter("qop"))) qopAuth = qopAuth || lower(trimmed(option)) == "auth";
    std::string value = "Digest username=\"" + credential->user() + "\", realm=\"" + realm + "\", nonce=\"" + nonce + "\", uri=\"" +
                        path + "\"";
    if (qopAuth) {
        auto random = OBData::randomDataWithLength(8);
        const std::string cnonce = random ? random->hexadecimalString() : md5Hex(nonce + path).substr(0, 16), nc = "00000001";
        value += ", qop=auth, nc=" + nc + ", cnonce=\"" + cnonce + "\", response=\"" +
                 md5Hex(ha1 + ":" + nonce + ":" + nc + ":" + cnonce + ":auth:" + ha2) + "\"";
    } else {
        value += ", response=\"" + md5Hex(ha1 + ":" + nonce + ":" + ha2) + "\"";
    }
    if (!parameter("opaque").empty()) value += ", opaque=\"" + parameter("opaque") + "\"";
    if (!parameter("algorithm").empty()) value += ", algorithm=" + parameter("algorithm");
    return value;
}

void OBURLAuthenticationChallenge::obRegister(OBRegistry& r) {
    r.def<OBURLAuthenticationChallenge, OBObject>("OBURLAuthenticationChallenge")
        .adopts("OBSecureCoding")
        .factory([] { return Ref<OBObject>(adopt(new OBURLAuthenticationChallenge())); })
        .exposed("encodeWithCoder:", &OBURLAuthenticationChallenge::encodeWithCoder)
        .exposed("initWithCoder:", &OBURLAuthenticationChallenge::initWithCoder)
        .classMethod("supportsSecureCoding", &OBURLAuthenticationChallenge::supportsSecureCoding)
        .exposed("previousFailureCount", &OBURLAuthenticationChallenge::previousFailureCount);
}
