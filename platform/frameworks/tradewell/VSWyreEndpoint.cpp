#include "platform/frameworks/tradewell/VSWyreEndpoint.h"

#include "platform/core/OBRuntime.h"

#include <unistd.h>

OB_REGISTERS(VSWyreEndpoint);

Ref<VSWyreEndpoint> VSWyreEndpoint::makeWithDescriptor(int fd) {
    if (fd < 0) return nullptr;
    return adopt(new VSWyreEndpoint(fd));
}

VSWyreEndpoint::~VSWyreEndpoint() {
    if (int fd = _fd.exchange(-1); fd >= 0) ::close(fd);
}

void VSWyreEndpoint::obRegister(OBRegistry& r) { r.def<VSWyreEndpoint, OBObject>("VSWyreEndpoint"); }
