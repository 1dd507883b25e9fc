// A system-wide notification crossing to an observer in another process and
// back through the hub, beside a one-byte round trip on a plain Unix-domain
// socket between two processes. Both peers are started here, on a device root
// of their own; the hub's round trip is reported as a multiple of the raw one
// ("x_raw_socket").
#include "platform/core/OBDeviceRoot.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/PSUnixSocket.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Times two kinds of round trip against a helper process started for each benchmark call: one byte
// written and read back on a socket, and a posted notification answered by another. The raw
// benchmark leaves its seconds per trip in a global that the hub benchmark divides by, so it must
// run first for the ratio to appear. Helper and benchmark find each other through one temporary
// device root, passed on in the environment.
extern char** environ;

namespace {

const std::string Ping = "com.orivane.bench.ping", Pong = "com.orivane.bench.pong";

std::string& benchRoot() {
    static std::string root = [] {
        // A writable array, because mkdtemp puts the chosen name in place of the X's.
        char pattern[] = "/tmp/vyn-bench-XXXXXX";
        std::string made = ::mkdtemp(pattern);
        OBDeviceRoot::setPath(made);
        // The hub ends with its root.
        std::atexit([] { std::filesystem::remove_all(benchRoot()); });
        return made;
    }();
    return root;
}

struct Peer {
    pid_t pid = -1;
    // The pointer lists refer into `arguments` and `rootVariable`, so both strings must be
    // complete before the pointers are taken and must live until posix_spawn returns. Both lists
    // end in a null pointer, as the call requires.
    explicit Peer(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), std::string(VYN_HELPERS_DIR_FOR_BENCH) + "/ps-notify-echo");
        std::string rootVariable = "VYN_ROOT=" + benchRoot();
        std::vector<char*> env, argv;
        for (char** e = environ; *e; ++e) env.push_back(*e);
        env.push_back(rootVariable.data());
        env.push_back(nullptr);
        for (auto& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), env.data());
    }
    ~Peer() {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
    }
};

double gRawSecondsPerTrip = 0;

void BM_RawUnixSocketRoundTrip(benchmark::State& state) {
    std::string path = benchRoot() + "/raw.sock";
    Peer peer({"socket", path});
    int fd = -1;
    // The helper needs a moment to start listening. Up to 500 tries, 10 ms apart, allow it about
    // five seconds.
    for (int i = 0; i < 500 && fd < 0; ++i)
        if ((fd = PSUnixSocket::connectTo(path)) < 0) ::usleep(10000);
    if (fd < 0) return state.SkipWithError("the echo peer did not listen");
    // Blocking mode makes read() wait for the echo; otherwise it could return at once with
    // nothing.
    PSUnixSocket::setNonBlocking(fd, false);
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        char byte = 'p';
        if (::write(fd, &byte, 1) != 1 || ::read(fd, &byte, 1) != 1) return state.SkipWithError("the echo peer went away");
    }
    // The library may call this function several times with growing iteration counts; each call
    // overwrites the value, so the last one's stays.
    gRawSecondsPerTrip =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(state.iterations());
    ::close(fd);
    // A Unix socket's file outlives its listener, and a later call uses the same path again.
    std::filesystem::remove(path);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RawUnixSocketRoundTrip)->UseRealTime();

void BM_HubPostRoundTrip(benchmark::State& state) {
    PSNotifyCenter* center = PSNotifyCenter::shared();
    auto heard = OBDispatchSemaphore::make(0);
    auto queue = obDispatchQueueCreate("com.orivane.bench.notify", OBDispatchQueueSerial);
    int pong = 0, ready = 0;
    // Both observers are registered before the helper starts, so its ready notice cannot come too
    // early to be heard. They signal the same semaphore: the first signal means ready, and later
    // ones are answers.
    center->registerDispatch(Pong, &pong, queue.get(), [heard](int) { heard->signal(); });
    center->registerDispatch(Pong + ".ready", &ready, queue.get(), [heard](int) { heard->signal(); });
    Peer peer({"hub", Ping, Pong});
    if (heard->wait(obDispatchTime(OBDispatchTimeNow, int64_t(30e9))) != 0) return state.SkipWithError("the observer did not start");
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        center->post(Ping);
        // Waiting for each answer before the next post keeps one notification in flight, so the
        // loop measures latency and not throughput. A result other than 0 means ten seconds passed
        // without a signal.
        if (heard->wait(obDispatchTime(OBDispatchTimeNow, int64_t(10e9))) != 0) return state.SkipWithError("no answer");
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(state.iterations());
    center->cancel(pong);
    center->cancel(ready);
    // Left out when the raw benchmark was filtered out and its time is still 0. A hub trip of 50
    // µs against a raw one of 5 µs gives 10.
    if (gRawSecondsPerTrip > 0) state.counters["x_raw_socket"] = seconds / gRawSecondsPerTrip;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HubPostRoundTrip)->UseRealTime();

}  // namespace
