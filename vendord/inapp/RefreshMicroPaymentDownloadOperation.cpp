#include "vendord/inapp/RefreshMicroPaymentDownloadOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VISoftwareMap.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBPredicate.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/DownloadsTransaction.h"
#include "vendord/downloads/install/Download.h"
#include "vendord/frame/OBThread+GraphstoreAdditions.h"
#include "vendord/frame/PersistentStore.h"
#include "vendord/inapp/Download+MicroPayment.h"
#include "vendord/inapp/LoadMicroPaymentQueuePaymentsOperation.h"
#include "vendord/inapp/MicroPayment.h"
#include "vendord/inapp/MicroPaymentClient.h"
#include "vendord/inapp/MicroPaymentDownload.h"
#include "vendord/inapp/MicroPaymentQueueRequest.h"
#include "vendord/inapp/PaywickClientIdentity.h"

OB_REGISTERS(RefreshMicroPaymentDownloadOperation);

namespace {

constexpr std::string_view kClassName = "RefreshMicroPaymentDownloadOperation";

// The thread's session of the daemon's main store, ended however the refresh ends.
struct ContextSession {
    OBManagedObjectContext* context = OBThread_beginManagedContextSession();
    ~ContextSession() { OBThread_endManagedContextSession(); }
};

std::optional<std::string> text(const OBValue& value) {
    return value.isString() ? std::optional<std::string>(value.string()) : std::nullopt;
}

}  // namespace

Ref<RefreshMicroPaymentDownloadOperation> RefreshMicroPaymentDownloadOperation::initWithDownloadIdentifier(int64_t downloadID) {
    return adopt(new RefreshMicroPaymentDownloadOperation(downloadID));
}

void RefreshMicroPaymentDownloadOperation::run() {
    Ref<OBError> error;
    bool refreshed = _refreshDownload(&error);
    setError(error);
    setSuccess(refreshed);
}

Ref<PaywickClientIdentity> RefreshMicroPaymentDownloadOperation::_newIdentityForPayment(MicroPayment* payment) {
    Ref<MicroPaymentClient> client = payment ? payment->client() : nullptr;
    if (!client) return nullptr;
    Ref<PaywickClientIdentity> identity = PaywickClientIdentity::make();
    if (client->valueForKey("usesIdentityAttributes").boolValue()) {
        identity->setUsesIdentityAttributes(true);
        identity->setAccountIdentifier(payment->userDSID());
        identity->setBundleIdentifier(client->identifier());
        identity->setBundleVersion(text(client->valueForKey("bundleVersion")));
        identity->setStoreIdentifier(client->valueForKey("storeIdentifier"));
        identity->setStoreVersion(client->valueForKey("storeVersion"));
        identity->setSandboxed(identity->storeIdentifier().isNull() || identity->storeVersion().isNull());
        return identity;
    }
    Ref<VISoftwareMap> map = VISoftwareMap::loadedMap();
    OBValue application = map && client->identifier() ? map->applicationForBundleIdentifier(*client->identifier()) : OBValue();
    if (application.isNull()) return nullptr;
    identity->setValuesWithSoftwareApplication(application);
    identity->setSandboxed(client->isSandboxed());
    return identity;
}

Ref<MicroPaymentQueueRequest> RefreshMicroPaymentDownloadOperation::_newRequestWithIdentity_transactionID(PaywickClientIdentity* identity,
                                                                                                        const std::string& transactionID) {
    Ref<MicroPaymentQueueRequest> request = MicroPaymentQueueRequest::make();
    request->setClientIdentity(identity ? identity->copy() : nullptr);
    request->setUserIdentifier(identity ? identity->accountIdentifier() : OBValue());
    request->setRangeStartIdentifier(OBValue(transactionID));
    request->setRangeEndIdentifier(OBValue(transactionID));
    return request;
}

