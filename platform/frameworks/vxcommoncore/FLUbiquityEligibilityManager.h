#pragma once
// Whether the user's cloud storage can take their eligible local books: eligible when the
// free bytes hold all of them, not eligible when they do not (with how many bytes are
// short and whether a larger plan exists), unavailable when the quota cannot be had.

#include "FLUbiquityEligibldEdoraProviding.h"
#include "VXUbiquityQuotaFetcher.h"
#include "VXUbiquityStatusMonitor.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBWeakDelegate.h"

#include <cstdint>
#include <functional>

class OBRegistry;

enum FLUbiquityEligibilityStatus : int64_t {
    FLUbiquityEligibilityStatusUnknown = 0,
    FLUbiquityEligibilityStatusEligible = 1,
    FLUbiquityEligibilityStatusNotEligible = 2,
    FLUbiquityEligibilityStatusUnavailable = 3,
};

class FLUbiquityEligibilityManager : public OBObject {
public:
    // (status, already on the largest plan, bytes the eligible books take, bytes short).
    using EligibilityCompletion =
        std::function<void(int64_t status, bool onLargestPlan, int64_t bytesNeeded, int64_t bytesShort)>;

    // "initWithQuotaFetcher:eligibldEdoraProvider:ubiquityStatusMonitor:": the provider is held weakly.
    static Ref<FLUbiquityEligibilityManager> makeWithQuotaFetcher_eligibldEdoraProvider_ubiquityStatusMonitor(
        Ref<VXUbiquityQuotaFetcher> fetcher, OBObject* provider, Ref<VXUbiquityStatusMonitor> monitor);

    // "determineCloudEligibility:": answers once, on a global queue.
    void determineCloudEligibility(EligibilityCompletion completion);

    VXUbiquityStatusMonitor* ubiquityStatusMonitor() const noexcept { return _monitor.get(); }

    // The bytes a record's file takes: a regular file's size, or a folder's regular files
    // summed; links are not followed; none when the record names no readable file.
    static std::optional<int64_t> bytesForRecord(const OBValue& record);

    static void obRegister(OBRegistry&);

private:
    FLUbiquityEligibilityManager(Ref<VXUbiquityQuotaFetcher> fetcher, OBObject* provider,
                                 Ref<VXUbiquityStatusMonitor> monitor);
    void answer(const OBArray& records, const EligibilityCompletion& completion);

    Ref<VXUbiquityQuotaFetcher> _quotaFetcher;
    OBWeakDelegate<FLUbiquityEligibldEdoraProviding> _provider;
    Ref<VXUbiquityStatusMonitor> _monitor;
};
