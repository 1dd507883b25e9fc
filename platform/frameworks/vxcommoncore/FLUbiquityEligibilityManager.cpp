/*
 * Works out whether the eligible local books fit into the user's free cloud storage.
 * determineCloudEligibility() asks the provider for the records, and answer() sums their sizes on
 * disk, then asks for the quota. Only when the books do not fit does it also ask about the plan.
 * Each step continues in the completion of the one before, so the result reaches the caller
 * through the completion and not as a return value.
 */
#include "FLUbiquityEligibilityManager.h"

#include "platform/core/OBException.h"
#include "platform/core/OBKeyValueCoding.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"

#include <filesystem>
#include <limits>

OB_REGISTERS(FLUbiquityEligibilityManager);

namespace {

namespace fs = std::filesystem;

// A record whose "url" lookup throws gives an empty value, so it is left out of the sum without
// ending the whole calculation.
OBValue urlOfRecord(const OBValue& record) {
    try {
        return obValueForKey(record, "url");
    } catch (const OBException&) {
        return {};
    }
}

std::optional<int64_t> bytesAtPath(const fs::path& path) {
    std::error_code ec;
    // Looks at the entry itself and not at a link's target, so a path that is a link is neither
    // file nor directory here and gives none.
    const auto status = fs::symlink_status(path, ec);
    if (ec) return std::nullopt;
    if (fs::is_regular_file(status)) return static_cast<int64_t>(fs::file_size(path, ec));
    if (!fs::is_directory(status)) return std::nullopt;
    // An empty folder gives 0, which differs from none: it was measured and takes no room.
    int64_t total = 0;
    for (auto it = fs::recursive_directory_iterator(path, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec) && !it->is_symlink(ec)) total += static_cast<int64_t>(it->file_size(ec));
    return total;
}

}  // namespace

Ref<FLUbiquityEligibilityManager>
FLUbiquityEligibilityManager::makeWithQuotaFetcher_eligibldEdoraProvider_ubiquityStatusMonitor(
    Ref<VXUbiquityQuotaFetcher> fetcher, OBObject* provider, Ref<VXUbiquityStatusMonitor> monitor) {
    // A missing fetcher is replaced here because answer() calls through _quotaFetcher without
    // testing it.
    return adopt(new FLUbiquityEligibilityManager(fetcher ? std::move(fetcher) : VXUbiquityQuotaFetcher::make(), provider,
                                                  std::move(monitor)));
}

FLUbiquityEligibilityManager::FLUbiquityEligibilityManager(Ref<VXUbiquityQuotaFetcher> fetcher, OBObject* provider,
                                                           Ref<VXUbiquityStatusMonitor> monitor)
    : _quotaFetcher(std::move(fetcher)), _provider(provider), _monitor(std::move(monitor)) {}

std::optional<int64_t> FLUbiquityEligibilityManager::bytesForRecord(const OBValue& record) {
    const OBValue url = urlOfRecord(record);
    std::string path;
    // The record's url may be a URL object or a plain string; anything else leaves the path empty
    // and gives none.
    if (auto u = url.objectAs<OBURL>()) path = u->path();
    else if (url.isString()) path = url.string();
    if (path.empty()) return std::nullopt;
    return bytesAtPath(path);
}

void FLUbiquityEligibilityManager::determineCloudEligibility(EligibilityCompletion completion) {
    if (!completion) return;
    auto provider = _provider.lock();
    // With the provider gone the sum is 0, but the quota is still asked for, so a quota error is
    // still reported as unavailable.
    if (!provider) return answer({}, completion);
    // The request does not keep the manager alive. If it is gone when the list arrives, the caller
    // still gets an answer, with status unknown.
    Weak<FLUbiquityEligibilityManager> weakSelf(this);
    provider->fetchAllLocalBooksEligibleToBeMadeUbiquitousWithCompletion(
        [weakSelf, completion](const OBArray& records, const Ref<OBError>& error) {
            auto self = weakSelf.lock();
            if (!self) return completion(FLUbiquityEligibilityStatusUnknown, false, 0, 0);
            // Without the list nothing is known to need room.
            self->answer(error ? OBArray{} : records, completion);
        });
}

void FLUbiquityEligibilityManager::answer(const OBArray& records, const EligibilityCompletion& completion) {
    int64_t needed = 0;
    for (const auto& record : records)
        if (auto bytes = bytesForRecord(record))
            needed = *bytes > std::numeric_limits<int64_t>::max() - needed ? std::numeric_limits<int64_t>::max()
                                                                           : needed + *bytes;
    Ref<VXUbiquityQuotaFetcher> fetcher = _quotaFetcher;
    // The fetcher is captured so that it outlives the manager and can still make the second
    // request.
    fetcher->fetchUserQuotaWithCompletion([fetcher, needed, completion](int64_t free, const Ref<OBError>& error) {
        if (error) return completion(FLUbiquityEligibilityStatusUnavailable, false, needed, 0);
        // An exact fit counts as eligible.
        if (needed <= free) return completion(FLUbiquityEligibilityStatusEligible, false, needed, 0);
        fetcher->fetchIsOnLargestPlanWithCompletion([=](bool largest, const Ref<OBError>& planError) {
            // A plan error makes the whole answer unavailable with 0 bytes short, although the
            // shortfall is already known here.
            if (planError) return completion(FLUbiquityEligibilityStatusUnavailable, false, needed, 0);
            // With 700 bytes needed and 500 free, this reports 200 short.
            completion(FLUbiquityEligibilityStatusNotEligible, largest, needed, needed - free);
        });
    });
}

void FLUbiquityEligibilityManager::obRegister(OBRegistry& r) {
    // Only the eligibility question is exposed by name; the maker and bytesForRecord() are left to
    // C++ callers.
    r.def<FLUbiquityEligibilityManager, OBObject>("FLUbiquityEligibilityManager")
        .exposed("determineCloudEligibility:", &FLUbiquityEligibilityManager::determineCloudEligibility);
    // The provider's protocol is registered beside the class that uses it, each selector with its
    // signature, so a change to the C++ interface has to be repeated here.
    r.protocol("FLUbiquityEligibldEdoraProviding")
        .required<bool(const OBValue&)>("isEligibleLocalBookToBeMadeUbiquitous:")
        .required<void(FLUbiquityEligibldEdoraProviding::EligibleCompletion)>(
            "fetchAllLocalBooksEligibleToBeMadeUbiquitousWithCompletion:")
        .required<void(const std::string&, FLUbiquityEligibldEdoraProviding::RecordCompletion)>("fetchLocalAssetWithID:completion:")
        .required<void(const OBArray&, FLUbiquityEligibldEdoraProviding::SuccessCompletion)>(
            "deletePlistEntriesForLocalBooks:completion:")
        .required<void(const OBArray&, FLUbiquityEligibldEdoraProviding::SuccessCompletion)>("makdEdoraLocal:completion:");
}
