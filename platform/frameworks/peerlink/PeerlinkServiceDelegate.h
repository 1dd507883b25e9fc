#pragma once
// What a Peerlink service tells its delegates, on each delegate's own queue.
// Every message is optional; a delegate is told only what it answers.

#include "platform/core/OBError.h"
#include <string>

class PeerlinkService;

class PeerlinkServiceDelegate {
public:
    virtual ~PeerlinkServiceDelegate() = default;
    // "service:identifier:didSendWithSuccess:error:": a send that was not fire-and-forget reached its destinations.
    virtual void service_identifier_didSendWithSuccess_error(PeerlinkService*, std::string, bool, Ref<OBError>) {}
};