bool RefreshMicroPaymentDownloadOperation::_refreshDownload(Ref<OBError>* outError) {
    ContextSession session;
    Ref<OBError> fetchError;
    OBValue found;
    if (session.context && MicroPaymentDownload::downloadEntityFromContext(session.context)) {
        auto request = OBFetchRequest::fetchRequestWithEntityName("MicroPaymentDownload");
        request->setPredicate(OBPredicate::predicateWithFormat("downloadID == %@", OBValue(static_cast<long long>(_downloadID))));
        found = session.context->executeFetchRequest_error(request.get(), &fetchError);
    }
    Ref<MicroPaymentDownload> record = found.count() == 1 ? found[0].objectAs<MicroPaymentDownload>() : nullptr;
    Ref<MicroPayment> payment = record ? obCast<MicroPayment>(record->valueForKey("payment").object()) : nullptr;
    if (!record || !payment) {
        VSDebugLog(1, "%@: Could not get download: %lld, error: %@", kClassName, (long long)_downloadID, fetchError);
        *outError = fetchError;
        return false;
    }
    const std::string transactionID = payment->transactionIdentifier().value_or("");
    if (transactionID.empty()) {
        VSDebugLog(1, "%@: No transaction ID for download: %lld", kClassName, (long long)_downloadID);
        return false;
    }
    Ref<PaywickClientIdentity> identity = _newIdentityForPayment(payment.get());
    if (!identity) {
        VSDebugLog(1, "%@: No identity for download: %lld", kClassName, (long long)_downloadID);
        return false;
    }
    auto load = LoadMicroPaymentQueuePaymentsOperation::make();
    load->setRequest(_newRequestWithIdentity_transactionID(identity.get(), transactionID).get());
    load->setURLBagKey(std::string(LoadMicroPaymentQueuePaymentsBagKey));
    VSDebugLog(2, "%@: Refreshing download: %lld / %@", kClassName, (long long)_downloadID, transactionID);
    if (!runSubOperation(load.get(), outError)) {
        VSDebugLog(1, "%@: Could not refresh download: %lld, error: %@", kClassName, (long long)_downloadID, *outError);
        return false;
    }
    const OBArray payments = load->response() && load->response()->payments() ? *load->response()->payments() : OBArray{};
    if (payments.size() != 1) {
        VSDebugLog(1, "%@: Unexpected count: %lu when refreshing download: %lld", kClassName, payments.size(), (long long)_downloadID);
        return false;
    }
    if (!_updateDownload_withDictionary(payment.get(), payments[0])) return false;
    VSDebugLog(2, "%@: Refreshed download: %lld", kClassName, (long long)_downloadID);
    SaveManagedObjectContext(session.context);
    return true;
}

bool RefreshMicroPaymentDownloadOperation::_updateDownload_withDictionary(MicroPayment* payment, const OBValue& dictionary) {
    payment->mergeValuesFromResponse(dictionary);
    // The merge keeps a single package's record; a payment whose packages changed no longer has this download.
    Ref<MicroPaymentDownload> record;
    for (const auto& object : payment->objectsForKey("downloads"))
        if (auto download = obCast<MicroPaymentDownload>(object); download && download->downloadID() == _downloadID) record = download;
    Ref<MicroPaymentClient> client = payment->client();
    Ref<Download> fresh = record && client ? DownloadInitWithMicroPaymentDownload_clientID(record.get(), client->identifier().value_or("")) : nullptr;
    if (!fresh) {
        payment->managedObjectContext()->rollback();
        return false;
    }
    bool updated = false;
    DownloadsDatabase::downloadsDatabase()->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
        updated = transaction->updateDownloadEntityWithIdentifier_withDownload(_downloadID, fresh.get());
        return updated;
    });
    if (!updated) payment->managedObjectContext()->rollback();
    return updated;
}

void RefreshMicroPaymentDownloadOperation::obRegister(OBRegistry& r) {
    r.def<RefreshMicroPaymentDownloadOperation, VIOperation>("RefreshMicroPaymentDownloadOperation")
        .classMethod("initWithDownloadIdentifier:", &RefreshMicroPaymentDownloadOperation::initWithDownloadIdentifier)
        .exposed("downloadIdentifier", &RefreshMicroPaymentDownloadOperation::downloadIdentifier);
}
