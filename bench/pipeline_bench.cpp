// The download pipeline's two heavy paths, each beside a Debian tool in the same run:
// - 200 MB from the store fixture through the whole pipeline (a downloads database, preparation,
//   the URL session, the file consumer checking a 64 KiB chunk digest each), beside `curl` fetching
//   the same file from the same fixture to a file;
// - a 100 MB book streamed through the unzip consumer in 256 KiB pieces, as a transfer feeds it,
//   beside `/usr/bin/python3 -m zipfile -e` of the same file.
// The peers' times include their start-up, tens of milliseconds against seconds of work. The last
// benchmark prints the ratios, ours over the peer's.
#include "bench/VynBenchZipBook.h"
#include "bench/VynRatioReport.h"
#include "platform/core/OBDigest.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/system/PSFreeSpace.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"
#include "vendord/downloads/database/DownloadDatabaseSchema.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/DownloadsDirectory.h"
#include "vendord/downloads/database/DownloadsSession.h"
#include "vendord/downloads/database/DownloadsTransaction.h"
#include "vendord/downloads/install/Download.h"
#include "vendord/downloads/install/DownloadAsset.h"
#include "vendord/downloads/pipeline/DownloadPipeline.h"
#include "vendord/downloads/pipeline/DownloadPipelineTestSupport.h"
#include "vendord/downloads/pipeline/FlowpackDownloadDataConsumer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;

namespace {

// Not a multiple of the chunk size: 3051 full chunks cover 199,950,336 bytes and leave a last one
// of 49,664, so there are 3052 digests.
constexpr size_t kTransferBytes = 200 * 1000 * 1000;
constexpr size_t kChunk = 64 * 1024;
constexpr size_t kPiece = 256 * 1024;

// A device root with its downloads database, a 200 MB file and the store fixture serving it.
struct Transfer {
    fs::path dir = fs::current_path() / "pipeline-bench";
    std::unique_ptr<OBTemporaryDeviceRoot> root;
    Ref<DownloadsDatabase> database;
    std::unique_ptr<OBTestProcess> store;
    std::string url;
    OBData hashes;
    bool ready = false;

    // Leaves ready false on any early return or when the database did not open, and the benchmarks
    // then skip with an error instead of timing nothing.
    Transfer() {
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::string file(kTransferBytes, '\0');
        // The bytes follow from the index, so every run serves the same file. Only the low 21 bits
        // of the product reach the byte, so the pattern repeats every 2 MiB, while the 32 chunks
        // within such a stretch differ from one another.
        for (size_t i = 0; i < file.size(); ++i) file[i] = char((i * 2654435761u) >> 13);
        OBArray digests;
        // The last step takes only what is left of the file, hence the minimum.
        for (size_t at = 0; at < file.size(); at += kChunk)
            digests.push_back(OBDigest::digest(OBDigest::Algorithm::MD5, file.data() + at, std::min(kChunk, file.size() - at)).hexadecimalString());
        hashes = *OBPropertyListSerialization::dataWithPropertyList_format_options_error(OBValue(digests), OBPropertyListBinaryFormat_v1_0, 0, nullptr);
        // The temporary stream is closed at the end of the statement, so the whole file is on disk
        // before the fixture is started on it.
        std::ofstream((dir / "book.bin").string(), std::ios::binary) << file;
        // Must stand before the database path is asked for, so that the database lands in the
        // temporary root.
        root = std::make_unique<OBTemporaryDeviceRoot>();
        PSNotifyCenter::setUsesInProcessHub(true);
        // Reports 1 TiB free (2 to the power 40 bytes), so the download does not depend on the
        // real disk's room. This and the settings around it are process-wide.
        PSFreeSpace::setOverrideBytes(uint64_t(1) << 40);
        DownloadPipeline::setTransfersEnabled(true);
        database = DownloadsDatabase::makeWithPath(DownloadDatabaseSchema::databasePath());
        store = std::make_unique<OBTestProcess>(std::vector<std::string>{std::string(VYN_BIN_DIR_FOR_BENCH) + "/store-fixture", "--file",
                                                                          "book.bin=" + (dir / "book.bin").string()});
        std::string line = store->readLine();
        // The fixture's first line carries its address after this prefix; any other line means it
        // did not start as expected. rfind from position 0 tests only the beginning of the line.
        if (line.rfind("store-fixture: ", 0) != 0) return;
        url = line.substr(std::string("store-fixture: ").size()) + "/files/book.bin";
        ready = database && database->database();
    }
    // Takes things down in dependency order: the database first, then the work still queued, then
    // the fixture, and the device root and folder only after nothing should need them.
    ~Transfer() {
        database = nullptr;
        OBTestPump::drain();
        store.reset();
        DownloadPipeline::setTransfersEnabled(false);
        PSFreeSpace::setOverrideBytes(std::nullopt);
        root.reset();
        fs::remove_all(dir);
    }
    // Built on first use and kept until the process ends, so both download benchmarks work against
    // the same fixture and file. They call it before their timed part, which keeps the set-up out
    // of the results.
    static Transfer& shared() {
        static Transfer transfer;
        return transfer;
    }

