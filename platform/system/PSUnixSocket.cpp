#include "platform/system/PSUnixSocket.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

bool fillAddress(const std::string& path, sockaddr_un& address) {
    if (!PSUnixSocket::fitsAddress(path)) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    return true;
}

// Missing folders on the way, closed to others' writes whatever the umask: whoever may write in
// the folder may put a socket of their own in place of ours.
void makeFolders(const std::filesystem::path& folder) {
    if (folder.empty() || ::mkdir(folder.c_str(), 0755) == 0 || errno != ENOENT) return;
    makeFolders(folder.parent_path());
    ::mkdir(folder.c_str(), 0755);
}

}  // namespace

bool PSUnixSocket::fitsAddress(std::string_view path) { return !path.empty() && path.size() < sizeof(sockaddr_un::sun_path); }

int PSUnixSocket::listenAt(const std::string& path, int backlog, mode_t mode) {
    if (!fitsAddress(path)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    makeFolders(std::filesystem::path(path).parent_path());
    ::unlink(path.c_str());
    return bindListening(path, backlog, mode);
}

int PSUnixSocket::bindListening(const std::string& path, int backlog, mode_t mode) {
    sockaddr_un address;
    if (!fillAddress(path, address)) return -1;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    // The file takes the umask at the bind; nobody can connect before the listen, so its mode is
    // set in between.
    bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (bound && ::chmod(path.c_str(), mode) == 0 && ::listen(fd, backlog) == 0) return fd;
    int saved = errno;
    if (bound) ::unlink(path.c_str());
    ::close(fd);
    errno = saved;
    return -1;
}

int PSUnixSocket::connectTo(const std::string& path) {
    sockaddr_un address;
    if (!fillAddress(path, address)) return -1;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        int saved = errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

bool PSUnixSocket::setNonBlocking(int fd, bool on) {
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0) return false;
    return ::fcntl(fd, F_SETFL, on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK)) == 0;
}

bool PSUnixSocket::writeAll(int fd, const void* bytes, size_t length, double patienceSeconds) {
    const char* p = static_cast<const char*>(bytes);
    while (length > 0) {
        ssize_t n = ::send(fd, p, length, MSG_NOSIGNAL);
        if (n > 0) {
            p += n;
            length -= size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // A peer that stops reading must not hold the writer for ever.
            pollfd pfd{fd, POLLOUT, 0};
            int ready = ::poll(&pfd, 1, int(patienceSeconds * 1000));
            if (ready <= 0 || (pfd.revents & (POLLERR | POLLHUP))) return false;
            continue;
        }
        return false;
    }
    return true;
}

ssize_t PSUnixSocket::sendWithDescriptors(int fd, const void* bytes, size_t length, const int* descriptors, size_t count) {
    constexpr size_t most = 253;
    if (count > most) {
        errno = EINVAL;
        return -1;
    }
    iovec io{const_cast<void*>(bytes), length};
    msghdr header{};
    header.msg_iov = &io;
    header.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * most)];
    if (count > 0) {
        std::memset(control, 0, sizeof control);
        header.msg_control = control;
        header.msg_controllen = CMSG_SPACE(sizeof(int) * count);
        cmsghdr* cmsg = CMSG_FIRSTHDR(&header);
        cmsg->cmsg_level = SOL_SOCKET;
        cmsg->cmsg_type = SCM_RIGHTS;
        cmsg->cmsg_len = CMSG_LEN(sizeof(int) * count);
        std::memcpy(CMSG_DATA(cmsg), descriptors, sizeof(int) * count);
    }
    ssize_t n;
    do n = ::sendmsg(fd, &header, MSG_NOSIGNAL);
    while (n < 0 && errno == EINTR);
    return n;
}
