// A whole drive restore beside the archivers people use: the backup benchmark's tree of 20,000 files
// (500 MB), backed up once by the agent, then restored by the agent and arkivo-host over loopback, plain
// and encrypted, beside `tar -xf` of an archive and `restic restore` of a snapshot of the same tree.
// The last benchmark prints the ratios and what each phase of the plain restore cost (from the agent's log).
#include "platform/frameworks/rekeep/RKDevicePaths.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
// The tree needs the two above first.
#include "bench/ArkivoBenchTree.h"
#include "bench/VynRatioReport.h"

#include <benchmark/benchmark.h>

namespace {

constexpr const char* kPassword = "bench-password";  // a throwaway backup of generated data

BenchTree& tree() { return sharedBenchTree(); }

void check(benchmark::State& state, bool ok, const char* what) {
    if (!ok) state.SkipWithError(what);
}

std::vector<std::string> restoreCommand(bool encrypted) {
    std::vector<std::string> command = {"restore", "--source", RKDeviceUDID_Legacy(), "--target", RKDeviceUDID_Legacy(),
                                        "--option", "RestoreDontCopyBackup=true",
                                        // No home screen runs here to answer the restore's announcement.
                                        "--option", "RestoreShouldReboot=false"};
    if (encrypted) command.insert(command.end(), {"--password", kPassword});
    return command;
}

void clearRestore() { std::filesystem::remove_all(tree().root.path() + "/var/mobile/Library/Rekeep/Restore"); }

void ArkivoRestore(benchmark::State& state) {
    check(state, tree().arkivoBackup(), "arkivo backup failed");
    vynTimed(state, "ArkivoRestore", [&] { check(state, tree().arkivo(restoreCommand(false)), "arkivo restore failed"); });
    clearRestore();
}
void TarExtract(benchmark::State& state) {
    check(state, tree().tar("restore.snar", "restore.tar"), "tar failed");
    std::string out = tree().work + "/tar-out";
    std::filesystem::create_directories(out);
    vynTimed(state, "TarExtract", [&] {
        check(state, runProgram({"tar", "-xf", tree().work + "/restore.tar", "-C", out}, tree().root.path()) == 0,
              "tar -xf failed");
    });
    std::filesystem::remove_all(out);
    std::filesystem::remove(tree().work + "/restore.tar");
}
void ResticRestore(benchmark::State& state) {
    check(state, tree().restic({"init"}) && tree().restic({"backup", tree().books}), "restic backup failed");
    std::string out = tree().work + "/restic-out";
    vynTimed(state, "ResticRestore",
             [&] { check(state, tree().restic({"restore", "latest", "--target", out}), "restic restore failed"); });
    std::filesystem::remove_all(out);
    std::filesystem::remove_all(tree().work + "/restic");
}
void ArkivoRestoreEncrypted(benchmark::State& state) {
    bool keyed = runProgram({kBin + "/vyn-keychain", "add", "--service", "Arkivo", "--account", "BackupPassword", "--data",
                             kPassword},
                            tree().root.path()) == 0;
    check(state, keyed && tree().arkivoBackup(), "encrypted arkivo backup failed");
    vynTimed(state, "ArkivoRestoreEncrypted",
             [&] { check(state, tree().arkivo(restoreCommand(true)), "encrypted arkivo restore failed"); });
    clearRestore();
}

// Seconds of the restores' phases (plain, then encrypted), as the agent logged them.
void printPhases() {
    tree().printLoggedPhases("restore", {
        {"prepare (counting pass, copy check)", std::regex("Finished preparing for restore in ([0-9.]+) s")},
        {"content (downloads, metadata, links)", std::regex("Finished restoring files in ([0-9.]+) s")},
        {"annotation", std::regex("Annotated in ([0-9.]+) s")},
        {"directory times", std::regex("Finished restoring directory modification times in ([0-9.]+) s")},
        {"whole restore", std::regex("Finished restore in ([0-9.]+) s")},
    });
}

void Ratios(benchmark::State& state) {
    for (auto _ : state) {
    }
    VynRatioReport& report = VynRatioReport::shared();
    report.compare("ArkivoRestore", "TarExtract");
    report.compare("ArkivoRestore", "ResticRestore");
    report.compare("ArkivoRestoreEncrypted", "ArkivoRestore");
    printPhases();
}

}  // namespace

BENCHMARK(ArkivoRestore)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(TarExtract)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(ResticRestore)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(ArkivoRestoreEncrypted)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(Ratios)->Iterations(1);
