/*
 * Runs the purchases command: it reads the words, sets the store account, refreshes the history if
 * asked, and prints what the local purchase store holds. The account, its token and the services
 * host are put in place before the refresh, which goes through shared objects. A failed refresh
 * skips the listing but still reaches the end, where the shared host is cleared.
 */
#include "tools/folians-library/FoliansLibraryPurchases.h"

#include "app/library/Purchases/FLPurchaseVLAPServer.h"
#include "app/library/Purchases/Storage/FLTolanoServerItem.h"
#include "app/library/Purchases/Storage/FLTolanoServerSource.h"
#include "app/library/Purchases/TolanoVLAPClient.h"
#include "app/library/cloudsync/VXCloudSyncTestAccounts.h"
#include "app/library/services/FLLibraryServicesHost.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/storefw/VILoadURLBagOperation.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/vxcommoncore/BCUserAccount.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBSortDescriptor.h"

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <memory>

namespace {

constexpr const char* kUsage = "usage: folians-library [--root DIR] purchases [--refresh] [--account DSID]";
// The reason of a purchases source that starts to fetch.
constexpr int32_t kPurchasesSourceReason = 6;

// A tool asks no one: it may update, it never prompts for a sign-in, and an alert is a line.
class ToolHost : public FLLibraryServicesHost {
public:
    void presentAlertController_animated(UXAlertController*, bool) override {
        std::cerr << "folians-library: the purchase-history service asks for a newer client\n";
    }
    // Declines at once through the completion, so an update that asks for a sign-in gets its
    // answer and can end instead of waiting.
    void requestAuthenticationPolitely_completion(bool, std::function<void(bool)> completion) override { completion(false); }
};

// The bag loaded here, as the store framework loads it where there is no store daemon to ask.
void loadBagHere(bool, const FLPurchaseVLAPServer::ValueCompletion& completion) {
    Ref<VILoadURLBagOperation> load = VILoadURLBagOperation::initWithBagContext(VSURLBagContext::contextWithBagType(0).get());
    // The bag is read right after start returns, so this relies on the operation doing its work
    // within start. Without a bag the completion still runs, with an empty value.
    load->start();
    Ref<VIURLBag> bag = load->URLBag();
    completion(bag ? bag->valueForKey(FLPurchaseVLAPBagKey) : OBValue());
}

int fail(const std::string& message) {
    std::cerr << "folians-library 1: " << message << "\n";
    return 1;
}

bool refresh() {
    FLPurchaseVLAPServer* server = FLPurchaseVLAPServer::sharedVLAPServer();
    if (!server) return false;
    server->setBagLoader(loadBagHere);
    // -1 means no answer yet, 0 a failed update and 1 a good one. The state is shared with the
    // completion, which may run after the wait has given up and this function has returned.
    auto state = std::make_shared<std::atomic<int>>(-1);
    TolanoVLAPClient::sharedClient()->updatePolitely_reason_completion(true, kPurchasesSourceReason, [state](bool ok) { *state = ok; });
    OBTestPump::runUntil([&] { return *state != -1; }, 300);
    // A wait that runs out leaves -1, which counts as a failure just as 0 does.
    return *state == 1;
}

std::string lineFor(FLTolanoServerItem* item) {
    OBValue row(OBDictionary{{"storeID", OBValue(item->storeID())}, {"title", OBValue(item->title())}, {"hidden", OBValue(item->isHidden())}});
    // Sorted keys fix the order within a line, as in {"hidden":false,"storeID":12,"title":"A"}.
    auto data = OBJSONSerialization::dataWithJSONObject_options_error(row, OBJSONWritingSortedKeys, nullptr);
    return data ? data->toString() : std::string();
}

}  // namespace

int runPurchases(const std::vector<std::string>& arguments) {
    bool wantsRefresh = false;
    std::optional<uint64_t> account;
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--refresh") {
            wantsRefresh = true;
        } else if (arguments[i] == "--account" && i + 1 < arguments.size()) {
            char* end = nullptr;
            // The increment consumes the number, so the loop does not meet it again as an unknown
            // word. "12x" stops at the x and is refused, and an empty word reads as 0, which is
            // refused too. An --account that is the last word has no number and falls to the
            // unknown-word branch.
            account = std::strtoull(arguments[++i].c_str(), &end, 10);
            if (!end || *end || *account == 0) {
                std::cerr << "--account takes a store account number (" << kUsage << ")\n";
                return 2;
            }
        } else {
            std::cerr << "unknown word " << arguments[i] << " (" << kUsage << ")\n";
            return 2;
        }
    }
    BCUserAccount::setStoreAccountID_storeFrontIdentifier(account, std::nullopt);
    const char* token = std::getenv("FOLIANS_STORE_TOKEN");
    VXCloudSyncTestAccounts accounts(account ? int64_t(*account) : 0, token ? token : "");
    ToolHost host;
    // The host is a local object, so the shared pointer must be cleared before this function ends;
    // from here on, failures set the status instead of returning.
    FLLibraryServicesHost::setSharedHost(&host);
    int status = 0;
    // The account is tested first, so a refresh without one never reaches the store.
    if (wantsRefresh && !account) status = fail("a refresh needs --account");
    else if (wantsRefresh && !refresh()) status = fail("the purchase history could not be updated (signed in, network, service?)");
    if (status == 0) {
        FLTolanoServerSource* source = FLTolanoServerSource::sharedSource();
        Ref<OBManagedObjectContext> context = source->newManagedObjectContext();
        Ref<OBFetchRequest> request = source->allItemsFetchRequest();
        // Sorting by store identifier keeps the order of the printed lines the same from run to
        // run.
        request->setSortDescriptors({OBSortDescriptor::sortDescriptorWithKey_ascending("storeID", true)});
        Ref<OBError> error;
        OBValue items = context->executeFetchRequest_error(request.get(), &error);
        if (error) status = fail(error->domain() + " " + std::to_string(error->code()) + ": " + error->description());
        for (const OBValue& each : items.array())
            if (auto item = each.objectAs<FLTolanoServerItem>()) std::cout << lineFor(item.get()) << "\n";
    }
    FLLibraryServicesHost::setSharedHost(nullptr);
    return status;
}
