#include "platform/system/PSNotifyHub.h"

#include "platform/system/PSLineServer.h"
#include "platform/system/PSUnixSocket.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <set>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t kMaxLine = 1024;
// Notices waiting for an observer that does not read: thousands of them, then it is dropped.
constexpr size_t kMaxOutput = size_t(1) << 20;

class Hub final : public PSLineServer {
public:
    using PSLineServer::PSLineServer;

private:
    void clientDidEnd(int fd) override {
        for (const auto& name : _names[fd]) _observers[name].erase(fd);
        _names.erase(fd);
    }

    // False for a line that breaks the protocol: the client is dropped.
    bool handle(int fd, std::string_view line) override {
        std::istringstream in{std::string(line)};
        std::string verb, a, b;
        in >> verb >> a >> b;
        std::set<std::string>& names = _names[fd];
        if (verb == "G") {
            if (!PSNotifyHub::isValidName(b)) return false;
            send(fd, "V " + a + " " + std::to_string(_states[b]) + "\n");
            return true;
        }
        if (!PSNotifyHub::isValidName(a)) return false;
        if (verb == "R") {
            names.insert(a);
            _observers[a].insert(fd);
        } else if (verb == "U") {
            names.erase(a);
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

    std::map<int, std::set<std::string>> _names;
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
    // The folders below the root, never the root itself: a hub started just as its root (a
    // finished test's) was removed must not make it again.
    for (const char* folder : {"/var", "/var/run"})
        if (::mkdir((root + folder).c_str(), 0755) != 0 && errno != EEXIST) return false;
    // One hub per root: the one holding the lock removes a stale socket and binds.
    int lock = ::open(lockPath(root).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock < 0 || ::flock(lock, LOCK_EX | LOCK_NB) != 0) {
        if (lock >= 0) ::close(lock);
        return false;
    }
    std::string path = socketPath(root);
    ::unlink(path.c_str());
    // Only this root's programs (the user's own) post and observe here, whatever the starter's umask.
    int listener = PSUnixSocket::bindListening(path);
    bool ok = listener >= 0;
    if (ok) Hub(listener, kMaxLine, kMaxOutput).run(root, idleSeconds);
    if (listener >= 0) ::close(listener);
    ::unlink(path.c_str());
    ::close(lock);
    return ok;
}
