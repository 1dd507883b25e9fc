// The device search from outside an app:
//   vyn-searchctl [--name INDEX] list APP          every item of the app's index (default "Library")
//   vyn-searchctl query APP TEXT...                 items of the app whose text holds the phrase
//   vyn-searchctl [--timeout SECONDS] reindex APP [IDENTIFIER...]
//       asks the running app's index delegate to reindex everything (or those items) and waits
//       for its acknowledgement: status 0 when acknowledged, 1 when not within the time (30 s;
//       0 to 86400). A word that is wrong exits 2 with one line.
// One line per item: identifier, a tab, title.
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/searchindex/PSSearchIndex.h"
#include "platform/system/searchindex/PSSearchIndexStore.h"
#include "tools/support/ToolArguments.h"
#include "tools/support/ToolVerbs.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

void obRegisterAllLibraries(OBRegistry& r);

namespace {

// Seconds a reindex waits for its acknowledgement: by default, and at most (the tools' bound).
constexpr double kDefaultTimeout = 30, kLongestTimeout = 86400;

void print(const std::vector<Ref<PSSearchableItem>>& items) {
    for (const auto& item : items)
        std::printf("%s\t%s\n", item->uniqueIdentifier().c_str(), item->attributeSet()->title().c_str());
}

int reindex(PSSearchIndexStore* store, const std::string& app, const std::vector<std::string>& ids, double timeout) {
    std::mutex m;
    std::condition_variable cv;
    int token = -1;
    // Listen before asking, so the acknowledgement cannot pass unheard.
    PSNotifyCenter::shared()->registerDispatch(PSSearchIndexReindexAcknowledgedNotificationName(app), &token,
                                               obDispatchGetGlobalQueue(), [&](int) {
                                                   std::lock_guard guard(m);
                                                   cv.notify_all();
                                               });
    const int64_t request = store->addReindexRequest(app, ids.empty() ? std::nullopt : std::optional(ids));
    if (request == 0) return 1;
    PSNotifyCenter::shared()->post(PSSearchIndexReindexNotificationName(app));
    // The file says whether it was acknowledged; the hub's word only saves waiting for the next look.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    bool acknowledged = store->isReindexRequestAcknowledged(request);
    std::unique_lock lock(m);
    while (!acknowledged && std::chrono::steady_clock::now() < deadline) {
        cv.wait_for(lock, std::chrono::milliseconds(250));
        acknowledged = store->isReindexRequestAcknowledged(request);
    }
    PSNotifyCenter::shared()->cancel(token);
    if (!acknowledged) std::fprintf(stderr, "vyn-searchctl: %s did not acknowledge the request\n", app.c_str());
    return acknowledged ? 0 : 1;
}

struct Options {
    std::string name = "Library";
    double timeout = kDefaultTimeout;
};

Ref<PSSearchIndexStore> openStore() {
    Ref<OBError> error;
    auto store = PSSearchIndexStore::open(PSSearchIndexStore::defaultPath(), &error);
    if (!store) throw std::runtime_error(error ? error->localizedDescription() : "no index");
    return store;
}

ToolVerbs verbs(const Options& o) {
    return ToolVerbs("vyn-searchctl", {
        {"list", "APP", [&o](ToolArguments& args) {
             std::string app = args.takeWord("APP");
             if (!args.atEnd()) ToolArguments::fail("list takes only APP");
             print(openStore()->items(app, o.name));
             return 0;
         }},
        {"query", "APP TEXT...", [](ToolArguments& args) {
             std::string app = args.takeWord("APP");
             std::string text;
             for (const auto& word : args.takeRest()) text += (text.empty() ? "" : " ") + word;
             if (text.empty()) ToolArguments::fail("query needs TEXT");
             print(openStore()->query(app, text));
             return 0;
         }},
        {"reindex", "APP [IDENTIFIER...]", [&o](ToolArguments& args) {
             std::string app = args.takeWord("APP");
             std::vector<std::string> ids = args.takeRest();
             return reindex(openStore().get(), app, ids, o.timeout);
         }},
    }, "[--name INDEX] [--timeout SECONDS]");
}

int run(ToolArguments& args) {
    Options o;
    for (;;) {
        if (args.take("--name")) o.name = args.takeWord("--name");
        else if (args.take("--timeout")) o.timeout = args.takeNumber("--timeout", 0, kLongestTimeout);
        else if (args.nextIsOption()) args.failUnexpected();
        else break;
    }
    return verbs(o).dispatch(args);
}

}  // namespace

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    return ToolArguments::run("vyn-searchctl", argc, argv, run);
}
