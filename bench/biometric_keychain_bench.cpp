// The fingerprint-gated key beside a Debian tool, in one run: 1,000 signatures asked of the daemon's
// message 188 (each after a scripted fingerprint match, over a real connection) and 1,000 runs of
// `openssl dgst -sign` with a P-256 key of the same curve. The ratio is printed when the run ends.
#include "bench/VynQuietCommand.h"
#include "bench/VynRatioReport.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/frameworks/tradewell/VSEntitlementRegistry.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "platform/system/PSDeviceProperties.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/keychain/PSBiometricSensor.h"
#include "vendord/accounts/biometric/DaemonBiometricKeychain.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int kSignatures = 1000;
constexpr int64_t kDSID = 4711;

// The folder's name is the same in each run, so whatever an earlier run left there is removed
// before an empty one is made.
std::string freshFolder(const char* name) {
    auto dir = std::filesystem::temp_directory_path() / ("vyn-biokeychain-bench-" + std::string(name));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

void BM_Message188Sign1k(benchmark::State& state) {
    // These two names must match the ones given to vynTimed here and in the openssl benchmark,
    // since the results are paired by name.
    VynRatioReport::shared().compare("188 sign", "openssl dgst -sign");
    std::string root = freshFolder("root");
    OBDeviceRoot::setPath(root);
    PSNotifyCenter::setUsesInProcessHub(true);
    PSDeviceProperties::setValue_forKey(OBValue(2), "PrintkeyGeneration");
    PSBiometricSensor::enroll();
    Ref<VSWyreServer> server = VSWyreServer::makeWithServiceName("com.orivane.vendord.biokeychain-bench");
    // The handlers are attached before the server starts, so no request can arrive while there is
    // nobody to answer it.
    DaemonBiometricKeychain::observeWyreServer(server.get());
    if (!server->start(nullptr)) std::abort();
    // This process is both daemon and client. The entitlement is therefore registered for the
    // bench's own executable, found through /proc/self/exe.
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    VSEntitlementRegistry::shared()->registerExecutable(self, "com.example.bench", "1.0", {{"com.orivane.vendord.biometrics", true}},
                                                        nullptr);
    Ref<VSWyreChannel> channel = VSWyreChannel::connectToService("com.orivane.vendord.biokeychain-bench", nullptr);
    channel->resume();
    auto sign = [&](int i) {
        // One match is scripted per signature, and before the request goes out, because the
        // request is what asks for the fingerprint.
        PSBiometricSensor::scriptNextOutcome(PSBiometricSensor::Outcome::Match);
        // Field "0" carries the message number and "3" the account; the bytes to sign are added
        // under "1". In the reply, "0" holds the signature, and an empty one ends the run.
        Ref<VSWyreMessage> request = VSWyreMessage::make(OBValue(OBDictionary{{"0", 188}, {"3", kDSID}}));
        VSWyreDictionarySetObject(request.get(), "1", OBValue(OBData::fromString("purchase " + std::to_string(i))));
        // The call waits for its reply, so the signatures run strictly one after another and each
        // timing covers the whole round trip.
        Ref<VSWyreMessage> reply = channel->sendMessageWithReplySync(request.get(), nullptr);
        if (!reply || VSWyreCreateCFObjectFromWyreObject(reply->dictionary()["0"]).data().length() == 0) std::abort();
    };
    // The key is made by a request for its public key, not timed.
    if (!DaemonBiometricKeychain::sharedInstance()->publicKeyDataForAccountIdentifier_error(kDSID, nullptr)) std::abort();
    vynTimed(state, "188 sign", [&] {
        for (int i = 0; i < kSignatures; ++i) sign(i);
    });
    channel->cancel();
    server->stop();
    PSNotifyCenter::setUsesInProcessHub(false);
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_Message188Sign1k)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_OpensslDgstSign1k(benchmark::State& state) {
    std::string dir = freshFolder("openssl");
    // The key is made once, outside the timed part. With -noout the curve parameters are left out
    // of the file, which then holds only the private key.
    if (!vynRunQuietly({"openssl", "ecparam", "-name", "prime256v1", "-genkey", "-noout", "-out", dir + "/key.pem"})) std::abort();
    std::ofstream(dir + "/data") << "purchase";
    vynTimed(state, "openssl dgst -sign", [&] {
        // Every signature is a process of its own, so starting openssl, reading the key and
        // writing the result are all in the time. The same output file is overwritten each time.
        for (int i = 0; i < kSignatures; ++i)
            if (!vynRunQuietly({"openssl", "dgst", "-sha256", "-sign", dir + "/key.pem", "-out", dir + "/sig", dir + "/data"}))
                std::abort();
    });
    std::filesystem::remove_all(dir);
}
// A single iteration is enough, as it already holds 1,000 signatures.
BENCHMARK(BM_OpensslDgstSign1k)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
