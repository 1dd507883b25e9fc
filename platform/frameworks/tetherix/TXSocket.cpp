/*
 * Wraps the system socket calls the link needs: listening on loopback, accepting one connection,
 * connecting by host name, and a few checks on descriptors. Functions that make a descriptor
 * return it to the caller, who must close it, or return -1 with a text in error when one is
 * wanted.
 */
#include "platform/frameworks/tetherix/TXSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int fail(std::string* error, const std::string& what) {
    // Building the text may change errno, so it is saved first and restored for callers that
    // inspect it.
    int saved = errno;
    if (error) *error = what + ": " + std::strerror(saved);
    errno = saved;
    return -1;
}

void setNoDelay(int fd) {
    // Turns off the delay TCP puts on small writes, which would otherwise slow an exchange of
    // short requests and replies.
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);  // not a TCP socket: harmless
}

}  // namespace

int TXSocket::listenOnLoopback(int port, std::string* error) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return fail(error, "Could not make a socket");
    // Lets a restarted listener bind its port while old connections on it are still in TIME_WAIT.
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    // Bound to loopback, so other machines cannot reach the port directly.
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 1) != 0) {
        // The message is made before the close, which could overwrite the errno of bind or listen.
        int r = fail(error, "Could not listen on 127.0.0.1:" + std::to_string(port));
        ::close(fd);
        return r;
    }
    return fd;
}

// Needed after listening on port 0, where the system picks a free port.
int TXSocket::boundPort(int fd) {
    sockaddr_in addr{};
    socklen_t length = sizeof addr;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0) return -1;
    return ntohs(addr.sin_port);
}

int TXSocket::acceptOne(int listener, std::string* error) {
    for (;;) {
        int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
            setNoDelay(fd);
            return fd;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // A launcher's listener may be non-blocking: wait for the host.
            pollfd p{listener, POLLIN, 0};
            ::poll(&p, 1, -1);
            continue;
        }
        // An interrupted call or a client that gave up before being accepted is no fault of the
        // listener, so the loop tries again.
        if (errno != EINTR && errno != ECONNABORTED) return fail(error, "Could not accept a connection");
    }
}

void TXSocket::setBlocking(int fd) {
    int flags = ::fcntl(fd, F_GETFL);
    // The flags are written back with one bit removed, keeping the others, and not at all when the
    // descriptor already blocks.
    if (flags >= 0 && (flags & O_NONBLOCK)) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

bool TXSocket::isListening(int fd) {
    int listening = 0;
    socklen_t length = sizeof listening;
    // A descriptor that is not a socket makes getsockopt fail, which also gives false.
    return ::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &length) == 0 && listening;
}

int TXSocket::connectTCP(const std::string& host, int port, std::string* error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    int rc = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
    if (rc != 0) {
        // getaddrinfo reports through its own codes, so the text comes from gai_strerror and not
        // from errno.
        if (error) *error = "Could not resolve " + host + ": " + ::gai_strerror(rc);
        return -1;
    }
    int fd = -1;
    std::string last = "no address";
    // Tries the addresses in the resolver's order until one connects. If a name gives an IPv6 and
    // then an IPv4 address and the first refuses, the second is still tried.
    for (addrinfo* a = found; a; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        int r;
        do r = ::connect(fd, a->ai_addr, a->ai_addrlen);
        while (r != 0 && errno == EINTR);
        if (r == 0) break;
        last = std::strerror(errno);
        ::close(fd);
        // Back to -1 so that, after the last address, the check below sees a failure and not a
        // closed descriptor.
        fd = -1;
    }
    ::freeaddrinfo(found);
    if (fd < 0) {
        if (error) *error = "Could not connect to " + host + ":" + std::to_string(port) + ": " + last;
        return -1;
    }
    setNoDelay(fd);
    return fd;
}
