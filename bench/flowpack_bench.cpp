// A 100 MB zip unpacked by the streaming extractor, fed in 256 KiB pieces as a
// download would feed it, beside Debian's `/usr/bin/python3 -m zipfile -e` on
// the same archive, in one run. The archive mixes stored random bytes with
// deflated text, as books do (images and pages). The peer's time includes its
// start-up, a few tens of milliseconds against seconds of work. The last
// benchmark prints the ratio, ours over the peer's.
#include "bench/VynBenchZipBook.h"
#include "bench/VynRatioReport.h"
#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "platform/frameworks/flowpack/FPExtractor.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr size_t kPiece = 256 * 1024;

VynBenchZipBook& book() {
    static VynBenchZipBook made("flowpack-bench");
    return made;
}

Ref<OBError> waitFor(const std::function<void(FPExtractor::Completion)>& start) {
    std::promise<Ref<OBError>> done;
    start([&](Ref<OBError> error) { done.set_value(error); });
    return done.get_future().get();
}

// Streams the whole archive through a new extractor; false when it failed.
bool extract(const std::string& bytes, const fs::path& into) {
    uint64_t offset = 0;
    Ref<FPExtractor> x = FPExtractor::makeWithPath_options_resumptionOffset(into.string(), OBDictionary{}, &offset);
    if (!x || offset != 0) return false;
    for (size_t at = 0; at < bytes.size(); at += kPiece) {
        OBData piece(bytes.data() + at, std::min(kPiece, bytes.size() - at));
        if (waitFor([&](auto done) { x->supplyBytes_withCompletionBlock(piece, done); })) return false;
    }
    return !waitFor([&](auto done) { x->finishStreamWithCompletionBlock(done); });
}

void FPExtractorStreams100MBZip(benchmark::State& state) {
    VynBenchZipBook& w = book();
    if (w.bytes.empty()) return state.SkipWithError("the archive could not be made with /usr/bin/python3");
    vynTimed(state, "FPExtractor", [&] {
        fs::remove_all(w.output());
        if (!extract(w.bytes, w.output())) state.SkipWithError("the extractor failed");
    });
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(w.bytes.size()));
    state.counters["archive_MB"] = double(w.bytes.size()) / 1e6;
    fs::remove_all(w.output());
}
BENCHMARK(FPExtractorStreams100MBZip)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void PythonZipfileExtracts100MBZip(benchmark::State& state) {
    VynBenchZipBook& w = book();
    if (w.bytes.empty()) return state.SkipWithError("the archive could not be made with /usr/bin/python3");
    std::string command = "/usr/bin/python3 -m zipfile -e " + w.archive.string() + " " + w.output().string();
    vynTimed(state, "python3 -m zipfile -e", [&] {
        fs::remove_all(w.output());
        if (std::system(command.c_str()) != 0) state.SkipWithError("the peer failed");
    });
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(w.bytes.size()));
    state.counters["archive_MB"] = double(w.bytes.size()) / 1e6;
    fs::remove_all(w.output());
    VynRatioReport::shared().compare("FPExtractor", "python3 -m zipfile -e");
}
BENCHMARK(PythonZipfileExtracts100MBZip)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
