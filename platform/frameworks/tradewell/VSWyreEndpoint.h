#pragma once
// An endpoint: one end of a connected socket pair that travels inside a
// message (as SCM_RIGHTS) so the receiver can open a connection to whoever
// kept the other end. It owns its descriptor until a connection takes it.

#include "platform/core/OBObject.h"

#include <atomic>

class OBRegistry;

class VSWyreEndpoint : public OBObject {
public:
    // Takes ownership of the descriptor.
    static Ref<VSWyreEndpoint> makeWithDescriptor(int fd);
    ~VSWyreEndpoint() override;

    // The descriptor, still owned by the endpoint (for sending it on).
    int descriptor() const noexcept { return _fd.load(); }
    // Hands the descriptor over; -1 once taken.
    int takeDescriptor() noexcept { return _fd.exchange(-1); }

    static void obRegister(OBRegistry&);

private:
    explicit VSWyreEndpoint(int fd) : _fd(fd) {}
    std::atomic<int> _fd;
};
