#pragma once
// The script store's metrics: events posted one at a time, each as one JSON
// object, to the store bag's "metrics-url" (a web address only), stamped with
// the client context's client identifier and the application identifier. The
// client context makes one (getDefaultMetricsControllerWithCompletionBlock:);
// Shopface reports its events through it. Main thread only.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/storefw/VIStoreURLOperationDelegate.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class OBRegistry;
class VIStoreURLOperation;
class VKUIClientContext;

inline constexpr std::string_view kVKUIMetricsURLKey = "metrics-url";

class VKUIMetricsController : public OBObject, public VIStoreURLOperationDelegate {
public:
    using Completion = std::function<void(bool posted)>;
    // An event's encoded size past which it is refused.
    static constexpr size_t kMaximumEventBytes = 64 * 1024;

    static Ref<VKUIMetricsController> initWithClientContext(VKUIClientContext* context);

    const std::string& applicationIdentifier() const noexcept { return _applicationIdentifier; }
    void setApplicationIdentifier(std::string identifier) { _applicationIdentifier = std::move(identifier); }
    // False, nothing posted, without a context or for an event past the size limit; otherwise the completion
    // (when given) hears once whether the store took it.
    bool recordEvent_completion(OBDictionary event, Completion completion = nullptr);
    size_t pendingCount() const noexcept { return _pending.size(); }

    void operation_finishedWithOutput(VIStoreURLOperation* operation, const OBValue& output) override;
    void operation_failedWithError(VIStoreURLOperation* operation, OBError* error) override;

    static void obRegister(OBRegistry&);

private:
    VKUIMetricsController() = default;
    void post(const OBData& body, const OBValue& address, Completion completion);
    void finish(VIStoreURLOperation* operation, bool posted);

    Weak<VKUIClientContext> _context;
    std::string _applicationIdentifier;
    struct Pending {
        Ref<VIStoreURLOperation> operation;
        Completion completion;
    };
    std::vector<Pending> _pending;
};
