// A small message between two processes: this one as the client, vendord
// (started here on a device root of its own) answering message 134 — the
// round-trip latency of one request, and the throughput of many in flight.
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

struct Daemon {
    pid_t pid = -1;
    std::string root;
    Ref<VSWyreChannel> channel;

    Daemon() {
        char pattern[] = "/tmp/vyn-bench-XXXXXX";
        root = ::mkdtemp(pattern);
        OBDeviceRoot::setPath(root);
        std::string program = std::filesystem::path(std::string(VYN_BIN_DIR_FOR_BENCH)) / "vendord";
        std::string rootVariable = "VYN_ROOT=" + root;
        std::vector<char*> env;
        for (char** e = environ; *e; ++e) env.push_back(*e);
        env.push_back(rootVariable.data());
        env.push_back(nullptr);
        char* argv[] = {program.data(), nullptr};
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&quiet, 1, 2);
        ::posix_spawn(&pid, program.c_str(), &quiet, nullptr, argv, env.data());
        posix_spawn_file_actions_destroy(&quiet);
        for (int i = 0; i < 500 && !channel; ++i) {
            channel = VSWyreChannel::connectToService("com.orivane.vendord", nullptr);
            if (!channel) ::usleep(10000);
        }
        if (channel) channel->resume();
    }
    ~Daemon() {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        std::filesystem::remove_all(root);
    }
};

Daemon& daemon() {
    static Daemon shared;  // ended at exit
    return shared;
}

Ref<VSWyreMessage> smallMessage() { return VSWyreMessage::make(VSWyreCreateMessageDictionary(134)); }

void BM_WyreRoundTrip(benchmark::State& state) {
    auto& d = daemon();
    if (!d.channel) return state.SkipWithError("vendord did not start");
    for (auto _ : state) {
        auto reply = d.channel->sendMessageWithReplySync(smallMessage().get(), nullptr);
        benchmark::DoNotOptimize(reply);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WyreRoundTrip)->UseRealTime();

void BM_WyreThroughput(benchmark::State& state) {
    auto& d = daemon();
    if (!d.channel) return state.SkipWithError("vendord did not start");
    const int64_t inFlight = state.range(0);
    for (auto _ : state) {
        std::atomic<int64_t> answered{0};
        auto done = OBDispatchSemaphore::make(0);
        for (int64_t i = 0; i < inFlight; ++i)
            d.channel->sendMessageWithReply(smallMessage().get(), nullptr, [&](const Ref<VSWyreMessage>&, const Ref<OBError>&) {
                if (++answered == inFlight) done->signal();
            });
        done->wait(OBDispatchTimeForever);
    }
    state.SetItemsProcessed(state.iterations() * inFlight);
}
BENCHMARK(BM_WyreThroughput)->Arg(1000)->UseRealTime();

}  // namespace

