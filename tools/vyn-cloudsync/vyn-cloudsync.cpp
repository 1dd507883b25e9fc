// vyn-cloudsync set --domain D --key K --data FILE [--dsid N --token-file FILE]
// vyn-cloudsync get --domain D --key K [--out FILE] [--dsid N --token-file FILE]
//
// Sets or gets one key of the store's key-value sync service through the sync engine, at the addresses the
// store's bag names ("kvs-putall", "kvs-getall"), as the device's signed-in store account (or the account
// given: its token is read from a file, never from the command line). Prints a line per key: the key, its
// version and the value's bytes; a failure is one line "domain code: message" with status 1.
#include "app/library/cloudsync/VXCloudSyncController.h"
#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/frameworks/storefw/VILoadURLBagOperation.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/tradewell/VSWyreEntitlements.h"
#include "tools/support/account/ToolAccountStore.h"
#include "tools/support/ToolArguments.h"
#include "tools/support/ToolOutput.h"
#include "tools/support/ToolVerbs.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>

void obRegisterAllLibraries(OBRegistry& r);

namespace {

constexpr std::string_view kTool = "vyn-cloudsync";
// The service keeps at most a mebibyte a value; a larger file is refused before anything is sent.
constexpr size_t kMaximumValueBytes = 1u << 20;

struct Options {
    bool set = false;
    std::string domain, key, dataPath, outPath, tokenPath;
    int64_t dsid = 0;
};

// One key, one exchange: what the tool sends, and what came back.
class OneShot : public OBObject, public VXCloudSyncTransactionProcessing, public VXCloudSyncControllerDelegate {
public:
    static Ref<OneShot> make() { return adopt(new OneShot()); }

    VXCloudSyncVersion versionForGetTransaction_key(VXCloudSyncTransaction*, const std::string&) override { return std::nullopt; }
    std::optional<OBData> dataForSetTransaction_key_version(VXCloudSyncTransaction*, const std::string&, VXCloudSyncVersion* version) override {
        std::lock_guard g(lock);
        *version = serverVersion;
        return data;
    }
    void transaction_mergeData_forKey_version_mismatch_finishedBlock(VXCloudSyncTransaction*, const std::optional<OBData>& value,
                                                                     const std::string& key, const VXCloudSyncVersion& version, bool mismatch,
                                                                     FinishedBlock finished) override {
        {
            std::lock_guard g(lock);
            serverVersion = version;
            answeredKey = key;
            if (value) received = *value;
        }
        // A stale set takes the service's version and goes again: the tool's value is the one wanted.
        finished(mismatch);
    }
    // The engine resolves a failure itself (an expired session is tried again signed in, a bounded number
    // of times); the last failure is the one that ended the exchange, unless it then finished after all.
    bool cloudSyncController_transactionDidFailWithError(VXCloudSyncController*, VXCloudSyncError* e) override {
        std::lock_guard g(lock);
        error = e;
        done = true;
        return false;
    }
    void cloudSyncController_transactionDidFinish(VXCloudSyncController*, VXCloudSyncTransaction*) override {
        std::lock_guard g(lock);
        error = nullptr;
        done = true;
    }

