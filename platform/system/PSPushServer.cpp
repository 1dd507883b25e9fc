#include "platform/system/PSPushServer.h"

#include "platform/core/OBCryptoLibrary.h"
#include "platform/core/OBData.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBLog.h"
#include "platform/system/PSLineServer.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSPushStore.h"
#include "platform/system/PSUnixSocket.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string hex(const OBData& data) { return data.hexadecimalString(); }

OBData freshToken() {
    uint8_t bytes[32];
    const OBCryptoLibrary& crypto = OBCryptoLibrary::shared();
    if (!crypto.available() || crypto.RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes for a push token");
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

// What the server keeps in memory, bounded by the ports users may make; the messages held for
// ports stay in the store until they go out. Every change goes to the store as it is made.
class Server final : public PSLineServer {
public:
    Server(int listener, Ref<PSPushStore> store)
        : PSLineServer(listener, PSPushServer::MaximumLine, PSPushServer::MaximumQueuedOutput), _store(std::move(store)) {
        PSPushStore::Contents kept = _store->load();
        _tokens = std::move(kept.tokens);
        _ports = std::move(kept.ports);
        _owners = std::move(kept.owners);
        for (const auto& [port, user] : _owners) ++_owned[user];
    }

private:
    void clientDidEnd(int fd) override {
        _listing.erase(fd);
        auto claimed = _claims.find(fd);
        if (claimed == _claims.end()) return;
        _live.erase(claimed->second);
        _claims.erase(claimed);
    }

    void clientDidDrain(int fd) override {
        if (_listing.count(fd)) listMorePorts(fd);
        auto claimed = _claims.find(fd);
        if (claimed != _claims.end()) deliverHeld(fd, claimed->second);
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
        if (verb == "TOKEN") return answerToken(fd, a, b), true;
        if (verb == "ROTATE") return rotate(fd, a, b), true;
        return false;
    }

    // A port is its first user's: another user may not take its token, its messages or its claim,
    // and a user makes only so many.
    bool mayUse(int fd, const std::string& port) {
        uid_t user = clientUser(fd);
        auto owner = _owners.find(port);
        if (owner != _owners.end() && owner->second != user) return reply(fd, "NO the port belongs to another user"), false;
        if (owner != _owners.end()) return true;
        if (_owned[user] >= PSPushServer::MaximumPortsPerUser) return reply(fd, "NO too many ports for this user"), false;
        // A port kept from before owners were recorded goes to the first user that uses it.
        _owners[port] = user;
        ++_owned[user];
        _store->setOwner(port, user);
        return true;
    }

    void claim(int fd, const std::string& environment, const std::string& port) {
        if (_claims.count(fd) || _live.count(port)) {
            reply(fd, "NO the port belongs to another connection");
            return;
        }
        if (!mayUse(fd, port)) return;
        _live[port] = fd;
        _claims[fd] = port;
        PSPushStore::Port& entry = _ports[port];
        entry.environment = environment;
        _store->setPort(port, entry);
        reply(fd, "OK " + hex(token(environment, port)));
        deliverHeld(fd, port);
    }

    // Held messages go out a few at a time as the connection takes them, so a long backlog is never
    // all in memory; messages that come meanwhile are held behind them, in order.
    void deliverHeld(int fd, const std::string& port) {
        PSPushStore::Port& entry = _ports[port];
        while (entry.held > 0 && hasClient(fd) && queuedOutput(fd) < PSPushServer::MaximumLine) {
            std::optional<std::pair<std::string, std::string>> message = _store->takeOldestHeld(port);
            if (!message) {
                entry.held = 0;  // the store has no more (it logged why)
                break;
            }
            --entry.held;
            reply(fd, "M " + message->first + " " + message->second);
        }
    }

    bool setTopics(int fd, std::string_view list) {
        auto claimed = _claims.find(fd);
        std::vector<std::string> topics = splitTopics(list);
        if (claimed == _claims.end() || topics.size() > PSPushServer::MaximumTopics) return false;
        for (const auto& t : topics)
            if (!PSPushServer::isValidName(t)) return false;
        PSPushStore::Port& entry = _ports[claimed->second];
        entry.topics = std::move(topics);
        _store->setPort(claimed->second, entry);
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
        for (const std::string& port : portsEnabling(environment, topic)) {
            if (deliver(port, topic, payload)) {
                result = "delivered";
                continue;
            }
            hold(port, topic, payload);
            if (std::string_view(result) != "delivered") result = "held";
        }
        reply(fd, std::string("RESULT ") + result);
        return true;
    }

    // To the port's live connection, behind any messages still held for it; false when it has none (or
    // it was dropped now for not reading what it is sent): the message is then held.
    bool deliver(const std::string& port, const std::string& topic, const std::string& payload) {
        auto live = _live.find(port);
        if (live == _live.end()) return false;
        int client = live->second;
        if (_ports[port].held == 0) return reply(client, "M " + topic + " " + payload);
        hold(port, topic, payload);
        deliverHeld(client, port);
        return true;
    }

    std::vector<std::string> portsEnabling(const std::string& environment, const std::string& topic) const {
        std::vector<std::string> found;
        for (const auto& [port, entry] : _ports)
            if (entry.environment == environment && std::find(entry.topics.begin(), entry.topics.end(), topic) != entry.topics.end())
                found.push_back(port);
        return found;
    }

    void hold(const std::string& port, const std::string& topic, const std::string& payload) {
        PSPushStore::Port& entry = _ports[port];
        if (entry.held >= PSPushServer::MaximumHeldMessages && _store->dropOldestHeld(port)) {
            --entry.held;
            static const Ref<OBLog> log = OBLog::logWithSubsystem_category("com.orivane.pushd", "server");
            log->error("Dropped the oldest message held for %@", port);
        }
        if (_store->hold(port, topic, payload)) ++entry.held;
        if (!_live.count(port)) PSNotifyCenter::shared()->post(std::string(PSPushWaitingNotificationPrefix) + port);
    }

    void answerToken(int fd, const std::string& environment, const std::string& port) {
        if (mayUse(fd, port)) reply(fd, "OK " + hex(token(environment, port)));
    }

    void rotate(int fd, const std::string& environment, const std::string& port) {
        if (!mayUse(fd, port)) return;
        OBData fresh = freshToken();
        _tokens[{environment, port}] = fresh;
        _store->setToken(environment, port, fresh);
        reply(fd, "OK " + hex(fresh));
        auto live = _live.find(port);
        if (live != _live.end() && _ports[port].environment == environment) reply(live->second, "T " + hex(fresh));
    }

    // The answer goes out a few lines at a time as the client takes them; its next request waits for the end.
    void listPorts(int fd) {
        _listing[fd] = std::string();  // no port is named ""
        holdInput(fd, true);
        listMorePorts(fd);
    }

    void listMorePorts(int fd) {
        std::string last = _listing.at(fd);
        for (auto it = _ports.upper_bound(last); it != _ports.end(); ++it) {
            if (queuedOutput(fd) >= PSPushServer::MaximumLine) {
                _listing[fd] = last;  // more once the client has taken these
                return;
            }
            const auto& [port, entry] = *it;
            std::string topics;
            for (const auto& t : entry.topics) topics += (topics.empty() ? "" : ",") + t;
            if (!reply(fd, "PORT " + port + " " + entry.environment + (_live.count(port) ? " live" : " idle") + " held " +
                               std::to_string(entry.held) + " topics " + topics))
                return;
            last = port;
        }
        _listing.erase(fd);
        if (reply(fd, "END")) holdInput(fd, false);
    }

    OBData token(const std::string& environment, const std::string& port) {
        auto known = _tokens.find({environment, port});
        if (known != _tokens.end()) return known->second;
        OBData fresh = freshToken();
        _tokens[{environment, port}] = fresh;
        _store->setToken(environment, port, fresh);
        return fresh;
    }

    bool reply(int fd, const std::string& line) { return send(fd, line + "\n"); }

    Ref<PSPushStore> _store;
    std::map<std::pair<std::string, std::string>, OBData> _tokens;  // (environment, port) → token
    std::map<std::string, PSPushStore::Port> _ports;
    std::map<std::string, uid_t> _owners;  // port → the user that made it
    std::map<uid_t, size_t> _owned;        // user → how many ports it made
    std::map<std::string, int> _live;      // port → the connection that claimed it
    std::map<int, std::string> _claims;    // connection → its port
    std::map<int, std::string> _listing;   // connection → the last port its PORTS answer has listed
};

}  // namespace

std::string PSPushServer::socketPath() { return OBDeviceRoot::runFolder() + "/pushd.sock"; }
std::string PSPushServer::lockPath() { return OBDeviceRoot::runFolder() + "/pushd.lock"; }
std::string PSPushServer::statePath() { return OBDeviceRoot::hostPath("/var/db/vyn/push/State.sqlite"); }
std::string PSPushServer::earlierStatePath() { return OBDeviceRoot::hostPath("/var/db/vyn/push/State.plist"); }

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
    Ref<PSPushStore> store = PSPushStore::open(statePath(), earlierStatePath());
    int listener = store ? PSUnixSocket::listenAt(socketPath()) : -1;  // owner only
    if (listener >= 0) {
        Server(listener, std::move(store)).run(OBDeviceRoot::path(), idleSeconds);
        ::close(listener);
        ::unlink(socketPath().c_str());
    }
    ::close(lock);
    return listener >= 0;
}
