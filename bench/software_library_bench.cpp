// Message 91's lookup of every installed application of a root with 2,000
// applications: the software map read from the application records and each
// application's "MelodexMetadata.plist" made into a library item. The peer, in
// the same run, is Debian's Python reading the same metadata files with
// plistlib, one process walking the containers.
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/system/PSApplicationProxy.h"
#include "platform/system/PSApplicationRecord.h"
#include "vendord/installs/updates/SoftwareLibraryLookupOperation.h"

#include "VynPeerTimer.h"
#include "VynQuietCommand.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
// The root's maker, the check on the items found and the peer's argument all use this count, so it
// can be changed here alone.
constexpr int kApplications = 2000;

// Takes the containers directory and the expected count as arguments. plistlib recognises the
// binary format by itself. A count that differs ends the script with status 1, and a container
// without its metadata file ends it through the uncaught exception.
constexpr const char* kPeer = R"(import sys, os, plistlib
top = sys.argv[1]
items = []
for name in sorted(os.listdir(top)):
    with open(os.path.join(top, name, "MelodexMetadata.plist"), "rb") as f:
        metadata = plistlib.load(f)
    if isinstance(metadata, dict):
        items.append(metadata)
if len(items) != int(sys.argv[2]):
    sys.exit(1)
)";

// The values follow from the index: 57 gives item 100057 by "Maker 7", version "1.7".
OBDictionary metadataOf(int i) {
    return OBDictionary{{"itemId", int64_t(100000 + i)},
                        {"itemName", "Application " + std::to_string(i)},
                        {"artistName", "Maker " + std::to_string(i % 50)},
                        {"bundleVersion", "1." + std::to_string(i % 10)},
                        {"softwareVersionExternalIdentifier", int64_t(900000 + i)},
                        {"genre", "Productivity"},
                        {"rating", OBDictionary{{"rank", int64_t(300)}, {"label", "4+"}}},
                        {"com.orivane.MelodexStore.downloadInfo",
                         OBDictionary{{"accountInfo", OBDictionary{{"AccountID", "reader@example.com"}, {"DSPersonID", int64_t(1234567890)}}}}}};
}

// Sets the device root first, because the host paths below are resolved against it. The first
// failure returns false and leaves what was already written for the caller to remove.
bool makeRoot(const fs::path& device) {
    OBDeviceRoot::setPath(device.string());
    for (int i = 0; i < kApplications; ++i) {
        std::string bundle = "com.example.app" + std::to_string(i);
        std::string container = "/var/containers/Bundle/Application/" + bundle;
        fs::create_directories(OBDeviceRoot::hostPath(container));
        if (!OBPropertyListSerialization::writePropertyList_toFile_format_error(OBValue(metadataOf(i)), OBDeviceRoot::hostPath(container + "/MelodexMetadata.plist"),
                                                                                 OBPropertyListBinaryFormat_v1_0, nullptr))
            return false;
        // These must agree with the metadata file of the same index: the item identifier is again
        // 100000 + i, and the account and rating rank repeat the numbers in metadataOf.
        OBDictionary store{{std::string(PSApplicationStoreItemIdentifierKey), int64_t(100000 + i)},
                           {std::string(PSApplicationStoreAccountIdentifierKey), int64_t(1234567890)},
                           {std::string(PSApplicationStoreRatingRankKey), int64_t(300)}};
        // The record keeps the container as a device path, while the file above was written
        // through its host path.
        if (!PSApplicationRecord::registerRecord({{"BundleIdentifier", bundle},
                                                  {"ApplicationType", "User"},
                                                  {"Version", "1"},
                                                  {std::string(PSApplicationRecordBundleContainerKey), container},
                                                  {std::string(PSApplicationRecordStoreValuesKey), store}}))
            return false;
    }
    return true;
}

void BM_SoftwareLibraryLookupOfEveryApplication(benchmark::State& state) {
    // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/vyn-software-library-XXXXXX";
    const fs::path root = ::mkdtemp(pattern);
    const fs::path device = root / "device";
    if (!makeRoot(device)) {
        // The cleanup at the end is not reached from here, so the partly made root is removed
        // before returning.
        state.SkipWithError("the applications could not be registered");
        fs::remove_all(root);
        return;
    }
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before Python opens it.
    std::ofstream(root / "peer.py") << kPeer;
    // Python runs outside the device root's path mapping and needs the host's path.
    const std::string containers = OBDeviceRoot::hostPath("/var/containers/Bundle/Application");
    VynPeerTimer timer(VynPeerTimer::Clock::Wall);
    for (auto _ : state) {
        size_t found = 0;
        timer.ours([&] {
            // The empty list asks for no application by name; the check below expects all 2,000
            // back.
            auto operation = SoftwareLibraryLookupOperation::initWithBundleIdentifiers({});
            operation->start();
            found = operation->softwareLibraryItems().size();
        });
        bool peerListed = false;
        timer.peer([&] { peerListed = vynRunQuietly({"/usr/bin/python3", (root / "peer.py").string(), containers, std::to_string(kApplications)}); });
        // Checked outside both timed blocks, so a short listing on either side fails the run
        // without adding to its time.
        if (found != size_t(kApplications) || !peerListed) state.SkipWithError("not every application was listed");
    }
    timer.report(state, 1, 1e3);
    fs::remove_all(root);
}

// Three lookups share one root, which is built once before the loop.
BENCHMARK(BM_SoftwareLibraryLookupOfEveryApplication)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
