#include "platform/system/PSPushServer.h"

#include "platform/core/OBData.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSUnixSocket.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <map>
#include <openssl/rand.h>
#include <poll.h>
#include <sstream>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string hex(const OBData& data) { return data.hexadecimalString(); }

OBData freshToken() {
    uint8_t bytes[32];
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes for a push token");
    return OBData(bytes, sizeof bytes);
}

std::vector<std::string> splitTopics(std::string_view list) {
    std::vector<std::string> topics;
    size_t start = 0;
    while (start < list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string_view::npos) comma = list.size();
        if (comma > start) topics.emplace_back(list.substr(start, comma - start));
        start = comma + 1;
    }
    return topics;
}

struct Client {
    std::string input;
    std::string output;
    std::string port;  // claimed, "" none
};

// Everything the server keeps, as one dictionary:
// {"Tokens": {"env port": data}, "Ports": {port: {"Environment", "Topics": [..], "Held": [{"Topic", "Payload"}]}}}
class Server {
public:
    Server(int listener) : _listener(listener) {
        OBValue stored = OBPropertyListSerialization::propertyListWithContentsOfFile(PSPushServer::statePath(), 0, nullptr, nullptr);
        if (stored.isDictionary()) _state = stored;
        else _state = OBValue(OBDictionary());
    }

    void run(double idleSeconds) {
        auto lastBusy = std::chrono::steady_clock::now();
        std::string root = OBDeviceRoot::path();
        for (;;) {
            if (::access(root.c_str(), F_OK) != 0) return;  // a finished test's root: end with it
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
                if (fds[i].revents & POLLIN) readFrom(fd);
                else if (fds[i].revents & (POLLERR | POLLHUP | POLLNVAL)) drop(fd);
                if (_clients.count(fd) && (fds[i].revents & POLLOUT)) flush(fd);
            }
        }
    }

