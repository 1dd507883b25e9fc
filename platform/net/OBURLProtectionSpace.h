#pragma once
// Where a server asks for a login: its host, port and scheme, the realm it
// names and how the password travels (Basic or Digest).

#include "platform/core/OBObject.h"

#include <cstdint>
#include <string>
#include <string_view>

class OBRegistry;

inline constexpr std::string_view OBURLAuthenticationMethodHTTPBasic = "OBURLAuthenticationMethodHTTPBasic";
inline constexpr std::string_view OBURLAuthenticationMethodHTTPDigest = "OBURLAuthenticationMethodHTTPDigest";
// The cloud account's token ("WWW-Authenticate: X-OrbitvaultAuthToken"), answered with the token itself.
inline constexpr std::string_view OBURLAuthenticationMethodXOrbitvaultAuthToken = "OBURLAuthenticationMethodXOrbitvaultAuthToken";

class OBURLProtectionSpace : public OBObject {
public:
    static Ref<OBURLProtectionSpace> initWithHost_port_protocol_realm_authenticationMethod(std::string host, int64_t port,
                                                                                         std::string protocol, std::string realm,
                                                                                         std::string method);
    const std::string& host() const noexcept { return _host; }
    int64_t port() const noexcept { return _port; }
    const std::string& protocol() const noexcept { return _protocol; }
    const std::string& realm() const noexcept { return _realm; }
    const std::string& authenticationMethod() const noexcept { return _method; }

    static void obRegister(OBRegistry&);

private:
    OBURLProtectionSpace() = default;
    std::string _host;
    int64_t _port = 0;
    std::string _protocol;
    std::string _realm;
    std::string _method;
};
