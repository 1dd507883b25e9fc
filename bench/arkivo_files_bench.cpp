// The backup files' two heavy roads: recording file records in the manifest
// database (100,000 records, batched as the backup engine writes them), and
// encrypting contents through the encrypted file handles (100 MB), beside
// `openssl enc` over the same bytes in the same run as a reference.
#include "arkivo/files/RKDomainManager.h"
#include "arkivo/files/RKEncryptedFileHandle.h"
#include "arkivo/files/RKFile.h"
#include "arkivo/files/RKKeyBag.h"
#include "arkivo/files/RKManifestDB.h"
#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKDomain.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <vector>


namespace {

// Measures record writing and content encryption on a temporary device root that the benchmarks
// share. The first call of fixture() creates the contents file and the key bag, and later calls
// reuse them. The record benchmark needs only the domain and its manager, while the handle
// benchmarks stream the contents file with the key bag, the restore one first capturing an
// encrypted stream and its key in memory. The openssl reference reads the same contents file from
// a child process.
constexpr int kRecords = 100000;
constexpr size_t kContents = 100 * 1024 * 1024;
constexpr const char* kContentsPath = "/var/mobile/bench/contents";

struct Fixture {
    OBTemporaryDeviceRoot root;
    Ref<RKDomain> domain = RKDomain::domainWithName_rootPath("HomeDomain", "/var/mobile");
    // Members are initialised in the order they are declared, so domain has to stand above
    // manager, which takes it here.
    Ref<RKDomainManager> manager = RKDomainManager::make({domain});
    Ref<RKKeyBag> keybag;

