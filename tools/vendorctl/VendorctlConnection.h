#pragma once
// A connection of vendorctl's commands to the daemon's service, resumed with
// a handler that ignores what is not a reply; none, said on standard error,
// when the service cannot be reached.

#include "platform/core/OBError.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"

#include <cstdio>
#include <string>

inline Ref<VSWyreChannel> vendorctlConnect(const std::string& service) {
    Ref<OBError> error;
    Ref<VSWyreChannel> channel = VSWyreChannel::connectToService(service, &error);
    if (!channel) {
        std::fprintf(stderr, "vendorctl: cannot reach %s: %s\n", service.c_str(), error->localizedDescription().c_str());
        return nullptr;
    }
    channel->setMessageHandler([](VSWyreChannel*, const Ref<VSWyreMessage>&) {});
    channel->resume();
    return channel;
}
