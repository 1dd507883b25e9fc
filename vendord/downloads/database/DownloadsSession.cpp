#include "vendord/downloads/database/DownloadsSession.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDownloadPolicy.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSSQLitePredicate.h"
#include "vendord/downloads/database/DownloadAssetEntity.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadPolicyManager.h"
#include "vendord/downloads/database/DownloadsSessionDescriptor.h"
#include "vendord/downloads/database/ExternalDownloadState.h"

OB_REGISTERS(DownloadsSession);

Ref<DownloadsSession> DownloadsSession::initWithSessionDescriptor(DownloadsSessionDescriptor* descriptor) {
    Ref<DownloadsSession> session = adopt(new DownloadsSession());
    session->setUpWithSessionDescriptor(descriptor);
    return session;
}

void DownloadsSession::setUpWithSessionDescriptor(DownloadsSessionDescriptor* descriptor) {
    _descriptor = Ref<DownloadsSessionDescriptor>(descriptor);
}

VSSQLiteDatabase* DownloadsSession::database() const { return _descriptor->database(); }
DownloadPolicyManager* DownloadsSession::policyManager() const { return _descriptor->policyManager(); }
ExternalDownloadState* DownloadsSession::externalState() const { return _descriptor->externalState(); }

OBValue DownloadsSession::valueForExternalProperty_ofDownloadID(std::string_view property, int64_t downloadID) const {
    if (property == VSDownloadExternalPropertyPolicy || property == VSDownloadExternalPropertyDownloadSizeLimit) {
        int64_t policyID = DownloadEntity::initWithPersistentID_inDatabase(downloadID, database())->valueForProperty("policy_id").longLongValue();
        Ref<VSDownloadPolicy> policy = DownloadPolicyManager::policyWithIdentifier(policyID, database());
        if (property == VSDownloadExternalPropertyPolicy) {
            auto data = policy ? policy->copyArchivedData() : std::nullopt;
            return data ? OBValue(*data) : OBValue();
        }
        if (auto limit = policyManager() ? policyManager()->overrideDownloadSizeLimitForDownloadIdentifier(downloadID) : std::nullopt)
            return *limit;
        for (const auto& rule : policy ? policy->policyRules() : std::vector<Ref<VSDownloadPolicyRule>>{})
            if (rule->downloadSizeLimit() != VSDownloadSizeLimitNone) return rule->downloadSizeLimit();
        return VSDownloadSizeLimitNone;
    }
    OBValue value = externalState() ? externalState()->valueForExternalProperty_ofDownloadID(property, downloadID) : OBValue();
    if (value.isNull() && property == VSDownloadExternalPropertyPercentComplete) return 0.0;
    return value;
}

OBValue DownloadsSession::valueForExternalProperty_ofAssetID(std::string_view property, int64_t assetID) const {
    return externalState() ? externalState()->valueForExternalProperty_ofAssetID(property, assetID) : OBValue();
}

OBDictionary DownloadsSession::externalValuesForDownloadID(int64_t downloadID) const {
    return externalState() ? externalState()->externalValuesForDownloadID(downloadID) : OBDictionary();
}

OBDictionary DownloadsSession::newEventDictionaryWithDownloadIdentifier_assetIdentifier(int64_t downloadID, int64_t assetID) const {
    OBDictionary event{{"downloadID", downloadID}, {"assetID", assetID}};
    OBArray asset = DownloadAssetEntity::initWithPersistentID_inDatabase(assetID, database())->getValues_forProperties({"bytes_total", "url"});
    if (!asset[0].isNull()) event.set("assetSize", asset[0]);
    if (!asset[1].isNull()) event.set("assetURL", asset[1]);
    return event;
}

Ref<DownloadEntity> DownloadsSession::placeholderDownloadForPurchaseIdentifier(int64_t purchaseID) const {
    return DownloadEntity::anyInDatabase_predicate(
        database(), VSSQLiteCompoundPredicate::predicateMatchingAllPredicates(
                        {VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("is_purchase", 1),
                         VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("purchase_id", purchaseID)}));
}

void DownloadsSession::obRegister(OBRegistry& r) { r.def<DownloadsSession, OBObject>("DownloadsSession"); }