    Fixture() {
        // The folder must exist before the contents file is written into it.
        root.makeFolder("/var/mobile/bench");
        std::vector<uint8_t> bytes(kContents);
        // Keeps bits 13 to 20 of the product, so the bytes vary yet are the same in each run:
        // index 0 gives 0, index 1 gives 187 and index 2 gives 119.
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t((i * 2654435761u) >> 13);
        OBData(std::move(bytes)).writeToFile_atomically(RKFileSystemRepresentation(kContentsPath), false);
        keybag = RKKeyBag::keybagWithPassword_error(std::string("bench"), nullptr);
    }
};

// Built on first use and kept until the process ends, so whichever benchmark runs first pays for
// the setup.
Fixture& fixture() {
    static Fixture* f = new Fixture();
    return *f;
}

// Integer division puts 100 records in each folder: i = 12345 becomes
// "Library/Data/123/file-12345.dat". The attributes are made up from i, and no such file is
// created on disk.
Ref<RKFile> record(RKDomain* domain, int i) {
    auto f = RKFile::fileWithDomain_relativePath(domain, "Library/Data/" + std::to_string(i / 100) + "/file-" +
                                                             std::to_string(i) + ".dat");
    f->setMode(0x81A4);
    f->setInodeNumber(uint64_t(1000000 + i));
    f->setUserID(501);
    f->setGroupID(501);
    f->setLastModified(1700000000 + i);
    f->setLastStatusChange(1700000000 + i);
    f->setBirth(1600000000 + i);
    f->setSize(4096 + i);
    f->setProtectionClass(3);
    // Hashes a short string built from i instead of file contents, which gives each record its own
    // digest without reading anything.
    f->setDigest(OBData::fromString("digest-" + std::to_string(i)).sha1Digest());
    return f;
}

void ManifestDBRecord100k(benchmark::State& state) {
    Fixture& fx = fixture();
    std::vector<Ref<RKFile>> records;
    // Records are built ahead of the loop, so only database work is timed.
    for (int i = 0; i < kRecords; ++i) records.push_back(record(fx.domain.get(), i));
    int run = 0;
    for (auto _ : state) {
        auto db = RKManifestDB::make("/var/mobile/bench/Manifest-" + std::to_string(run++) + ".db", fx.manager.get());
        if (!db->openWithError(nullptr)) state.SkipWithError("open failed");
        for (const auto& f : records) db->addFile_flags(f.get(), 0);
        // Flushed while the clock runs, so that records still waiting in a batch are part of the
        // measured cost.
        db->flush();
        // Removing the database is cleanup and stays out of the measurement.
        state.PauseTiming();
        db->closeAndRemoveFileWithError(nullptr);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}

// Reads the whole encrypted stream of the 100 MB file through a backup handle.
void EncryptedHandleBackup100MB(benchmark::State& state) {
    Fixture& fx = fixture();
    // The buffer size is the benchmark's argument. With full reads, 100 MiB takes about 25,600
    // calls at 4096 bytes and about 100 at 1 MiB, which shows the cost per call.
    std::vector<uint8_t> buffer(size_t(state.range(0)));
    for (auto _ : state) {
        // Each pass needs a new handle, since the previous one has been read to its end.
        auto h = RKEncryptedFileHandle::encryptedFileHandleForBackupWithPath_keybag_error(kContentsPath, fx.keybag.get(),
                                                                                         nullptr);
        int64_t n;
        while ((n = h->readWithBytes_length_error(buffer.data(), buffer.size(), nullptr)) > 0) benchmark::DoNotOptimize(n);
        h->closeWithError(nullptr);
    }
    // Counts the plain size of the file, not the length of the encrypted stream, so the rate
    // compares directly with the other content benchmarks.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kContents));
}

// The same stream written back through a restore handle: decryption and the file write.
void EncryptedHandleRestore100MB(benchmark::State& state) {
    Fixture& fx = fixture();
    OBData key;
    // Holding the whole stream in memory keeps reading and encrypting the source out of the timed
    // loop.
    OBData stream;
    {
        auto h = RKEncryptedFileHandle::encryptedFileHandleForBackupWithPath_keybag_error(kContentsPath, fx.keybag.get(),
                                                                                         nullptr);
        std::vector<uint8_t> buffer(1 << 20);
        int64_t n;
        while ((n = h->readWithBytes_length_error(buffer.data(), buffer.size(), nullptr)) > 0) stream.append(buffer.data(), size_t(n));
        // Copied into the outer variable, so the key outlives this handle and can open each
        // restore handle below.
        key = *h->encryptionKeyWithError(nullptr);
        h->closeWithError(nullptr);
    }
    for (auto _ : state) {
        auto h = RKEncryptedFileHandle::encryptedFileHandleForRestoreWithPath_keybag_key_error("/var/mobile/bench/restored",
                                                                                              fx.keybag.get(), &key, nullptr);
        for (size_t at = 0; at < stream.length();) {
            // Pieces are 1 MiB, except that the last is whatever remains.
            size_t piece = std::min<size_t>(1 << 20, stream.length() - at);
            at += size_t(h->writeWithBytes_length_error(stream.bytes() + at, piece, nullptr));
        }
        // Closing belongs to the measured work, and a false result marks the benchmark as failed.
        if (!h->closeWithError(nullptr)) state.SkipWithError("restore failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kContents));
}

// The reference: the openssl tool encrypting the same file with AES-256-CBC.
void OpenSSLEnc100MB(benchmark::State& state) {
    // Called only for its side effect: the contents file must exist even when this benchmark is
    // run alone.
    fixture();
    // The 64 hex digits make a 32-byte key and the 32 digits a 16-byte IV; giving both directly
    // skips password derivation. The tool is a separate program, so it gets the host path.
    std::string command = "openssl enc -aes-256-cbc -K " + std::string(64, '7') + " -iv " + std::string(32, '3') +
                          " -in " + RKFileSystemRepresentation(kContentsPath) + " -out /dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("openssl enc failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kContents));
}

}  // namespace

// Real time matters most for the openssl run, whose work happens in a child process, and using it
// throughout keeps the rates comparable.
BENCHMARK(ManifestDBRecord100k)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(EncryptedHandleBackup100MB)->Arg(4096)->Arg(1 << 20)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(EncryptedHandleRestore100MB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(OpenSSLEnc100MB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

