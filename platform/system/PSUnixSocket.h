#pragma once
// Unix-domain stream sockets by path: the run folder's services listen on
// them and clients connect to them. Small helpers shared by the service
// launcher, its daemons and the inter-process messaging above.

#include <cstddef>
#include <string>
#include <sys/types.h>
#include <string_view>

class PSUnixSocket {
public:
    // A listening socket bound to the path (a stale socket file is replaced, its folder
    // made); -1 with errno set on failure. Close-on-exec and non-blocking. The socket file
    // gets `mode` whatever the umask (owner only unless told), before anyone can connect.
    static int listenAt(const std::string& path, int backlog = 64, mode_t mode = 0600);
    // The same in a folder that is already there, at a path that is free: nothing is made or removed.
    static int bindListening(const std::string& path, int backlog = 64, mode_t mode = 0600);
    // A connected socket, close-on-exec and blocking; -1 with errno set on failure.
    static int connectTo(const std::string& path);
    // Whether the path fits a socket address (108 bytes with its terminator).
    static bool fitsAddress(std::string_view path);
    static bool setNonBlocking(int fd, bool on);
    // Writes everything, waiting for room on a non-blocking socket, never raising SIGPIPE;
    // false when the peer is gone or stays full for `patienceSeconds` of real time.
    static bool writeAll(int fd, const void* bytes, size_t length, double patienceSeconds = 10);
    static bool writeAll(int fd, std::string_view text) { return writeAll(fd, text.data(), text.size()); }
    // One send of what the socket takes of the bytes, `count` descriptors (at most 253, the
    // kernel's limit) riding with the first of them, never raising SIGPIPE: the bytes sent,
    // or -1 with errno set.
    static ssize_t sendWithDescriptors(int fd, const void* bytes, size_t length, const int* descriptors, size_t count);
};
