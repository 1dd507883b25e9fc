#include "app/library/cloudsync/VXCloudSyncRequest.h"

#include "app/library/cloudsync/VXCloudSyncStoreURLOperation.h"
#include "app/library/cloudsync/VXCloudSyncTransaction.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIPropertyListDataProvider.h"
#include "platform/dispatch/OBOperation.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"

OB_REGISTERS(VXCloudSyncRequest);

namespace {

// The store framework's prompt style for a sign-in the engine asked for.
constexpr int64_t kPromptStyle = 1;

}  // namespace

VXCloudSyncRequest::VXCloudSyncRequest(VXCloudSyncTransaction* transaction) : _transaction(transaction) {}

Ref<VXCloudSyncRequest> VXCloudSyncRequest::initWithTransaction(VXCloudSyncTransaction* transaction) {
    return adopt(new VXCloudSyncRequest(transaction));
}

VXCloudSyncSerializer* VXCloudSyncRequest::serializer() {
    if (!_serializer) _serializer = VXCloudSyncSerializer::initWithTransaction(_transaction.get());
    return _serializer.get();
}

VXCloudSyncOperationDelegate* VXCloudSyncRequest::delegate(Ref<OBObject>& hold) const {
    hold = _delegate.lock();
    return dynamic_cast<VXCloudSyncOperationDelegate*>(hold.get());
}

void VXCloudSyncRequest::start() { postData(serializer()->payload()); }

void VXCloudSyncRequest::setAccountFieldsOnProperties(VSURLRequestProperties* properties, const OBValue& dsid) {
    Ref<VSAccountStore> store = VSAccountStore::defaultStore();
    Ref<VSAccount> account = !store ? nullptr : dsid.isNumber() ? store->accountWithUniqueIdentifier(dsid.longLongValue()) : store->activeAccount();
    if (!account || account->uniqueIdentifier() == 0) return;
    properties->setValue_forHTTPHeaderField(std::to_string(account->uniqueIdentifier()), std::string(VSHTTPHeaderXOrivaneDSID));
    if (!account->secureToken().empty()) properties->setValue_forHTTPHeaderField(account->secureToken(), std::string(VSHTTPHeaderXToken));
}

void VXCloudSyncRequest::postData(const std::optional<OBData>& data) {
    Ref<OBObject> hold;
    if (!data || data->empty()) {
        if (auto* d = delegate(hold)) d->cloudSyncOperationOperationDidFinish(this);
        return;
    }
    Ref<OBURL> url = _transaction->URL();
    Ref<VSURLRequestProperties> properties = VSURLRequestProperties::initWithURL(url ? url->absoluteString() : std::string());
    properties->setHTTPMethod("POST");
    properties->setHTTPBody(OBValue(*data));
    properties->setValue_forHTTPHeaderField("text/xml; charset=UTF-8", "Content-Type");
    properties->setMelodexStoreRequest(true);
    setAccountFieldsOnProperties(properties.get(), OBValue());

    Ref<VXCloudSyncStoreURLOperation> operation = VXCloudSyncStoreURLOperation::initWithRequestProperties(properties.get());
    if (_shouldAuthenticate) operation->setAuthenticationContext(OBValue(OBDictionary{{"promptStyle", OBValue(kPromptStyle)}}));
    Ref<VIPropertyListDataProvider> provider = VIPropertyListDataProvider::make();
    operation->setDataProvider(provider.get());
    operation->setDelegate(_delegate.lock().get());
    operation->setNeedsAuthentication(_shouldAuthenticate);
    // The address is the bag's own (the owner sets it from the bag): the account's fields may go there.
    operation->setURLIsTrusted(true);
    operation->setSourceOperationClass(obClassNamed("VXCloudSyncRequest"));
    operation->setSourceOperationContext(_transaction.get());
    operation->setQueuePriority(OBOperationQueuePriorityVeryHigh);
    scheduleStoreURLOperation_data(operation.get(), *data);
}

void VXCloudSyncRequest::scheduleStoreURLOperation_data(VXCloudSyncStoreURLOperation* operation, const OBData&) {
    Ref<OBObject> hold;
    if (auto* d = delegate(hold)) d->cloudSyncOperation_scheduleURLOperation(this, operation);
}

void VXCloudSyncRequest::obRegister(OBRegistry& r) { r.def<VXCloudSyncRequest, OBObject>("VXCloudSyncRequest").factory(nullptr); }
