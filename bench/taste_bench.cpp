// 10,000 preference records (the taste list the preference service answers) built, encoded and decoded
// through the daemon's records on our codec, beside Debian's Python protocol-buffer runtime doing the
// same for the same schema (its own timing of a number of rounds, so its start is not counted).
#include "platform/core/OBRuntime.h"
#include "vendord/taste/DaemonPBZorbiPreferences.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int kItems = 10000;
constexpr int kPeerRounds = 20;

size_t encodeAndDecode() {
    Ref<DaemonPBZorbiPreferences> list = DaemonPBZorbiPreferences::make();
    for (int i = 0; i < kItems; ++i) {
        Ref<DaemonPBZorbiItemPreference> item = DaemonPBZorbiItemPreference::make();
        item->setPreference(1 + i % 2);
        item->setVeskId(100000000 + i);
        if (i % 10 == 0) item->setExternalId("pl." + std::to_string(i));
        item->setCreatedOffsetMillis(1000 * int64_t(i));
        item->setPreferenceType(1);
        list->addPreferences(std::move(item));
    }
    Ref<DaemonPBZorbiPreferences> decoded = OBProtoRecord::makeWithData<DaemonPBZorbiPreferences>(list->data());
    return decoded ? decoded->preferencesCount() : 0;
}

// The peer's seconds for one round; negative when it did not run or read another count.
double pythonRound() {
    const std::string command = "/usr/bin/python3 " + std::string(VYN_TASTE_PEER) + " " + std::to_string(kItems) + " " +
                                std::to_string(kPeerRounds);
    FILE* out = ::popen(command.c_str(), "r");
    if (!out) return -1;
    double seconds = -1;
    long read = 0;
    if (std::fscanf(out, "%lf %ld", &seconds, &read) != 2 || read != kItems) seconds = -1;
    return ::pclose(out) == 0 ? seconds : -1;
}

void BM_TastePreferencesBesideDebiansPythonProtobuf(benchmark::State& state) {
    if (encodeAndDecode() != size_t(kItems)) return state.SkipWithError("our records did not read back");
    double ours = 0, peer = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (encodeAndDecode() != size_t(kItems)) return state.SkipWithError("our records did not read back");
        ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        double round = pythonRound();
        if (round < 0) return state.SkipWithError("the Python peer did not run (python3-protobuf under /usr/bin/python3)");
        peer += round;
    }
    const double turns = double(state.iterations());
    state.counters["ours"] = ours / turns * 1e3;
    state.counters["peer"] = peer / turns * 1e3;
    state.counters["ratio"] = peer > 0 ? ours / peer : 0;
}

}  // namespace

BENCHMARK(BM_TastePreferencesBesideDebiansPythonProtobuf)->Unit(benchmark::kMillisecond)->Iterations(5);