private:
    void accept() {
        for (int fd; (fd = ::accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)) >= 0;) _clients[fd] = Client{};
    }

    void drop(int fd) {
        auto it = _clients.find(fd);
        if (it == _clients.end()) return;
        if (!it->second.port.empty()) _live.erase(it->second.port);
        ::close(fd);
        _clients.erase(it);
    }

    void readFrom(int fd) {
        char buffer[16384];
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
            if (!_clients.count(fd)) return;
        }
        input.erase(0, start);
        if (input.size() > PSPushServer::MaximumLine) return drop(fd);
        _clients.at(fd).input = std::move(input);
    }

    // False for a line that breaks the protocol: the client is dropped.
    bool handle(int fd, std::string_view line) {
        std::string verb(line.substr(0, line.find(' ')));
        std::string_view rest = verb.size() < line.size() ? line.substr(verb.size() + 1) : std::string_view();
        std::istringstream words{std::string(rest)};
        std::string a, b;
        words >> a >> b;
        if (verb == "TOPICS") return setTopics(fd, rest);
        if (verb == "PORTS") return listPorts(fd), true;
        if (verb == "SEND") return sendMessage(fd, rest);
        if (!PSPushServer::isValidEnvironment(a) || !PSPushServer::isValidName(b)) return false;
        if (verb == "CONNECT") return claim(fd, a, b), true;
        if (verb == "TOKEN") return reply(fd, "OK " + hex(token(a, b))), true;
        if (verb == "ROTATE") return rotate(fd, a, b), true;
        return false;
    }

    void claim(int fd, const std::string& environment, const std::string& port) {
        Client& c = _clients.at(fd);
        auto held = _live.find(port);
        if (!c.port.empty() || (held != _live.end() && held->second != fd))
            return reply(fd, "NO the port belongs to another connection");
        _live[port] = fd;
        c.port = port;
        OBValue entry = portEntry(port);
        entry.set("Environment", environment);
        OBArray waiting = entry["Held"].isArray() ? entry["Held"].array() : OBArray();
        entry.set("Held", OBArray());
        setPortEntry(port, entry);
        reply(fd, "OK " + hex(token(environment, port)));
        for (const auto& m : waiting) reply(fd, "M " + m["Topic"].string() + " " + m["Payload"].string());
    }

    bool setTopics(int fd, std::string_view list) {
        Client& c = _clients.at(fd);
        std::vector<std::string> topics = splitTopics(list);
        if (c.port.empty() || topics.size() > PSPushServer::MaximumTopics) return false;
        OBArray stored;
        for (const auto& t : topics) {
            if (!PSPushServer::isValidName(t)) return false;
            stored.push_back(OBValue(t));
        }
        OBValue entry = portEntry(c.port);
        entry.set("Topics", OBValue(std::move(stored)));
        setPortEntry(c.port, entry);
        return true;
    }

    bool sendMessage(int fd, std::string_view rest) {
        size_t first = rest.find(' '), second = first == std::string_view::npos ? first : rest.find(' ', first + 1);
        if (second == std::string_view::npos) return false;
        std::string environment(rest.substr(0, first)), topic(rest.substr(first + 1, second - first - 1));
        std::string payload(rest.substr(second + 1));
        OBValue userInfo = OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(payload), 0, nullptr);
        if (!PSPushServer::isValidEnvironment(environment) || !PSPushServer::isValidName(topic) || !userInfo.isDictionary())
            return false;
        const char* result = "dropped";
        for (const auto& [port, entry] : portsEnabling(environment, topic)) {
            auto live = _live.find(port);
            if (live != _live.end()) {
                reply(live->second, "M " + topic + " " + payload);
                result = "delivered";
            } else {
                hold(port, topic, payload);
                if (std::string_view(result) != "delivered") result = "held";
            }
        }
        reply(fd, std::string("RESULT ") + result);
        return true;
    }

    std::vector<std::pair<std::string, OBValue>> portsEnabling(const std::string& environment, const std::string& topic) {
        std::vector<std::pair<std::string, OBValue>> found;
        for (const auto& [port, entry] : ports().dictionary()) {
            if (entry["Environment"].string() != environment) continue;
            for (const auto& t : entry["Topics"].array())
                if (t.string() == topic) found.emplace_back(port, entry);
        }
        return found;
    }

    void hold(const std::string& port, const std::string& topic, const std::string& payload) {
        OBValue entry = portEntry(port);
        OBArray held = entry["Held"].isArray() ? entry["Held"].array() : OBArray();
        held.push_back(OBValue::dictionary({{"Topic", topic}, {"Payload", payload}}));
        if (held.size() > PSPushServer::MaximumHeldMessages) {
            held.erase(held.begin());
            static const Ref<OBLog> log = OBLog::logWithSubsystem_category("com.orivane.pushd", "server");
            log->error("Dropped the oldest message held for %@", port);
        }
        entry.set("Held", OBValue(std::move(held)));
        setPortEntry(port, entry);
        PSNotifyCenter::shared()->post(std::string(PSPushWaitingNotificationPrefix) + port);
    }

    void rotate(int fd, const std::string& environment, const std::string& port) {
        OBValue tokens = _state["Tokens"].isDictionary() ? _state["Tokens"] : OBValue(OBDictionary());
        OBData fresh = freshToken();
        tokens.set(environment + " " + port, OBValue(fresh));
        _state.set("Tokens", tokens);
        save();
        reply(fd, "OK " + hex(fresh));
        auto live = _live.find(port);
        if (live != _live.end() && portEntry(port)["Environment"].string() == environment)
            reply(live->second, "T " + hex(fresh));
    }

    void listPorts(int fd) {
        for (const auto& [port, entry] : ports().dictionary()) {
            std::string topics;
            for (const auto& t : entry["Topics"].array()) topics += (topics.empty() ? "" : ",") + t.string();
            reply(fd, "PORT " + port + " " + entry["Environment"].string() + (_live.count(port) ? " live" : " idle") + " held " +
                          std::to_string(entry["Held"].count()) + " topics " + topics);
        }
        reply(fd, "END");
    }

    OBData token(const std::string& environment, const std::string& port) {
        std::string key = environment + " " + port;
        const OBValue& known = _state["Tokens"][key];
        if (known.isData()) return known.data();
        OBValue tokens = _state["Tokens"].isDictionary() ? _state["Tokens"] : OBValue(OBDictionary());
        OBData fresh = freshToken();
        tokens.set(key, OBValue(fresh));
        _state.set("Tokens", tokens);
        save();
        return fresh;
    }

    const OBValue& ports() {
        if (!_state["Ports"].isDictionary()) _state.set("Ports", OBDictionary());
        return _state["Ports"];
    }
    OBValue portEntry(const std::string& port) {
        const OBValue& entry = ports()[port];
        return entry.isDictionary() ? entry : OBValue(OBDictionary());
    }
    void setPortEntry(const std::string& port, OBValue entry) {
        OBValue all = ports();
        all.set(port, std::move(entry));
        _state.set("Ports", std::move(all));
        save();
    }

    void save() {
        std::string path = PSPushServer::statePath();
        OBFileManager::defaultManager()->createDirectoryAtPath(path.substr(0, path.find_last_of('/')), true);
        // Written to a file only the user reads, then moved into place: tokens are secrets.
        std::string temporary = path + ".new";
        auto data = OBPropertyListSerialization::dataWithPropertyList_format_options_error(_state, OBPropertyListBinaryFormat_v1_0, 0,
                                                                                          nullptr);
        int out = data ? ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600) : -1;
        if (out < 0) return;
        bool ok = ::fchmod(out, 0600) == 0;
        for (size_t done = 0; ok && done < data->size();) {
            ssize_t n = ::write(out, data->bytes() + done, data->size() - done);
            if (n < 0 && errno == EINTR) continue;
            ok = n > 0;
            done += ok ? size_t(n) : 0;
        }
        ok = ok && ::fsync(out) == 0;
        ::close(out);
        if (ok) std::rename(temporary.c_str(), path.c_str());
    }

    void reply(int fd, const std::string& line) {
        auto it = _clients.find(fd);
        if (it == _clients.end()) return;
        it->second.output += line + "\n";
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
    OBValue _state;
    std::map<int, Client> _clients;
    std::map<std::string, int> _live;  // port → its connection
};

}  // namespace

