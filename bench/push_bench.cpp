// The push service keeping a change: token rotations answered by vyn-pushd (each a round trip on its
// socket and one write to its store) on roots already holding 1, 32 and 128 idle ports with 100 held
// messages of 1 KiB each, beside raw SQLite writing the same token row into a table of as many rows.
// What a change costs should not grow with what the service keeps: compare the three ratios.
#include "bench/VynRatioReport.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/system/PSPushConnection.h"
#include "platform/system/PSPushServer.h"
#include "platform/system/PSUnixSocket.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr int kRotations = 200;

std::string freshRoot() {
    char pattern[] = "/tmp/vyn-bench-XXXXXX";
    std::string made = ::mkdtemp(pattern);
    OBDeviceRoot::setPath(made);
    return made;
}

// Reads one answer line from a blocking socket.
bool answered(int fd, std::string& buffer, std::string* line = nullptr) {
    for (;;) {
        if (size_t nl = buffer.find('\n'); nl != std::string::npos) {
            if (line) *line = buffer.substr(0, nl);
            buffer.erase(0, nl + 1);
            return true;
        }
        char chunk[4096];
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n <= 0) return false;
        buffer.append(chunk, size_t(n));
    }
}

// `ports` idle ports enabling one topic, each holding 100 messages.
bool fill(int ports) {
    if (PSPushConnection::askService("PORTS").empty()) return false;  // started on demand
    for (int i = 0; i < ports; ++i) {
        int fd = PSUnixSocket::connectTo(PSPushServer::socketPath());
        std::string buffer, line;
        // The listing's end tells the topics are in place.
        bool ok = fd >= 0 && PSUnixSocket::writeAll(fd, "CONNECT production p" + std::to_string(i) + "\nTOPICS t\nPORTS\n");
        while (ok && line != "END") ok = answered(fd, buffer, &line);
        if (fd >= 0) ::close(fd);
        if (!ok) return false;
    }
    std::string message = "SEND production t {\"pad\":\"" + std::string(1024, 'x') + "\"}\n";
    for (int i = 0; i < 100; ++i)
        if (PSPushConnection::askService(message.substr(0, message.size() - 1)).empty()) return false;
    return true;
}

void PushRotate(benchmark::State& state) {
    const int ports = int(state.range(0));
    std::string root = freshRoot();
    ::setenv("VYN_PUSHD", (std::string(VYN_BIN_DIR_FOR_BENCH) + "/vyn-pushd").c_str(), 1);
    if (!fill(ports)) return state.SkipWithError("the push service did not answer");
    int fd = PSUnixSocket::connectTo(PSPushServer::socketPath());
    std::string buffer;
    std::string name = "vyn-pushd rotate, " + std::to_string(ports) + " ports";
    vynTimed(state, name.c_str(), [&] {
        for (int i = 0; i < kRotations; ++i)
            if (!PSUnixSocket::writeAll(fd, "ROTATE production p0\n") || !answered(fd, buffer))
                return state.SkipWithError("the push service went away");
    });
    ::close(fd);
    std::filesystem::remove_all(root);  // the service ends with its root
    VynRatioReport::shared().compare(name, "raw SQLite token write, " + std::to_string(ports) + " ports");
}
BENCHMARK(PushRotate)->Arg(1)->Arg(32)->Arg(128)->Unit(benchmark::kMillisecond)->UseRealTime();

void RawTokenWrite(benchmark::State& state) {
    const int ports = int(state.range(0));
    std::string root = freshRoot();
    sqlite3* db = nullptr;
    sqlite3_open((root + "/raw.sqlite").c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                 "CREATE TABLE tokens (environment TEXT, port TEXT, token BLOB, PRIMARY KEY (environment, port));"
                 "CREATE TABLE held (id INTEGER PRIMARY KEY, port TEXT, topic TEXT, payload TEXT)",
                 nullptr, nullptr, nullptr);
    std::string payload(1024, 'x');
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 0; i < ports; ++i) {
        std::string port = "p" + std::to_string(i);
        sqlite3_exec(db, ("INSERT INTO tokens VALUES ('production', '" + port + "', randomblob(32))").c_str(), nullptr, nullptr, nullptr);
        for (int m = 0; m < 100; ++m)
            sqlite3_exec(db, ("INSERT INTO held (port, topic, payload) VALUES ('" + port + "', 't', '" + payload + "')").c_str(),
                         nullptr, nullptr, nullptr);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO tokens VALUES ('production', 'p0', randomblob(32))", -1, &upsert, nullptr);
    std::string name = "raw SQLite token write, " + std::to_string(ports) + " ports";
    vynTimed(state, name.c_str(), [&] {
        for (int i = 0; i < kRotations; ++i) {
            sqlite3_step(upsert);
            sqlite3_reset(upsert);
        }
    });
    sqlite3_finalize(upsert);
    sqlite3_close(db);
    std::filesystem::remove_all(root);
}
BENCHMARK(RawTokenWrite)->Arg(1)->Arg(32)->Arg(128)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
