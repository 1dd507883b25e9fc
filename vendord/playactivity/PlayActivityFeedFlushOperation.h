#pragma once
// One flush of the store feed's pending play events: acquired under one
// session, grouped by store account, sent one gzip'd binary property list per
// account to the bag's "play-activity-feed-request-post-url", and completed
// per account (0 delivered, 1 kept for a later flush); delivered events are
// then removed from the store.

#include "platform/core/OBError.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/storefw/VIOperation.h"
#include "platform/frameworks/tradewell/VSVPlayActivityController.h"

#include <string_view>

class OBRegistry;
class VIURLBag;
class VSVPlayActivityFeedSerialization;

inline constexpr std::string_view PlayActivityFeedFlushOperationErrorDomain = "PlayActivityFeedFlushOperationErrorDomain";
inline constexpr int64_t PlayActivityFeedFlushOperationErrorCancelled = -10001;
inline constexpr int64_t PlayActivityFeedFlushOperationErrorNoFeedURL = -10002;
inline constexpr int64_t PlayActivityFeedFlushOperationErrorBagLoad = -10006;
inline constexpr std::string_view PlayActivityFeedURLBagKey = "play-activity-feed-request-post-url";
// The bag's text appended to an account's store front in the feed's entries.
inline constexpr std::string_view PlayActivityStoreFrontSuffixBagKey = "storefront-header-suffix";

class PlayActivityFeedFlushOperation : public VIOperation {
public:
    static Ref<PlayActivityFeedFlushOperation> initWithPlayActivityController(VSVPlayActivityController* controller);

    VSVPlayActivityController* playActivityController() const noexcept { return _playActivityController.get(); }
    Ref<OBError> responseError() const;

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    using Events = VSVPlayActivityController::Events;
    PlayActivityFeedFlushOperation() = default;
    void _finishOperationWithError(Ref<OBError> error);
    // 0 when the account's events were delivered (or had nothing to send), else 1.
    int64_t sendEvents(uint64_t account, const Events& events, const std::string& url, VSVPlayActivityFeedSerialization* serialization,
                       bool logBody);
    void completeBatch(const Events& events, uint64_t token, int64_t result, bool last);

    Ref<OBDispatchQueue> _accessQueue;
    Ref<VSVPlayActivityController> _playActivityController;
    Ref<OBError> _responseError;
    bool _anyDelivered = false;
};
