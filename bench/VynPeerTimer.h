#pragma once
// Times a path and its peer side by side, turn about, in one run, and reports
// both and their ratio: on a busy machine only the ratio means something.

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

class VynPeerTimer {
public:
    enum class Clock { Wall, ThreadCPU };
    explicit VynPeerTimer(Clock clock) : _clock(clock) {}

    template <class F>
    void ours(F&& f) { _ours += secondsOf(f); }
    template <class F>
    void peer(F&& f) { _peer += secondsOf(f); }

    // Counters per operation (`operations` of them in each turn): "ours" and "peer" in
    // the unit's scale (1e3: milliseconds, 1e9: nanoseconds) and "ratio", ours over peer.
    void report(benchmark::State& state, double operations, double scale) const {
        const double turns = double(state.iterations()) * operations;
        state.counters["ours"] = _ours / turns * scale;
        state.counters["peer"] = _peer / turns * scale;
        state.counters["ratio"] = _peer > 0 ? _ours / _peer : 0;
    }

    // The time summed so far, in seconds, for a second peer's ratio.
    double oursSeconds() const { return _ours; }
    double peerSeconds() const { return _peer; }

private:
    double now() const {
        if (_clock == Clock::Wall)
            return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    }
    template <class F>
    double secondsOf(F& f) const {
        const double start = now();
        f();
        return now() - start;
    }

    Clock _clock;
    double _ours = 0;
    double _peer = 0;
};

// Rounds of ours then the peer, each answering how many items it handled; a run in which
// either handled other than `expected` is an error saying `missing`. Counters per round in
// milliseconds, and `counter` the items of ours.
template <class Ours, class Peer>
void vynCountedRoundsAgainstPeer(benchmark::State& state, size_t expected, const char* counter, const char* missing,
                                 Ours&& ours, Peer&& peer) {
    VynPeerTimer timer(VynPeerTimer::Clock::Wall);
    size_t handled = 0, peerHandled = 0;
    for (auto _ : state) {
        timer.ours([&] { handled = ours(); });
        timer.peer([&] { peerHandled = peer(); });
    }
    if (handled != expected || peerHandled != expected) return state.SkipWithError(missing);
    timer.report(state, 1, 1e3);
    state.counters[counter] = double(handled);
}
