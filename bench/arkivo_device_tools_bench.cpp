// The device tools through arkivo-host beside the tools people use on the same data: `list` of a
// backup of 100,000 records beside `sqlite3` selecting the same rows of its "Manifest.db", and
// `unback` of the backup benchmark's tree (20,000 files, 500 MB) beside `tar -xf` of an archive of it.
#include "platform/frameworks/rekeep/RKDevicePaths.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
// The tree needs the two above first.
#include "bench/ArkivoBenchTree.h"
#include "bench/VynRatioReport.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kRecordFolders = 100, kRecordsPerFolder = 1000;

void check(benchmark::State& state, bool ok, const char* what) {
    if (!ok) state.SkipWithError(what);
}

// A device of 100,000 one-byte files, backed up once; its own root (made current while it lives).
struct RecordsDevice {
    OBTemporaryDeviceRoot root;
    std::string drive = root.path() + "/drive";
    bool backedUp = false;

    RecordsDevice() {
        std::filesystem::create_directories(drive);
        std::string books = root.makeFolder("/var/mobile/Media/Books");
        for (int f = 0; f < kRecordFolders; ++f) {
            std::string folder = books + "/r" + std::to_string(f);
            std::filesystem::create_directories(folder);
            for (int i = 0; i < kRecordsPerFolder; ++i) std::ofstream(folder + "/" + std::to_string(i)) << char('a' + i % 26);
        }
        // The records are the drive's from here on: the device's copies go.
        backedUp = runArkivo(root.path(), drive, {"backup", "--target", RKDeviceUDID_Legacy()});
        std::filesystem::remove_all(books);
    }
};

// Made by the first benchmark, removed by the second, before the unback's tree is made.
std::unique_ptr<RecordsDevice>& records() {
    static std::unique_ptr<RecordsDevice> device;
    return device;
}

void ArkivoList(benchmark::State& state) {
    records() = std::make_unique<RecordsDevice>();
    RecordsDevice& device = *records();
    check(state, device.backedUp, "arkivo backup failed");
    std::string out = device.root.path() + "/list.txt";
    vynTimed(state, "ArkivoList", [&] {
        check(state, runArkivo(device.root.path(), device.drive, {"list", "--source", RKDeviceUDID_Legacy()}, out),
              "arkivo list failed");
    });
    std::ifstream listed(out);
    size_t lines = 0;
    const std::regex record("BooksDomain, r[0-9]+/[0-9]+, ");  // the files, not their folders
    for (std::string text; std::getline(listed, text);) lines += std::regex_search(text, record);
    check(state, lines == size_t(kRecordFolders) * kRecordsPerFolder, "arkivo list missed records");
    state.counters["records"] = double(lines);
}

void Sqlite3Select(benchmark::State& state) {
    RecordsDevice& device = *records();
    std::string manifest = device.drive + "/" + RKDeviceUDID_Legacy() + "/Manifest.db";
    vynTimed(state, "Sqlite3Select", [&] {
        check(state, runProgram({"sqlite3", "-csv", manifest, "SELECT fileID, domain, relativePath, flags, file FROM Files"},
                                device.root.path(), device.root.path() + "/select.csv") == 0,
              "sqlite3 failed");
    });
    records().reset();
}

BenchTree& tree() { return sharedBenchTree(); }

void ArkivoUnback(benchmark::State& state) {
    check(state, tree().arkivoBackup(), "arkivo backup failed");
    const std::string unbacked = tree().drive + "/_unback_";
    vynTimed(state, "ArkivoUnback", [&] {
        std::filesystem::remove_all(unbacked);
        check(state, tree().arkivo({"unback", "--source", RKDeviceUDID_Legacy()}), "arkivo unback failed");
    });
    check(state, std::filesystem::exists(unbacked + "/" + RKDeviceUDID_Legacy() + "/var/mobile/Media/Books/folder0/file0"),
          "unback left out a file");
    std::filesystem::remove_all(unbacked);
}

void TarExtract(benchmark::State& state) {
    check(state, tree().tar("unback.snar", "unback.tar"), "tar failed");
    const std::string out = tree().work + "/tar-out";
    vynTimed(state, "TarExtract", [&] {
        std::filesystem::remove_all(out);
        std::filesystem::create_directories(out);
        check(state, runProgram({"tar", "-xf", tree().work + "/unback.tar", "-C", out}, tree().root.path()) == 0,
              "tar -xf failed");
    });
    std::filesystem::remove_all(out);
    std::filesystem::remove(tree().work + "/unback.tar");
    std::filesystem::remove(tree().work + "/unback.snar");
}

void Ratios(benchmark::State& state) {
    for (auto _ : state) {
    }
    VynRatioReport::shared().compare("ArkivoList", "Sqlite3Select");
    VynRatioReport::shared().compare("ArkivoUnback", "TarExtract");
}

}  // namespace

BENCHMARK(ArkivoList)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(Sqlite3Select)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(ArkivoUnback)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(TarExtract)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(Ratios)->Iterations(1);
