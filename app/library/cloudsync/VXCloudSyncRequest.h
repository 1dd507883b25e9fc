#pragma once
// One attempt at a transaction: serialises it, and when there is a body, hands
// the owner a store URL operation that POSTs it as "text/xml" to the
// transaction's address, signed as the store's active account (its DSID and
// token in the store's header fields), asking the store to sign in first when
// the engine wants authentication. Nothing to send: the owner hears so at once.

#include "app/library/cloudsync/VXCloudSyncOperationDelegate.h"
#include "app/library/cloudsync/VXCloudSyncSerializer.h"
#include "platform/core/OBObject.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"

#include <optional>
#include <string>

class OBRegistry;
class VXCloudSyncStoreURLOperation;
class VXCloudSyncTransaction;

class VXCloudSyncRequest : public OBObject {
public:
    static Ref<VXCloudSyncRequest> initWithTransaction(VXCloudSyncTransaction* transaction);

    VXCloudSyncTransaction* transaction() const noexcept { return _transaction.get(); }
    const std::string& domain() const noexcept { return _domain; }
    void setDomain(std::string domain) { _domain = std::move(domain); }
    const std::optional<std::string>& DSID() const noexcept { return _DSID; }
    void setDSID(std::optional<std::string> dsid) { _DSID = std::move(dsid); }
    bool shouldAuthenticate() const noexcept { return _shouldAuthenticate; }
    void setShouldAuthenticate(bool should) { _shouldAuthenticate = should; }
    // Held weakly; it derives from VXCloudSyncOperationDelegate.
    void setDelegate(OBObject* delegate) { _delegate = delegate; }
    VXCloudSyncSerializer* serializer();

    void start();
    void postData(const std::optional<OBData>& data);
    void scheduleStoreURLOperation_data(VXCloudSyncStoreURLOperation* operation, const OBData& data);

    // The store's fields of the active account, set on a request's properties (none: left out).
    static void setAccountFieldsOnProperties(VSURLRequestProperties* properties, const OBValue& dsid);

    static void obRegister(OBRegistry&);

private:
    explicit VXCloudSyncRequest(VXCloudSyncTransaction* transaction);
    VXCloudSyncOperationDelegate* delegate(Ref<OBObject>& hold) const;

    Ref<VXCloudSyncTransaction> _transaction;
    std::string _domain;
    std::optional<std::string> _DSID;
    bool _shouldAuthenticate = false;
    Weak<OBObject> _delegate;
    Ref<VXCloudSyncSerializer> _serializer;
};
