#pragma once
// The check-in with the pairing service. The pairing service accepts the
// desktop host's connection, starts the agent that serves it, and hands the
// connection over when the agent checks in on "<root>/var/run/pairgate.sock":
// the agent sends "CHECKIN <service>\n"; the service answers "Y" with the
// descriptor attached, or "N" and a reason.

#include <string>
#include <string_view>

class PSPairgateCheckIn {
public:
    enum Status : int {
        Success = 0,
        NoService = 1,       // nothing listens on the service's socket
        Refused = 2,         // the service has no connection for this agent
        ProtocolError = 3,   // the service's answer made no sense, or none came
    };

    static std::string servicePath();
    // On success *descriptor is the host's connection, owned by the caller.
    static int checkIn(std::string_view service, int* descriptor, std::string* errorText);
};
