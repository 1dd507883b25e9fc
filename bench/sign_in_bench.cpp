// 1,000 sign-ins with an initial password, each the whole authenticate operation (its attempt, the
// request to the bag's "authenticateAccount", the reply's token checked, cookies kept, the account
// put into the account store and its token into the keychain) against a loopback store. Beside it,
// in the same run: `curl` posting the same 1,000 bodies (the ones the store recorded) to the same
// route, one request per process. The ratio is what signing in costs over the bare requests.
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/storefw/VIURLBagCache.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/net/testing/OBTestHTTPServer.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "bench/VynPeerTimer.h"
#include "bench/VynQuietCommand.h"
#include "vendord/accounts/DaemonAccountStore.h"
#include "vendord/accounts/authenticate/AuthenticateOperation.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <mutex>

namespace {

constexpr int kSignIns = 1000;

std::string plist(const OBValue& value) {
    return OBPropertyListSerialization::dataWithPropertyList_format_options_error(value, OBPropertyListXMLFormat_v1_0, 0, nullptr)->toString();
}

// `curl` posting the file, failing on an error status; whether it succeeded.
bool curlPost(const std::string& file, const std::string& url) {
    return vynRunQuietly({"curl", "-sf", "-o", "/dev/null", "-H", "Content-Type: application/x-orivane-plist", "--data-binary",
                          "@" + file, url});
}

void BM_ThousandSignInsWithAnInitialPassword(benchmark::State& state) {
    OBTemporaryDeviceRoot root;  // removed at the end, with the bodies
    PSNotifyCenter::setUsesInProcessHub(true);
    VSSetIsDaemon(true);
    OBTestHTTPServer server;
    std::mutex lock;
    std::vector<std::string> bodies;
    const std::string token = OBData::fromString("token-42").base64EncodedString();
    server.handle("/bag", OBTestHTTPResponse::text(plist(OBValue(OBDictionary{{"authenticateAccount", OBValue(server.URLString("/authenticate"))}}))));
    server.handle("/authenticate", [&](const OBTestHTTPRequest& request) {
        {
            std::lock_guard guard(lock);
            bodies.push_back(request.body);
        }
        return OBTestHTTPResponse::text(plist(OBValue(OBDictionary{
            {"dsPersonId", OBValue(int64_t(42))},
            {"token", OBValue(token)},
            {"accountInfo", OBValue(OBDictionary{{"orivaneId", OBValue("reader@example.org")}, {"dsPersonId", OBValue(int64_t(42))}})}})));
    });
    OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain))->setObject(OBValue(server.URLString("/bag")), "URLBagURL");
    VIURLBagCache::sharedCache()->invalidateAllURLBags();
    Ref<DaemonAccountStore> store = DaemonAccountStore::make();
    VSAccountStore::setDefaultStore(store.get());

    auto context = VSAuthenticationContext::make();
    context->setAccountName("reader@example.org");
    context->setInitialPassword("fixture-password");
    context->setShouldSuppressDialogs(true);
    context->setPromptStyle(2);  // signs in even when the account already is
    VynPeerTimer timer(VynPeerTimer::Clock::Wall);
    bool signedIn = true, replayed = true;
    for (auto _ : state) {
        {
            std::lock_guard guard(lock);
            bodies.clear();
        }
        timer.ours([&] {
            for (int n = 0; n < kSignIns; ++n) {
                Ref<AuthenticateOperation> operation = AuthenticateOperation::initWithAuthenticationContext(context.get());
                operation->start();
                signedIn = signedIn && operation->success();
            }
        });
        std::vector<std::string> files;
        {
            std::lock_guard guard(lock);
            for (const std::string& body : bodies) {
                files.push_back(root.path() + "/body-" + std::to_string(files.size()) + ".plist");
                std::ofstream(files.back(), std::ios::binary) << body;
            }
        }
        timer.peer([&] {
            for (const std::string& file : files) replayed = curlPost(file, server.URLString("/authenticate")) && replayed;
        });
        signedIn = signedIn && files.size() == size_t(kSignIns);
    }
    VSAccountStore::setDefaultStore(nullptr);
    VSSetIsDaemon(false);
    PSNotifyCenter::setUsesInProcessHub(false);
    if (!signedIn) return state.SkipWithError("a sign-in failed or did not reach the store");
    if (!replayed) return state.SkipWithError("curl's post failed");
    timer.report(state, kSignIns, 1e3);
}
BENCHMARK(BM_ThousandSignInsWithAnInitialPassword)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
