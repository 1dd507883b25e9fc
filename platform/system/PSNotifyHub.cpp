#include "platform/system/PSNotifyHub.h"

#include "platform/core/OBFileManager.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <set>
#include <sstream>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t kMaxLine = 1024;

struct Client {
    int fd;
    std::string input;
    std::string output;
    std::set<std::string> names;
};

class Hub {
public:
    Hub(int listener, std::string root) : _listener(listener), _root(std::move(root)) {}

    void run(double idleSeconds) {
        auto lastBusy = std::chrono::steady_clock::now();
        for (;;) {
            // The root of a finished test goes away; its hub goes with it.
            if (::access(_root.c_str(), F_OK) != 0) return;
            std::vector<pollfd> fds{{_listener, POLLIN, 0}};
            for (auto& [fd, c] : _clients) fds.push_back({fd, short(POLLIN | (c.output.empty() ? 0 : POLLOUT)), 0});
            int n = ::poll(fds.data(), fds.size(), 250);
            if (n < 0 && errno != EINTR) return;
            if (!_clients.empty()) lastBusy = std::chrono::steady_clock::now();
            else if (std::chrono::duration<double>(std::chrono::steady_clock::now() - lastBusy).count() > idleSeconds)
                return;
            if (n <= 0) continue;
            if (fds[0].revents & POLLIN) accept();
            for (size_t i = 1; i < fds.size(); ++i) {
                int fd = fds[i].fd;
                // A client that posts and exits at once hangs up with its line still unread: read
                // first, and drop it once the read meets the end.
                if (fds[i].revents & POLLIN) readFrom(fd);
                else if (fds[i].revents & (POLLERR | POLLHUP | POLLNVAL)) drop(fd);
                if (_clients.count(fd) && (fds[i].revents & POLLOUT)) flush(fd);
            }
        }
    }

private:
    void accept() {
        for (int fd; (fd = ::accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)) >= 0;)
            _clients.emplace(fd, Client{fd, {}, {}, {}});
    }

    void drop(int fd) {
        auto it = _clients.find(fd);
        if (it == _clients.end()) return;
        for (const auto& name : it->second.names) _observers[name].erase(fd);
        ::close(fd);
        _clients.erase(it);
    }

    void readFrom(int fd) {
        char buffer[4096];
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) {
            if (n == 0 || (errno != EAGAIN && errno != EINTR)) drop(fd);
            return;
        }
        std::string input = std::move(_clients.at(fd).input);
        input.append(buffer, size_t(n));
        size_t start = 0;
        for (size_t nl; (nl = input.find('\n', start)) != std::string::npos; start = nl + 1) {
            if (!handle(fd, std::string_view(input).substr(start, nl - start))) return drop(fd);
            if (!_clients.count(fd)) return;  // an answer could not be sent: the client is gone
        }
        input.erase(0, start);
        if (input.size() > kMaxLine) return drop(fd);  // a line that never ends
        _clients.at(fd).input = std::move(input);
    }

    // False for a line that breaks the protocol: the client is dropped.
    bool handle(int fd, std::string_view line) {
        std::istringstream in{std::string(line)};
        std::string verb, a, b;
        in >> verb >> a >> b;
        Client& c = _clients.at(fd);
        if (verb == "G") {
            if (!PSNotifyHub::isValidName(b)) return false;
            send(fd, "V " + a + " " + std::to_string(_states[b]) + "\n");
            return true;
        }
        if (!PSNotifyHub::isValidName(a)) return false;
        if (verb == "R") {
            c.names.insert(a);
            _observers[a].insert(fd);
        } else if (verb == "U") {
            c.names.erase(a);
            _observers[a].erase(fd);
        } else if (verb == "P" || verb == "PI") {
            std::string notice = (verb == "P" ? "N " : "NI ") + a + "\n";
            for (int observer : std::set<int>(_observers[a])) send(observer, notice);
        } else if (verb == "S") {
            char* end = nullptr;
            uint64_t state = std::strtoull(b.c_str(), &end, 10);
            if (b.empty() || *end) return false;
            _states[a] = state;
        } else {
            return false;
        }
        return true;
    }

    void send(int fd, const std::string& text) {
        auto it = _clients.find(fd);
        if (it == _clients.end()) return;
        it->second.output += text;
        flush(fd);
    }

    void flush(int fd) {
        Client& c = _clients.at(fd);
        while (!c.output.empty()) {
            ssize_t n = ::send(fd, c.output.data(), c.output.size(), MSG_NOSIGNAL);
            if (n < 0 && errno == EAGAIN) return;
            if (n <= 0) return drop(fd);
            c.output.erase(0, size_t(n));
        }
    }

    int _listener;
    std::string _root;
    std::map<int, Client> _clients;
    std::map<std::string, std::set<int>> _observers;
    std::map<std::string, uint64_t> _states;
};

}  // namespace

std::string PSNotifyHub::socketPath(const std::string& root) { return root + "/var/run/notifyd.sock"; }
std::string PSNotifyHub::lockPath(const std::string& root) { return root + "/var/run/notifyd.lock"; }

bool PSNotifyHub::isValidName(std::string_view name) {
    if (name.empty() || name.size() > 512) return false;
    for (unsigned char ch : name)
        if (ch <= ' ' || ch == 0x7f) return false;
    return true;
}

bool PSNotifyHub::serve(const std::string& root, double idleSeconds) {
    OBFileManager::defaultManager()->createDirectoryAtPath(root + "/var/run", true);
    // One hub per root: the one holding the lock removes a stale socket and binds.
    int lock = ::open(lockPath(root).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock < 0 || ::flock(lock, LOCK_EX | LOCK_NB) != 0) {
        if (lock >= 0) ::close(lock);
        return false;
    }
    std::string path = socketPath(root);
    ::unlink(path.c_str());
    int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    bool ok = listener >= 0 && path.size() < sizeof address.sun_path;
    if (ok) {
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        ok = ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(listener, 64) == 0;
    }
    if (ok) Hub(listener, root).run(idleSeconds);
    if (listener >= 0) ::close(listener);
    ::unlink(path.c_str());
    ::close(lock);
    return ok;
}
