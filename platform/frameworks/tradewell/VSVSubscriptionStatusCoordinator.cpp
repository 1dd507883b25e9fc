#include "platform/frameworks/tradewell/VSVSubscriptionStatusCoordinator.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"

#include <deque>
#include <mutex>

OB_REGISTERS(VSVSubscriptionStatusCoordinator);

namespace {

struct Recorded {
    std::mutex lock;
    std::deque<VSVSubscriptionStatusCoordinator::Update> updates;
};

// Made once and never freed: updates may come from threads still running at exit.
Recorded& recorded() {
    static Recorded* shared = new Recorded();
    return *shared;
}

}  // namespace

void VSVSubscriptionStatusCoordinator::updateWithResponseDictionary_accountIdentifier(OBDictionary response,
                                                                                      OBValue accountIdentifier) {
    static const OBSel sel = obSel("updateWithResponseDictionary:accountIdentifier:");
    obSend<void>(obClassOf<VSVSubscriptionStatusCoordinator>(), sel, std::move(response), std::move(accountIdentifier));
}

void VSVSubscriptionStatusCoordinator::impl_updateWithResponseDictionary_accountIdentifier(OBDictionary response,
                                                                                           OBValue accountIdentifier) {
    VSDebugLog(3, "VSVSubscriptionStatusCoordinator: Recording status update for account: %@", accountIdentifier.description());
    Recorded& r = recorded();
    std::lock_guard guard(r.lock);
    r.updates.push_back({std::move(response), std::move(accountIdentifier)});
    if (r.updates.size() > kRecordedUpdateLimit) r.updates.pop_front();
}

std::vector<VSVSubscriptionStatusCoordinator::Update> VSVSubscriptionStatusCoordinator::recordedUpdates() {
    Recorded& r = recorded();
    std::lock_guard guard(r.lock);
    return {r.updates.begin(), r.updates.end()};
}

void VSVSubscriptionStatusCoordinator::removeAllRecordedUpdates() {
    Recorded& r = recorded();
    std::lock_guard guard(r.lock);
    r.updates.clear();
}

void VSVSubscriptionStatusCoordinator::obRegister(OBRegistry& r) {
    r.def<VSVSubscriptionStatusCoordinator, OBObject>("VSVSubscriptionStatusCoordinator")
        .classDispatched("updateWithResponseDictionary:accountIdentifier:",
                         &VSVSubscriptionStatusCoordinator::impl_updateWithResponseDictionary_accountIdentifier);
}
