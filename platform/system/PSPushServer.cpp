#include "platform/system/PSPushServer.h"

#include "platform/core/OBData.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/system/PSLineServer.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSUnixSocket.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <openssl/rand.h>
#include <sstream>
#include <sys/file.h>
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

// Everything the server keeps, as one dictionary:
// {"Tokens": {"env port": data}, "Ports": {port: {"Environment", "Topics": [..], "Held": [{"Topic", "Payload"}]}}}
class Server final : public PSLineServer {
public:
    explicit Server(int listener) : PSLineServer(listener, PSPushServer::MaximumLine) {
        OBValue stored = OBPropertyListSerialization::propertyListWithContentsOfFile(PSPushServer::statePath(), 0, nullptr, nullptr);
        _state = stored.isDictionary() ? stored : OBValue(OBDictionary());
    }

private:
    void clientDidEnd(int fd) override {
        auto claimed = _claims.find(fd);
        if (claimed == _claims.end()) return;
        _live.erase(claimed->second);
        _claims.erase(claimed);
    }

    // False for a line that breaks the protocol: the client is dropped.
    bool handle(int fd, std::string_view line) override {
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
        auto held = _live.find(port);
        if (_claims.count(fd) || held != _live.end()) return reply(fd, "NO the port belongs to another connection");
        _live[port] = fd;
        _claims[fd] = port;
        OBValue entry = portEntry(port);
        entry.set("Environment", environment);
        OBArray waiting = entry["Held"].isArray() ? entry["Held"].array() : OBArray();
        entry.set("Held", OBArray());
        setPortEntry(port, entry);
        reply(fd, "OK " + hex(token(environment, port)));
        for (const auto& m : waiting) reply(fd, "M " + m["Topic"].string() + " " + m["Payload"].string());
    }

    bool setTopics(int fd, std::string_view list) {
        auto claimed = _claims.find(fd);
        std::vector<std::string> topics = splitTopics(list);
        if (claimed == _claims.end() || topics.size() > PSPushServer::MaximumTopics) return false;
        const std::string& port = claimed->second;
        OBArray stored;
        for (const auto& t : topics) {
            if (!PSPushServer::isValidName(t)) return false;
            stored.push_back(OBValue(t));
        }
        OBValue entry = portEntry(port);
        entry.set("Topics", OBValue(std::move(stored)));
        setPortEntry(port, entry);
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

    void reply(int fd, const std::string& line) { send(fd, line + "\n"); }

    OBValue _state;
    std::map<std::string, int> _live;    // port → the connection that claimed it
    std::map<int, std::string> _claims;  // connection → its port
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
    int listener = PSUnixSocket::listenAt(socketPath());  // owner only
    if (listener >= 0) {
        Server(listener).run(OBDeviceRoot::path(), idleSeconds);
        ::close(listener);
        ::unlink(socketPath().c_str());
    }
    ::close(lock);
    return listener >= 0;
}
