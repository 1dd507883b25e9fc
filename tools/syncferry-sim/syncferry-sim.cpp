// syncferry-sim SCRIPT: the desktop's side of media sync for one device root, on
// "<root>/var/run/syncferry.sock". It prints "ready" once listening, then runs the script,
// one command a line:
//   wait-register DATACLASS             until a device registers for the data class
//   begin DATACLASS                     posts "com.orivane.sync.<dataclass>s.began" (lower case), then progress on
//   transfer ID DATACLASS BYTES PROGRESS NAME...   a transfer's state; every known transfer is sent again
//   wait-priority ID                    until the device prioritises that transfer
//   end DATACLASS                       progress off, then posts "com.orivane.sync.<dataclass>s.finished"
//   exit                                ends the sync connection and the program
// Each prioritisation is printed: "prioritized DATACLASS ID". A wait gives up after 30 s (status 1).
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSUnixSocket.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

void obRegisterAllLibraries(OBRegistry& r);

namespace {

struct Desktop {
    int listener = -1;
    std::map<int, std::string> clients;  // descriptor → unread input
    std::set<std::string> registered, prioritized;
    std::map<std::string, OBDictionary> transfers;

    void broadcast(const std::string& line) {
        for (auto& [fd, buffer] : clients) PSUnixSocket::writeAll(fd, line + "\n");
    }
    void heard(const std::string& line) {
        std::istringstream words(line);
        std::string verb, dataclass, id;
        words >> verb >> dataclass >> id;
        if (verb == "REGISTER") registered.insert(dataclass);
        if (verb == "PRIORITIZE" && !id.empty()) {
            prioritized.insert(id);
            std::printf("prioritized %s %s\n", dataclass.c_str(), id.c_str());
            std::fflush(stdout);
        }
    }
    // Takes what arrives for up to a tenth of a second.
    void pump() {
        std::vector<pollfd> fds{{listener, POLLIN, 0}};
        for (auto& [fd, buffer] : clients) fds.push_back({fd, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), 100) <= 0) return;
        if (fds[0].revents & POLLIN)
            if (int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC); fd >= 0) clients[fd];
        for (size_t i = 1; i < fds.size(); ++i) {
            if (!fds[i].revents) continue;
            char chunk[4096];
            const ssize_t n = ::read(fds[i].fd, chunk, sizeof chunk);
            std::string& buffer = clients[fds[i].fd];
            if (n <= 0 || buffer.size() > (1u << 20)) {
                ::close(fds[i].fd);
                clients.erase(fds[i].fd);
                continue;
            }
            buffer.append(chunk, size_t(n));
            for (size_t end; (end = buffer.find('\n')) != std::string::npos;) {
                heard(buffer.substr(0, end));
                buffer.erase(0, end + 1);
            }
        }
    }
    bool waitFor(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            pump();
        }
        return true;
    }
};

std::string json(const OBValue& v) {
    auto data = OBJSONSerialization::dataWithJSONObject_options_error(v, 0, nullptr);
    return data ? std::string(data->view()) : "null";
}

std::string syncName(std::string dataclass, const char* phase) {
    std::transform(dataclass.begin(), dataclass.end(), dataclass.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return "com.orivane.sync." + dataclass + "s." + phase;
}

void progress(Desktop& desktop, const std::string& dataclass, bool enabled) {
    desktop.broadcast("PROGRESS " + json(OBValue(OBDictionary{{"Dataclass", dataclass}, {"Enabled", enabled}})));
}

// One command; false ends the run with a failure.
bool run(Desktop& desktop, const std::string& line, bool* finished) {
    std::istringstream words(line);
    std::string command, a, b;
    words >> command;
    if (command.empty() || command[0] == '#') return true;
    if (command == "wait-register") {
        words >> a;
        return desktop.waitFor([&] { return desktop.registered.count(a) > 0; });
    }
    if (command == "wait-priority") {
        words >> a;
        return desktop.waitFor([&] { return desktop.prioritized.count(a) > 0; });
    }
    if (command == "begin" || command == "end") {
        words >> a;
        const bool begin = command == "begin";
        if (begin) PSNotifyCenter::shared()->post(syncName(a, "began"));
        progress(desktop, a, begin);
        if (!begin) PSNotifyCenter::shared()->post(syncName(a, "finished"));
        return true;
    }
    if (command == "transfer") {
        int64_t bytes = 0;
        double fraction = 0;
        std::string name;
        words >> a >> b >> bytes >> fraction;
        std::getline(words >> std::ws, name);
        desktop.transfers[a] = {{"identifier", a}, {"dataclass", b}, {"totalBytes", bytes},
                                {"downloadProgress", fraction}, {"prettyName", name}, {"assetType", "Book"}};
        OBArray all;
        for (const auto& [id, transfer] : desktop.transfers) all.emplace_back(transfer);
        desktop.broadcast("ASSETS " + json(OBValue(std::move(all))));
        return true;
    }
    if (command == "exit") {
        *finished = true;
        return true;
    }
    std::fprintf(stderr, "syncferry-sim: unknown command: %s\n", line.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    if (argc != 2) {
        std::fprintf(stderr, "usage: syncferry-sim SCRIPT\n");
        return 2;
    }
    std::ifstream script(argv[1]);
    if (!script) {
        std::fprintf(stderr, "syncferry-sim: cannot read %s\n", argv[1]);
        return 2;
    }
    Desktop desktop;
    desktop.listener = PSUnixSocket::listenAt(OBDeviceRoot::runFolder() + "/syncferry.sock");
    if (desktop.listener < 0) {
        std::perror("syncferry-sim: listen");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    bool finished = false;
    for (std::string line; !finished && std::getline(script, line);) {
        if (!run(desktop, line, &finished)) return 1;
        desktop.pump();
    }
    for (auto& [fd, buffer] : desktop.clients) ::close(fd);
    ::close(desktop.listener);
    return 0;
}
