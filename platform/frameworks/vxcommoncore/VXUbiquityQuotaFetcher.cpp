/*
 * Answers quota and plan questions by asking the device on a global queue and passing the result
 * to the caller's completion. Both fetches report a signed-out device with the same error. The
 * completion runs on that queue, so callers must guard whatever state it shares with other
 * threads.
 */
#include "VXUbiquityQuotaFetcher.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/system/skyvault/PSSkyvaultDevice.h"

OB_REGISTERS(VXUbiquityQuotaFetcher);

namespace {
Ref<OBError> notSignedIn() {
    return OBError::make(std::string(VXUbiquityQuotaFetcherErrorDomain), VXUbiquityQuotaFetcherErrorNotSignedIn,
                         "no cloud account is signed in");
}
}  // namespace

Ref<VXUbiquityQuotaFetcher> VXUbiquityQuotaFetcher::make(Ref<PSSkyvaultDevice> device) {
    return adopt(new VXUbiquityQuotaFetcher(device ? std::move(device) : PSSkyvaultDevice::defaultDevice()));
}

VXUbiquityQuotaFetcher::VXUbiquityQuotaFetcher(Ref<PSSkyvaultDevice> device) : _device(std::move(device)) {}

void VXUbiquityQuotaFetcher::fetchUserQuotaWithCompletion(QuotaCompletion completion) {
    if (!completion) return;
    // The block holds the device and not the fetcher, so the answer still comes if the fetcher is
    // released first.
    Ref<PSSkyvaultDevice> device = _device;
    obDispatchAsync(obDispatchGetGlobalQueue(), [device, completion = std::move(completion)] {
        auto free = device->freeBytes();
        // The test is on whether there is a value, not on the number: an account with 0 bytes free
        // answers 0 without an error, a missing value answers 0 with one.
        free ? completion(*free, nullptr) : completion(0, notSignedIn());
    });
}

void VXUbiquityQuotaFetcher::fetchIsOnLargestPlanWithCompletion(PlanCompletion completion) {
    if (!completion) return;
    Ref<PSSkyvaultDevice> device = _device;
    obDispatchAsync(obDispatchGetGlobalQueue(), [device, completion = std::move(completion)] {
        // The plan is a plain bool that cannot say "no account", so the account is checked first.
        device->account() ? completion(device->isOnLargestPlan(), nullptr) : completion(false, notSignedIn());
    });
}

void VXUbiquityQuotaFetcher::obRegister(OBRegistry& r) {
    r.def<VXUbiquityQuotaFetcher, OBObject>("VXUbiquityQuotaFetcher")
        .exposed("fetchUserQuotaWithCompletion:", &VXUbiquityQuotaFetcher::fetchUserQuotaWithCompletion);
}
