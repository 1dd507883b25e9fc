// A whole drive backup beside the archivers people use: one generated tree of 20,000 files
// (500 MB) backed up by the agent and arkivo-host over loopback, by `tar -cf` and by
// `restic backup` into a local repository, first in full and then again unchanged (tar with
// --listed-incremental, restic's second snapshot). The last benchmark prints the ratios and
// how long the agent's scan waited for the clock to roll into the next second, and the peak resident
// size of the agent's and restic's full backups (`/usr/bin/time -v`).
#include "platform/frameworks/rekeep/RKDevicePaths.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
// The tree needs the two above first.
#include "bench/ArkivoBenchTree.h"
#include "bench/VynRatioReport.h"

#include <benchmark/benchmark.h>

namespace {

BenchTree& tree() { return sharedBenchTree(); }

void check(benchmark::State& state, bool ok, const char* what) {
    if (!ok) state.SkipWithError(what);
}

std::string usagePath(const char* name) { return tree().work + "/" + name + ".usage"; }

void ArkivoFull(benchmark::State& state) {
    tree();  // the tree is made before the clock starts, as it is for the peers
    vynTimed(state, "ArkivoFull",
             [&] { check(state, tree().arkivoBackup(usagePath("ArkivoFull")), "arkivo backup failed"); });
}
void TarFull(benchmark::State& state) {
    vynTimed(state, "TarFull", [&] { check(state, tree().tar("full.snar", "full.tar"), "tar failed"); });
}
void ResticFull(benchmark::State& state) {
    check(state, tree().restic({"init"}), "restic init failed");
    vynTimed(state, "ResticFull", [&] {
        check(state, tree().restic({"backup", tree().books}, usagePath("ResticFull")), "restic failed");
    });
}
void ArkivoUnchanged(benchmark::State& state) {
    vynTimed(state, "ArkivoUnchanged", [&] { check(state, tree().arkivoBackup(), "arkivo backup failed"); });
}
void TarUnchanged(benchmark::State& state) {
    std::filesystem::copy_file(tree().work + "/full.snar", tree().work + "/again.snar",
                               std::filesystem::copy_options::overwrite_existing);
    vynTimed(state, "TarUnchanged", [&] { check(state, tree().tar("again.snar", "again.tar"), "tar failed"); });
}
void ResticUnchanged(benchmark::State& state) {
    vynTimed(state, "ResticUnchanged", [&] { check(state, tree().restic({"backup", tree().books}), "restic failed"); });
}

void Ratios(benchmark::State& state) {
    for (auto _ : state) {
    }
    VynRatioReport& report = VynRatioReport::shared();
    report.compare("ArkivoFull", "TarFull");
    report.compare("ArkivoFull", "ResticFull");
    report.compare("ArkivoUnchanged", "TarUnchanged");
    report.compare("ArkivoUnchanged", "ResticUnchanged");
    state.counters["rollForwardSeconds"] = tree().rollForwardSeconds();
    // Peak resident sizes of the full backups, as `/usr/bin/time -v` measured them.
    long ours = BenchTree::peakResidentKB(usagePath("ArkivoFull"));
    long peer = BenchTree::peakResidentKB(usagePath("ResticFull"));
    std::printf("Peak resident size of a full backup: agent %ld KiB, restic %ld KiB", ours, peer);
    if (ours > 0 && peer > 0) std::printf(", ratio %.2f", double(ours) / double(peer));
    std::printf("\n");
    std::printf("The agent's scan waited up to %.3f s for the clock to roll into the next second.\n",
                tree().rollForwardSeconds());
    tree().printLoggedPhases("backup (full, unchanged)", {
        {"prepare", std::regex("Prepared for backup in ([0-9.]+) s")},
        {"scan", std::regex("Scanned in ([0-9.]+) s")},
        {"upload", std::regex("Uploaded [0-9]+ files of .* in ([0-9.]+) s")},
        {"move", std::regex("Moved [0-9]+ files in ([0-9.]+) s")},
        {"remove", std::regex("Removed [0-9]+ items in ([0-9.]+) s")},
        {"whole backup", std::regex("Finished backup in ([0-9.]+) s")},
    });
}

}  // namespace

BENCHMARK(ArkivoFull)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(TarFull)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(ResticFull)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(ArkivoUnchanged)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(TarUnchanged)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(ResticUnchanged)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(Ratios)->Iterations(1);
