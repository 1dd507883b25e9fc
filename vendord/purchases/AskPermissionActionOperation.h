#pragma once
// Sends a family member's request for approval of a purchase (the ask-to-buy
// action of a store URL) and tells the platform's family purchase-request
// queue that a new request started. The URL is always asked over https.

#include "platform/core/OBData.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/storefw/VIOperation.h"

#include <mutex>
#include <string>

class OBRegistry;

class AskPermissionActionOperation : public VIOperation {
public:
    static Ref<AskPermissionActionOperation> initWithURL(OBURL* url);

    OBURL* URL() const noexcept { return _url.get(); }
    OBData clientAuditTokenData() const;
    void setClientAuditTokenData(OBData data);
    std::string requestIdentifier() const;

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    explicit AskPermissionActionOperation(Ref<OBURL> url) : _url(std::move(url)) {}

    const Ref<OBURL> _url;
    mutable std::mutex _lock;
    OBData _clientAuditTokenData;
    std::string _requestIdentifier;
};
