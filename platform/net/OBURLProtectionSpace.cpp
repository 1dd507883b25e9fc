/*
 * Builds the description of a login area from its five parts and makes most of it readable by
 * name. An object is filled once, at creation, and has no setters.
 */
#include "platform/net/OBURLProtectionSpace.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(OBURLProtectionSpace);

// In spite of its name this is a static factory that makes a new object. The port is stored as
// given, without a range check.
Ref<OBURLProtectionSpace> OBURLProtectionSpace::initWithHost_port_protocol_realm_authenticationMethod(std::string host, int64_t port,
                                                                                                    std::string protocol, std::string realm,
                                                                                                    std::string method) {
    Ref<OBURLProtectionSpace> space = adopt(new OBURLProtectionSpace());
    space->_host = std::move(host);
    space->_port = port;
    space->_protocol = std::move(protocol);
    space->_realm = std::move(realm);
    space->_method = std::move(method);
    return space;
}

// The protocol is not among the names exposed here, so it is read through the C++ accessor.
void OBURLProtectionSpace::obRegister(OBRegistry& r) {
    r.def<OBURLProtectionSpace, OBObject>("OBURLProtectionSpace")
        .exposed("host", &OBURLProtectionSpace::host)
        .exposed("port", &OBURLProtectionSpace::port)
        .exposed("realm", &OBURLProtectionSpace::realm)
        .exposed("authenticationMethod", &OBURLProtectionSpace::authenticationMethod);
}
