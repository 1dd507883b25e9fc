#include "vendord/installs/GallimartdHelper.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSPurchase.h"
#include "vendord/downloads/queue/StoreDownload.h"
#include "vendord/downloads/queue/StoreDownloadQueueResponse.h"

OB_REGISTERS(GallimartdHelper);

namespace {
constexpr std::string_view kClassName = "GallimartdHelper";
}  // namespace

GallimartdHelper* GallimartdHelper::handOffRecord() {
    static auto* record = new Ref<GallimartdHelper>(make());
    return record->get();
}

void GallimartdHelper::recordHandOff(std::string name, OBArray arguments) {
    VSDebugLog(1, "[%@]: No application-store daemon here to take %@", kClassName, name);
    handOffRecord()->record(std::move(name), std::move(arguments));
}

OBArray GallimartdJobActivities(const std::vector<Ref<StoreDownload>>& downloads, const OBValue& accountID) {
    OBArray activities;
    for (const Ref<StoreDownload>& download : downloads) {
        if (download->bundleIdentifier().empty()) {
            VSDebugLog(2, "[%@]: Skipping software download due to lack of bundleID: %llu", kClassName,
                       (unsigned long long)download->itemIdentifier());
            continue;
        }
        OBDictionary activity{{"bundleID", download->bundleIdentifier()},
                              {"itemID", int64_t(download->itemIdentifier())},
                              {"kind", download->kind()}};
        if (!accountID.isNull()) activity.set("storeAccountID", accountID);
        activities.push_back(OBValue(std::move(activity)));
    }
    return activities;
}

void GallimartdHelper::divertSoftwareClaimPurchase(const VSPurchase* purchase) {
    if (!purchase) return;
    recordHandOff("+[GallimartdHelper divertSoftwareClaimPurchase:]",
                  {purchase->uniqueIdentifier(), purchase->accountIdentifier(),
                   purchase->valueForDownloadProperty(VSDownloadPropertyBundleIdentifier),
                   purchase->valueForDownloadProperty(VSDownloadPropertyShouldSuppressErrorDialogs).boolValue()});
}

void GallimartdHelper::tellGallimartdToCheckDownloadQueue() {
    VSDebugLog(2, "[%@]: Telling gallimartd to check the automatic download queue", kClassName);
    recordHandOff("+[GallimartdHelper tellGallimartdToCheckDownloadQueue]", {int64_t(1)});
}

void GallimartdHelper::divertSoftwarePurchase_withDownloadQueueResponse_withClientIdenfier_withDivertedDownloadID(
    const VSPurchase* purchase, const StoreDownloadQueueResponse* response, const std::string& clientIdentifier,
    int64_t divertedDownloadID) {
    OBArray activities;
    if (response) activities = GallimartdJobActivities(response->downloads().value_or(std::vector<Ref<StoreDownload>>{}),
                                                       response->userIdentifier());
    recordHandOff("-[GallimartdHelper divertSoftwarePurchase:withDownloadQueueResponse:withClientIdenfier:withDivertedDownloadID:]",
                  {purchase ? OBValue(purchase->uniqueIdentifier()) : OBValue(), OBValue(std::move(activities)),
                   clientIdentifier, divertedDownloadID});
}

void GallimartdHelper::divertStoreQueueRequestWithItems(const std::vector<Ref<StoreDownload>>& items) {
    recordHandOff("-[GallimartdHelper divertStoreQueueRequestWithItems:]", {OBValue(GallimartdJobActivities(items, OBValue()))});
}

void GallimartdHelper::divertStoreQueueRequestWithItemValues(const OBArray& items) {
    std::vector<Ref<StoreDownload>> downloads;
    for (const OBValue& item : items)
        if (Ref<StoreDownload> download = item.objectAs<StoreDownload>()) downloads.push_back(download);
    divertStoreQueueRequestWithItems(downloads);
}

void GallimartdHelper::obRegister(OBRegistry& r) {
    r.def<GallimartdHelper, ServiceCallRecord>("GallimartdHelper")
        .classMethod("divertSoftwareClaimPurchase:", &GallimartdHelper::divertSoftwareClaimPurchase)
        .classMethod("tellGallimartdToCheckDownloadQueue", &GallimartdHelper::tellGallimartdToCheckDownloadQueue)
        .exposed("divertSoftwarePurchase:withDownloadQueueResponse:withClientIdenfier:withDivertedDownloadID:",
                 &GallimartdHelper::divertSoftwarePurchase_withDownloadQueueResponse_withClientIdenfier_withDivertedDownloadID)
        .exposed("divertStoreQueueRequestWithItems:", &GallimartdHelper::divertStoreQueueRequestWithItemValues)
        .exposed("shouldUseGallimartdForUpdates", &GallimartdHelper::shouldUseGallimartdForUpdates);
}
