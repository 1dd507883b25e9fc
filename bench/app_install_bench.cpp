// Two hundred small application packages, already transferred, each checked
// (its identity read from the zip) and installed through InstallSoftwareOperation
// into the workspace's records. The peer, in the same run, is Debian's Python
// unpacking the same packages with zipfile's extraction (what
// "python3 -m zipfile -e" runs), one process for all of them.
#include "platform/core/OBDeviceRoot.h"
#include "platform/system/PSApplicationProxy.h"
#include "platform/system/PSNotifyCenter.h"
#include "vendord/installs/InstallSoftwareOperation.h"
#include "vendord/installs/InstallsTestPackages.h"

#include "VynPeerTimer.h"
#include "VynQuietCommand.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
constexpr int kPackages = 200;

// Each package is extracted into a folder named after it, so packages with equal inner paths do
// not overwrite each other. A single interpreter handles them all, so its start-up cost is paid
// once per round, not 200 times.
constexpr const char* kPeer = R"(import sys, os, zipfile
src, out = sys.argv[1], sys.argv[2]
for name in sorted(os.listdir(src)):
    zipfile.ZipFile(os.path.join(src, name)).extractall(os.path.join(out, name))
)";

// The packages, the install requests and the final check all take their identifier from here, so
// the three agree for a given i.
std::string bundleID(int i) { return "com.example.bench" + std::to_string(i); }

void BM_AppInstalls(benchmark::State& state) {
    PSNotifyCenter::setUsesInProcessHub(true);
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/vyn-app-install-XXXXXX";
    const fs::path root = ::mkdtemp(pattern);
    const fs::path packages = root / "packages";
    fs::create_directories(packages);
    for (int i = 0; i < kPackages; ++i) {
        auto entries = InstallsTestApplicationEntries("Bench" + std::to_string(i), bundleID(i));
        // Adds 16,384 bytes of one repeated letter to each package: package 0 gets 'a', 25 gets
        // 'z' and 26 starts again at 'a'.
        entries.push_back({"Payload/Bench" + std::to_string(i) + ".app/Resources.dat", std::string(16 * 1024, char('a' + i % 26))});
        if (!InstallsTestWriteZip((packages / ("app" + std::to_string(i) + ".zip")).string(), entries)) {
            state.SkipWithError("no package could be made");
            fs::remove_all(root);
            return;
        }
    }
    std::ofstream(root / "peer.py") << kPeer;
    VynPeerTimer timer(VynPeerTimer::Clock::Wall);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Every round installs into a device folder of its own (device0, device1), so no
        // application is already there from the round before.
        fs::path device = root / ("device" + std::to_string(round++));
        OBDeviceRoot::setPath(device.string());
        // Requests and operations are prepared while the timing is paused; only start() is
        // measured on our side.
        std::vector<Ref<InstallSoftwareOperation>> operations;
        for (int i = 0; i < kPackages; ++i) {
            Ref<SoftwareProperties> p = SoftwareProperties::make();
            p->bundleIdentifier = bundleID(i);
            p->bundleVersion = "1";
            p->MelodexMetadata = OBDictionary{{"itemId", int64_t(1000 + i)}};
            p->packagePath = (packages / ("app" + std::to_string(i) + ".zip")).string();
            p->installType = 1;
            operations.push_back(InstallSoftwareOperation::initWithSoftwareProperties(p.get()));
        }
        // The peer also begins with an empty folder, so it creates files each round and never
        // overwrites old ones.
        fs::remove_all(root / "out");
        fs::create_directories(root / "out");
        state.ResumeTiming();
        timer.ours([&] {
            for (auto& op : operations) op->start();
        });
        timer.peer([&] { vynRunQuietly({"/usr/bin/python3", (root / "peer.py").string(), packages.string(), (root / "out").string()}); });
        state.PauseTiming();
        int installed = 0;
        // Each comparison adds 0 or 1, so the sum is the number of packages the records know;
        // anything but 200 marks the run as failed. The lookup has to happen before the device
        // folder is removed.
        for (int i = 0; i < kPackages; ++i) installed += PSApplicationProxy::applicationProxyForIdentifier(bundleID(i)) != nullptr;
        if (installed != kPackages) state.SkipWithError("not every package was installed");
        // The operations are released before the device folder they installed into is deleted.
        operations.clear();
        fs::remove_all(device);
        state.ResumeTiming();
    }
    timer.report(state, kPackages, 1e3);
    fs::remove_all(root);
}

BENCHMARK(BM_AppInstalls)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