std::string PSPushServer::socketPath() { return OBDeviceRoot::runFolder() + "/pushd.sock"; }
std::string PSPushServer::lockPath() { return OBDeviceRoot::runFolder() + "/pushd.lock"; }
std::string PSPushServer::statePath() { return OBDeviceRoot::hostPath("/var/db/vyn/push/State.plist"); }

bool PSPushServer::isValidEnvironment(std::string_view environment) {
    return environment == PSPushEnvironmentProduction || environment == PSPushEnvironmentDevelopment;
}

bool PSPushServer::isValidName(std::string_view name) {
    if (name.empty() || name.size() > 256) return false;
    for (unsigned char ch : name)
        if (ch <= ' ' || ch == 0x7f || ch == ',') return false;
    return true;
}

bool PSPushServer::serve(double idleSeconds) {
    OBFileManager::defaultManager()->createDirectoryAtPath(OBDeviceRoot::runFolder(), true);
    int lock = ::open(lockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0 || ::flock(lock, LOCK_EX | LOCK_NB) != 0) {
        if (lock >= 0) ::close(lock);
        return false;
    }
    int listener = PSUnixSocket::listenAt(socketPath());
    if (listener >= 0) {
        ::chmod(socketPath().c_str(), 0600);
        Server(listener).run(idleSeconds);
        ::close(listener);
        ::unlink(socketPath().c_str());
    }
    ::close(lock);
    return listener >= 0;
}