    std::string phaseOf(int64_t id) { return DownloadPipelineTestPhaseOf(database.get(), id); }
    // One download through the pipeline to processing; the size of the file it left.
    uint64_t fetch(const std::string& destination) {
        Ref<DownloadAsset> asset = DownloadAsset::make();
        // The chunk size given here must be the one the digests were cut with, or the consumer's
        // checks would compare different stretches of the file.
        asset->setPropertyValues({{"asset_type", std::string(VSDownloadAssetTypeMedia)},
                                  {"url", url},
                                  {"local_path", destination},
                                  {"is_zip_streamable", 0},
                                  {"bytes_total", int64_t(kTransferBytes)},
                                  {"bytes_to_hash", int64_t(kChunk)},
                                  {"hash_array", hashes}});
        Ref<Download> download = Download::make();
        download->setPropertyValues({{"kind", std::string(VSDownloadKindEBook)}});
        download->setAssets({asset});
        int64_t id = 0;
        database->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
            auto added = transaction->addDownloads({download});
            if (added && !added->ids().empty()) id = added->ids()[0];
            return added.has_value();
        });
        // Failure ends the wait as well, so a broken download is noticed at once and not only when
        // the limit runs out.
        OBTestPump::runUntil([&] { return phaseOf(id) == VSDownloadPhaseProcessing || phaseOf(id) == VSDownloadPhaseFailed; }, 600);
        std::error_code ignored;
        // With an error code, file_size does not throw for a missing file but answers the largest
        // possible value, which the caller's comparison with the expected size rejects.
        uint64_t size = fs::file_size(destination, ignored);
        // Removed so that the next iteration downloads to an empty place again.
        fs::remove(destination, ignored);
        return size;
    }
};

void DownloadPipelineFetches200MBWithChunkDigests(benchmark::State& state) {
    Transfer& t = Transfer::shared();
    if (!t.ready) return state.SkipWithError("the store fixture or the database did not start");
    std::string destination = DownloadsRootDirectoryPath() + "/bench/book.bin";
    vynTimed(state, "DownloadPipeline", [&] {
        if (t.fetch(destination) != kTransferBytes) state.SkipWithError("the pipeline did not end with the whole file");
    });
    // Three iterations come to 600,000,000 bytes, from which the library works out a rate.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kTransferBytes));
}
BENCHMARK(DownloadPipelineFetches200MBWithChunkDigests)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void CurlFetches200MB(benchmark::State& state) {
    Transfer& t = Transfer::shared();
    if (!t.ready) return state.SkipWithError("the store fixture did not start");
    std::string destination = (t.dir / "curl.bin").string();
    std::string command = "curl -s -o '" + destination + "' '" + t.url + "'";
    vynTimed(state, "curl", [&] {
        // Without its fail option curl exits with 0 even on an HTTP error and saves the error
        // body, so the size is checked too.
        if (std::system(command.c_str()) != 0 || fs::file_size(destination) != kTransferBytes) state.SkipWithError("curl failed");
        fs::remove(destination);
    });
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kTransferBytes));
    // Looks the two timings up by label, so the pipeline benchmark has to be registered before
    // this one.
    VynRatioReport::shared().compare("DownloadPipeline", "curl");
}
BENCHMARK(CurlFetches200MB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Made on the first call, which both users place ahead of their timed part. An empty byte buffer
// is the sign that the archive could not be made.
VynBenchZipBook& book() {
    static VynBenchZipBook made("pipeline-bench-book");
    return made;
}

void FlowpackConsumerStreams100MBBook(benchmark::State& state) {
    VynBenchZipBook& b = book();
    if (b.bytes.empty()) return state.SkipWithError("the book could not be made with /usr/bin/python3");
    vynTimed(state, "FlowpackDownloadDataConsumer", [&] {
        // Clearing the earlier output is timed here and in the Python benchmark alike, so it
        // weighs on both sides.
        fs::remove_all(b.output());
        Ref<FlowpackDownloadDataConsumer> consumer = FlowpackDownloadDataConsumer::initWithPath_options(b.output().string(), {});
        Ref<OBError> error;
        bool ok = bool(consumer);
        // Stops at the first piece that is refused. The last piece may be short: an archive of 600
        // KiB would go in as 256, 256 and 88 KiB.
        for (size_t at = 0; ok && at < b.bytes.size(); at += kPiece)
            ok = consumer->consumeData(OBData(b.bytes.data() + at, std::min(kPiece, b.bytes.size() - at)), &error);
        // A consumer that could not be made leaves ok false, so the loop is skipped and finish is
        // not called on null.
        if (!ok || !consumer->finish(&error)) state.SkipWithError("the consumer failed");
    });
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.bytes.size()));
    fs::remove_all(b.output());
}
BENCHMARK(FlowpackConsumerStreams100MBBook)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void PythonZipfileExtracts100MBBook(benchmark::State& state) {
    VynBenchZipBook& b = book();
    if (b.bytes.empty()) return state.SkipWithError("the book could not be made with /usr/bin/python3");
    // Unpacks the same archive into the same folder as the consumer, so both write to the same
    // place on disk.
    std::string command = "/usr/bin/python3 -m zipfile -e " + b.archive.string() + " " + b.output().string();
    vynTimed(state, "python3 -m zipfile -e", [&] {
        fs::remove_all(b.output());
        if (std::system(command.c_str()) != 0) state.SkipWithError("the peer failed");
    });
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.bytes.size()));
    fs::remove_all(b.output());
    VynRatioReport::shared().compare("FlowpackDownloadDataConsumer", "python3 -m zipfile -e");
}
// Registered last, so the consumer's time is already recorded when the ratio is asked for.
BENCHMARK(PythonZipfileExtracts100MBBook)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
