#include "platform/system/PSLineServer.h"

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

void PSLineServer::run(const std::string& root, double idleSeconds) {
    auto lastBusy = std::chrono::steady_clock::now();
    for (;;) {
        // The root of a finished test goes away; its server goes with it.
        if (::access(root.c_str(), F_OK) != 0) return;
        handleWaitingLines();
        std::vector<pollfd> fds{{_listener, POLLIN, 0}};
        for (auto& [fd, c] : _clients)
            fds.push_back({fd, short((c.inputHeld ? 0 : POLLIN) | (c.output.empty() ? 0 : POLLOUT)), 0});
        int n = ::poll(fds.data(), fds.size(), 250);
        if (n < 0 && errno != EINTR) return;
        if (!_clients.empty()) lastBusy = std::chrono::steady_clock::now();
        else if (std::chrono::duration<double>(std::chrono::steady_clock::now() - lastBusy).count() > idleSeconds)
            return;
        if (n <= 0) continue;
        if (fds[0].revents & POLLIN) accept();
        for (size_t i = 1; i < fds.size(); ++i) {
            int fd = fds[i].fd;
            // Dropped while an earlier client was served: its number may name another descriptor by now.
            if (!_clients.count(fd)) continue;
            // A client that writes and exits at once hangs up with its line still unread: read
            // first, and drop it once the read meets the end.
            if (fds[i].revents & POLLIN) readFrom(fd);
            else if (fds[i].revents & (POLLERR | POLLHUP | POLLNVAL)) drop(fd);
            if (!_clients.count(fd) || !(fds[i].revents & POLLOUT)) continue;
            flush(fd);
            if (_clients.count(fd) && _clients.at(fd).output.empty()) clientDidDrain(fd);
        }
    }
}

void PSLineServer::accept() {
    for (int fd; (fd = ::accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)) >= 0;) {
        Buffers& c = _clients[fd] = Buffers{};
        struct ucred credentials {};
        socklen_t length = sizeof credentials;
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0) c.user = credentials.uid;
    }
}

void PSLineServer::drop(int fd) {
    auto it = _clients.find(fd);
    if (it == _clients.end()) return;
    ::close(fd);
    _clients.erase(it);
    _released.erase(fd);
    clientDidEnd(fd);
}

void PSLineServer::readFrom(int fd) {
    char buffer[16384];
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) {
        if (n == 0 || (errno != EAGAIN && errno != EINTR)) drop(fd);
        return;
    }
    _clients.at(fd).input.append(buffer, size_t(n));
    handleLines(fd);
}

// The client's complete lines in order, until one drops it or holds its input.
void PSLineServer::handleLines(int fd) {
    std::string input = std::move(_clients.at(fd).input);
    size_t start = 0;
    bool held = false;
    for (size_t nl; !held && (nl = input.find('\n', start)) != std::string::npos; start = nl + 1) {
        if (nl - start > _maximumLine) return drop(fd);
        if (!handle(fd, std::string_view(input).substr(start, nl - start))) return drop(fd);
        if (!_clients.count(fd)) return;  // an answer could not be sent: the client is gone
        held = _clients.at(fd).inputHeld;
    }
    input.erase(0, start);
    // What is left is one unfinished line, unless the client's input was held before its lines ran out.
    if (!held && input.size() > _maximumLine) return drop(fd);
    _clients.at(fd).input = std::move(input);
}

void PSLineServer::handleWaitingLines() {
    while (!_released.empty()) {
        int fd = *_released.begin();
        _released.erase(_released.begin());
        if (_clients.count(fd) && !_clients.at(fd).inputHeld) handleLines(fd);
    }
}

void PSLineServer::holdInput(int fd, bool held) {
    auto it = _clients.find(fd);
    if (it == _clients.end()) return;
    it->second.inputHeld = held;
    if (!held && it->second.input.find('\n') != std::string::npos) _released.insert(fd);
}

size_t PSLineServer::queuedOutput(int fd) const {
    auto it = _clients.find(fd);
    return it == _clients.end() ? 0 : it->second.output.size();
}

uid_t PSLineServer::clientUser(int fd) const {
    auto it = _clients.find(fd);
    return it == _clients.end() ? uid_t(-1) : it->second.user;
}

bool PSLineServer::send(int fd, const std::string& text) {
    if (!_clients.count(fd)) return false;
    flush(fd);
    auto it = _clients.find(fd);
    if (it == _clients.end()) return false;
    // A client that lets its answers pile up does not read them: it may not hold the server's memory.
    if (it->second.output.size() + text.size() > _maximumOutput) {
        drop(fd);
        return false;
    }
    it->second.output += text;
    flush(fd);
    return _clients.count(fd) != 0;
}

void PSLineServer::flush(int fd) {
    Buffers& c = _clients.at(fd);
    while (!c.output.empty()) {
        ssize_t n = ::send(fd, c.output.data(), c.output.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EAGAIN) return;
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return drop(fd);
        c.output.erase(0, size_t(n));
    }
}
