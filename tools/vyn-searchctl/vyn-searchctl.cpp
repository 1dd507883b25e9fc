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

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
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

int run(ToolArguments& args) {
    std::string name = "Library";
    double timeout = kDefaultTimeout;
    for (;;) {
        if (args.take("--name")) name = args.takeWord("--name");
        else if (args.take("--timeout")) timeout = args.takeNumber("--timeout", 0, kLongestTimeout);
        else if (args.nextIsOption()) args.failUnexpected();
        else break;
    }
    const std::string command = args.takeWord("a command");
    const std::string app = args.takeWord("APP");
    const std::vector<std::string> rest = args.takeRest();
    if (command == "list" && !rest.empty()) ToolArguments::fail("list takes only APP");
    if (command == "query" && rest.empty()) ToolArguments::fail("query needs TEXT");
    if (command != "list" && command != "query" && command != "reindex") ToolArguments::fail("unknown command '" + command + "'");
    Ref<OBError> error;
    auto store = PSSearchIndexStore::open(PSSearchIndexStore::defaultPath(), &error);
    if (!store) {
        std::fprintf(stderr, "vyn-searchctl: %s\n", error ? error->localizedDescription().c_str() : "no index");
        return 1;
    }
    if (command == "list") {
        print(store->items(app, name));
        return 0;
    }
    if (command == "query") {
        std::string text;
        for (const auto& word : rest) text += (text.empty() ? "" : " ") + word;
        print(store->query(app, text));
        return 0;
    }
    return reindex(store.get(), app, rest, timeout);
}

}  // namespace

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    return ToolArguments::run("vyn-searchctl", argc, argv, run);
}
