#pragma once
// Asks the signed-in cloud account for its free bytes and plan. Answers come
// asynchronously on a global queue; a signed-out device answers an error.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/system/skyvault/PSSkyvaultDevice.h"

#include <cstdint>
#include <functional>
#include <string_view>

class OBRegistry;

inline constexpr std::string_view VXUbiquityQuotaFetcherErrorDomain = "VXUbiquityQuotaFetcherErrorDomain";
// No account is signed in, so there is no quota to ask.
inline constexpr int64_t VXUbiquityQuotaFetcherErrorNotSignedIn = 1;

class VXUbiquityQuotaFetcher : public OBObject {
public:
    using QuotaCompletion = std::function<void(int64_t freeBytes, const Ref<OBError>& error)>;
    using PlanCompletion = std::function<void(bool onLargestPlan, const Ref<OBError>& error)>;
    // On the device of the current root, or the one given.
    static Ref<VXUbiquityQuotaFetcher> make(Ref<PSSkyvaultDevice> device = nullptr);

    // "fetchUserQuotaWithCompletion:"
    void fetchUserQuotaWithCompletion(QuotaCompletion completion);
    // Whether the account's plan is the largest one there is.
    void fetchIsOnLargestPlanWithCompletion(PlanCompletion completion);

    static void obRegister(OBRegistry&);

private:
    explicit VXUbiquityQuotaFetcher(Ref<PSSkyvaultDevice> device);
    Ref<PSSkyvaultDevice> _device;
};
