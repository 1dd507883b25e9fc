// The device search from outside an app:
//   vyn-searchctl [--name INDEX] list APP          every item of the app's index (default "Library")
//   vyn-searchctl query APP TEXT...                 items of the app whose text holds the phrase
//   vyn-searchctl [--timeout SECONDS] reindex APP [IDENTIFIER...]
//       asks the running app's index delegate to reindex everything (or those items) and waits
//       for its acknowledgement: status 0 when acknowledged, 1 when not within the time (30 s).
// One line per item: identifier, a tab, title.
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/searchindex/PSSearchIndex.h"
#include "platform/system/searchindex/PSSearchIndexStore.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

void obRegisterAllLibraries(OBRegistry& r);

namespace {

int usage() {
    std::fprintf(stderr, "usage: vyn-searchctl [--name INDEX] [--timeout SECONDS] list APP | query APP TEXT... | "
                         "reindex APP [IDENTIFIER...]\n");
    return 2;
}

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

int run(std::vector<std::string> args) {
    std::string name = "Library";
    double timeout = 30;
    while (args.size() >= 2 && (args[0] == "--name" || args[0] == "--timeout")) {
        if (args[0] == "--name") name = args[1];
        else timeout = std::strtod(args[1].c_str(), nullptr);
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.size() < 2 || timeout <= 0) return usage();
    Ref<OBError> error;
    auto store = PSSearchIndexStore::open(PSSearchIndexStore::defaultPath(), &error);
    if (!store) {
        std::fprintf(stderr, "vyn-searchctl: %s\n", error ? error->localizedDescription().c_str() : "no index");
        return 1;
    }
    const std::string& command = args[0];
    const std::string& app = args[1];
    const std::vector<std::string> rest(args.begin() + 2, args.end());
    if (command == "list" && rest.empty()) {
        print(store->items(app, name));
        return 0;
    }
    if (command == "query" && !rest.empty()) {
        std::string text;
        for (const auto& word : rest) text += (text.empty() ? "" : " ") + word;
        print(store->query(app, text));
        return 0;
    }
    if (command == "reindex") return reindex(store.get(), app, rest, timeout);
    return usage();
}

}  // namespace

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    return run(std::vector<std::string>(argv + 1, argv + argc));
}
