#include "platform/system/PSPairgateCheckIn.h"

#include "platform/core/OBDeviceRoot.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

int fail(std::string* errorText, int status, std::string text) {
    if (errorText) *errorText = std::move(text);
    return status;
}

}  // namespace

std::string PSPairgateCheckIn::servicePath() { return OBDeviceRoot::runFolder() + "/pairgate.sock"; }

int PSPairgateCheckIn::checkIn(std::string_view service, int* descriptor, std::string* errorText) {
    std::string path = servicePath();
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) return fail(errorText, NoService, "The service's socket path is too long");
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return fail(errorText, NoService, std::string("socket: ") + std::strerror(errno));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        int err = errno;
        ::close(fd);
        return fail(errorText, NoService, "No pairing service at " + path + ": " + std::strerror(err));
    }
    // A service that never answers must not hold the agent for ever.
    timeval limit{30, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::string request = "CHECKIN " + std::string(service) + "\n";
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != ssize_t(request.size())) {
        ::close(fd);
        return fail(errorText, ProtocolError, "Could not send the check-in");
    }
    char answer[256];
    char control[CMSG_SPACE(sizeof(int))];
    iovec io{answer, sizeof answer - 1};
    msghdr msg{};
    msg.msg_iov = &io;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    ssize_t n;
    do n = ::recvmsg(fd, &msg, MSG_CMSG_CLOEXEC);
    while (n < 0 && errno == EINTR);
    ::close(fd);
    int handed = -1;
    for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c))
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS) std::memcpy(&handed, CMSG_DATA(c), sizeof handed);
    if (n > 0 && answer[0] == 'Y' && handed >= 0) {
        *descriptor = handed;
        return Success;
    }
    if (handed >= 0) ::close(handed);
    if (n > 0 && answer[0] == 'N') {
        answer[n] = 0;
        return fail(errorText, Refused, "The pairing service refused the check-in: " + std::string(answer + 1));
    }
    return fail(errorText, ProtocolError, "The pairing service gave no usable answer");
}