    std::mutex lock;
    std::optional<OBData> data;
    VXCloudSyncVersion serverVersion;
    std::string answeredKey;
    std::optional<OBData> received;
    Ref<VXCloudSyncError> error;
    bool done = false;
};

// The words after the command.
Options parse(ToolArguments& args, bool set) {
    Options o;
    o.set = set;
    while (!args.atEnd()) {
        if (args.take("--domain")) o.domain = args.takeName("--domain");
        else if (args.take("--key")) o.key = args.takeName("--key");
        else if (args.take("--data") && o.set) o.dataPath = args.takeWord("--data");
        else if (args.take("--out") && !o.set) o.outPath = args.takeWord("--out");
        else if (args.take("--dsid")) o.dsid = args.takeInteger("--dsid", 1);
        else if (args.take("--token-file")) o.tokenPath = args.takeWord("--token-file");
        else args.failUnexpected();
    }
    if (o.domain.empty() || o.key.empty()) ToolArguments::fail("--domain and --key are needed");
    if (o.set && o.dataPath.empty()) ToolArguments::fail("set needs --data FILE");
    if ((o.dsid != 0) != !o.tokenPath.empty()) ToolArguments::fail("--dsid and --token-file go together");
    return o;
}

int failWith(const OBError* error) {
    std::fprintf(stderr, "%s %lld: %s\n", error->domain().c_str(), (long long)error->code(), error->localizedDescription().c_str());
    return 1;
}

std::optional<OBData> readBounded(const std::string& path, size_t maximum, Ref<OBError>* error) {
    return OBData::dataWithContentsOfRegularFile(path, maximum, error);
}

// The production bag, loaded here: the engine's addresses are the bag's.
Ref<VIURLBag> loadBag(Ref<OBError>* error) {
    Ref<VILoadURLBagOperation> load = VILoadURLBagOperation::initWithBagContext(VSURLBagContext::contextWithBagType(0).get());
    Ref<VIOperationQueue> queue = VIOperationQueue::make("com.orivane.vyn-cloudsync.bag");
    queue->addOperation(load.get());
    while (!load->isFinished()) OBRunLoop::mainRunLoop()->runInMode(OBDefaultRunLoopMode, 0.05, true);
    if (!load->URLBag() && error) *error = load->error() ? load->error() : OBError::make("VSErrorDomain", 0, "The store's bag could not be loaded.");
    return load->URLBag();
}

// The device's accounts as the store daemon lists them (message 72), loaded before the tool chooses whom
// it speaks for: until the list has come back the store knows no account at all.
bool loadDeviceAccounts(Ref<OBError>* error) {
    Ref<VSAccountStore> store = VSAccountStore::make();
    VSAccountStore::setDefaultStore(store.get());
    struct Answer {
        std::mutex lock;
        bool came = false;
        Ref<OBError> error;
    };
    auto answer = std::make_shared<Answer>();
    store->reloadAccountsWithCompletionBlock([answer](const Ref<OBError>& failure) {
        std::lock_guard g(answer->lock);
        answer->error = failure;
        answer->came = true;
    });
    for (;;) {
        {
            std::lock_guard g(answer->lock);
            if (answer->came) break;
        }
        OBRunLoop::mainRunLoop()->runInMode(OBDefaultRunLoopMode, 0.05, true);
    }
    std::lock_guard g(answer->lock);
    if (!answer->error) return true;
    *error = OBError::make(answer->error->domain(), answer->error->code(),
                           answer->error->localizedDescription() + " (the account list needs the \"" +
                               std::string(kVSMelodexStoreEntitlementAccounts) + "\" entitlement)");
    return false;
}

int runTool(ToolArguments& args, const std::string& command) {
    Options o = parse(args, command == "set");
    Ref<OBError> error;
    Ref<OneShot> shot = OneShot::make();
    if (o.set) {
        shot->data = readBounded(o.dataPath, kMaximumValueBytes, &error);
        if (!shot->data) return failWith(error.get());
    }
    if (o.dsid ? !ToolAccountStore::installFromTokenFile(o.dsid, o.tokenPath, &error) : !loadDeviceAccounts(&error))
        return failWith(error.get());
    Ref<VIURLBag> bag = loadBag(&error);
    if (!bag) return failWith(error.get());

    Ref<VXCloudSyncController> controller = VXCloudSyncController::make();
    controller->setDelegate(shot.get());
    controller->setDefaultDomain(o.domain);
    controller->setDefaultGetURL(bag->urlForKey("kvs-getall"));
    controller->setDefaultSetURL(bag->urlForKey("kvs-putall"));
    // The person running the tool speaks for the signed-in account.
    controller->authenticationController()->resetAcceptedCredentials();
    std::vector<std::string> keys{o.key};
    if (o.set) controller->scheduleSetTransactionWithKeys_processor(keys, shot.get());
    else controller->scheduleGetTransactionWithKeys_processor(keys, shot.get());
    while (true) {
        {
            std::lock_guard g(shot->lock);
            if (shot->done) break;
        }
        OBRunLoop::mainRunLoop()->runInMode(OBDefaultRunLoopMode, 0.05, true);
    }
    // What the engine still has to say of the exchange (a failure's resolution) is let run out first.
    for (int quiet = 0; quiet < 3;) {
        OBRunLoop::mainRunLoop()->runInMode(OBDefaultRunLoopMode, 0.02, true);
        quiet = controller->isIdle() && obDispatchGetMainQueue()->pendingMainBlocks() == 0 ? quiet + 1 : 0;
    }
    // The error holds its transaction, which holds this processor: let go of it before reporting.
    Ref<VXCloudSyncError> failure = std::exchange(shot->error, nullptr);
    if (failure) return failWith(failure.get());
    if (!o.set && !shot->received) {
        std::fprintf(stderr, "%s: no value under %s\n", std::string(kTool).c_str(), o.key.c_str());
        return 1;
    }
    size_t bytes = o.set ? shot->data->length() : shot->received->length();
    if (!o.outPath.empty() && !shot->received->writeToFile_options_error(o.outPath, OBDataWritingAtomic, &error)) return failWith(error.get());
    ToolOutput::line({o.key, shot->serverVersion.value_or(""), std::to_string(bytes)});
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    OBRegistry::shared()
        .def<OneShot, OBObject>("VynCloudSyncOneShot")
        .exposed("cloudSyncController:transactionDidFailWithError:", &OneShot::cloudSyncController_transactionDidFailWithError)
        .exposed("cloudSyncController:transactionDidFinish:", &OneShot::cloudSyncController_transactionDidFinish);
    static const ToolVerbs verbs(std::string(kTool), {
        {"set", "--domain D --key K --data FILE [--dsid N --token-file FILE]", runTool},
        {"get", "--domain D --key K [--out FILE] [--dsid N --token-file FILE]", runTool},
    });
    return ToolArguments::run(kTool, argc, argv, [](ToolArguments& args) { return verbs.dispatch(args); });
}
