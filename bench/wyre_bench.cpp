// A small message between two processes: this one as the client, vendord
// (started here on a device root of its own) answering message 134 — the
// round-trip latency of one request, and the throughput of many in flight.
// Beside each runs its raw peer in the same run: a child process echoing the
// same number of bytes back over a socketpair, with no queue, thread or frame
// in the way. The Wyre rows take turns with the raw peer (the round trip in runs
// of 64, the thousand in flight each time), so both see the same load, and print
// both figures, the ratio and the machine's load average over the last minute
// (the ratio is asked of a quiet and of a loaded machine alike).
#include "bench/VynBenchDaemon.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreCoding.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

Ref<VSWyreMessage> smallMessage() { return VSWyreMessage::make(VSWyreCreateMessageDictionary(134)); }

// The bytes message 134 takes on the wire, its frame header included.
size_t encodedSmallMessageLength() {
    std::vector<int> fds;
    return VSWyreCoding::encode(VSWyreFrame{1, 0, true, VSWyreCreateMessageDictionary(134)}, fds)->size();
}

// The raw peer: a child process that echoes whatever comes on its end of a socketpair.
struct RawPeer {
    pid_t pid = -1;
    int fd = -1;
    size_t messageLength = encodedSmallMessageLength();

    RawPeer() {
        int fds[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            echo(fds[1]);
        }
        ::close(fds[1]);
        fd = fds[0];
    }
    ~RawPeer() {
        ::close(fd);
        ::waitpid(pid, nullptr, 0);
    }

    // Only system calls in the child: it was forked from a process with threads.
    [[noreturn]] static void echo(int fd) {
        char buffer[1 << 16];
        for (;;) {
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) ::_exit(0);
            for (ssize_t sent = 0; sent < n;) {
                ssize_t m = ::write(fd, buffer + sent, size_t(n - sent));
                if (m <= 0) ::_exit(0);
                sent += m;
            }
        }
    }

    // Reads what has come back, at least one byte; answers the bytes read.
    size_t receiveSome(size_t most) {
        char buffer[1 << 16];
        ssize_t n = ::read(fd, buffer, std::min(most, sizeof buffer));
        if (n <= 0) std::abort();
        return size_t(n);
    }
    // One message each way, or `messages` in flight: sent without waiting for the answers,
    // which are read whenever the socket takes no more (so neither side ever blocks the other).
    void exchange(size_t messages = 1) {
        char message[256] = {};
        size_t left = messages * messageLength;
        for (size_t sent = 0; sent < messages;) {
            ssize_t n = ::send(fd, message, messageLength, MSG_DONTWAIT);
            if (n == ssize_t(messageLength)) ++sent;
            else if (n < 0 && errno == EAGAIN) left -= receiveSome(left);
            else std::abort();  // a message this small goes whole or not at all
        }
        while (left > 0) left -= receiveSome(left);
    }
};

RawPeer& rawPeer() {
    static RawPeer shared;  // made before vendord and the pool's threads; ended at exit
    return shared;
}

struct Daemon {
    VynBenchDaemon process{VYN_BIN_DIR_FOR_BENCH};
    Ref<VSWyreChannel> channel = process.connect<VSWyreChannel>();
};

Daemon& daemon() {
    rawPeer();
    static Daemon shared;  // ended at exit
    return shared;
}

double median(std::vector<double>& samples) {
    if (samples.empty()) return 0;
    std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
    return samples[samples.size() / 2];
}

// The machine's load average over the last minute, as the kernel gives it.
double loadAverage() {
    double load = 0;
    if (FILE* file = std::fopen("/proc/loadavg", "re")) {
        if (std::fscanf(file, "%lf", &load) != 1) load = 0;
        std::fclose(file);
    }
    return load;
}

// The Wyre figure, the raw figure and their ratio (medians of the turns, so a burst of load
// on the machine during one turn does not decide it).
void report(benchmark::State& state, std::vector<double>& wyre, std::vector<double>& raw, size_t messages) {
    double w = median(wyre), r = median(raw);
    state.counters["wyre_us"] = w * 1e6;
    state.counters["raw_us"] = r * 1e6;
    state.counters["x_raw"] = r > 0 ? w / r : 0;
    state.counters["wyre_msg/s"] = w > 0 ? double(messages) / w : 0;
    state.counters["raw_msg/s"] = r > 0 ? double(messages) / r : 0;
    state.counters["bytes"] = double(rawPeer().messageLength);
    state.counters["load1"] = loadAverage();
}

void BM_RawSocketRoundTrip(benchmark::State& state) {
    auto& peer = rawPeer();
    for (auto _ : state) peer.exchange();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RawSocketRoundTrip)->UseRealTime();

void BM_WyreRoundTrip(benchmark::State& state) {
    auto& d = daemon();
    if (!d.channel) return state.SkipWithError("vendord did not start");
    std::vector<double> wyre, raw;
    // The raw peer takes its turns in runs as long as the Wyre ones, so that neither is timed
    // while the other's threads are still settling.
    constexpr size_t Turn = 64;
    auto rawTurn = [&] {
        for (size_t i = 0; i < Turn; ++i) {
            auto start = Clock::now();
            rawPeer().exchange();
            raw.push_back(secondsSince(start));
        }
    };
    for (auto _ : state) {
        auto start = Clock::now();
        auto reply = d.channel->sendMessageWithReplySync(smallMessage().get(), nullptr);
        benchmark::DoNotOptimize(reply);
        double took = secondsSince(start);
        state.SetIterationTime(took);
        wyre.push_back(took);
        if (wyre.size() % Turn == 0) rawTurn();
    }
    if (raw.empty()) rawTurn();
    report(state, wyre, raw, 1);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WyreRoundTrip)->UseManualTime();
// A fixed 100,000 round trips, the run a profile of the daemon's per-message cost is taken over
// (--benchmark_filter=iterations:100000 under perf record).
BENCHMARK(BM_WyreRoundTrip)->Iterations(100000)->UseManualTime();

void BM_WyreThroughput(benchmark::State& state) {
    auto& d = daemon();
    if (!d.channel) return state.SkipWithError("vendord did not start");
    const int64_t inFlight = state.range(0);
    std::vector<double> wyre, raw;
    for (auto _ : state) {
        auto start = Clock::now();
        std::atomic<int64_t> answered{0};
        auto done = OBDispatchSemaphore::make(0);
        for (int64_t i = 0; i < inFlight; ++i)
            d.channel->sendMessageWithReply(smallMessage().get(), nullptr, [&](const Ref<VSWyreMessage>&, const Ref<OBError>&) {
                if (++answered == inFlight) done->signal();
            });
        done->wait(OBDispatchTimeForever);
        double took = secondsSince(start);
        state.SetIterationTime(took);
        wyre.push_back(took);
        start = Clock::now();
        rawPeer().exchange(size_t(inFlight));
        raw.push_back(secondsSince(start));
    }
    report(state, wyre, raw, size_t(inFlight));
    state.SetItemsProcessed(state.iterations() * inFlight);
}
BENCHMARK(BM_WyreThroughput)->Arg(1000)->UseManualTime();

}  // namespace
