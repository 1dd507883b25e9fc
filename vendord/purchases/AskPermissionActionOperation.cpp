#include "vendord/purchases/AskPermissionActionOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIProtocolDataProvider.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "vendord/purchases/LookupServiceSeams.h"
#include "vendord/purchases/SideStoreRequest.h"

OB_REGISTERS(AskPermissionActionOperation);

namespace {

// The URL with the characters of its scheme replaced by "https".
Ref<OBURL> withHTTPS(OBURL* url) {
    if (!url) return nullptr;
    auto scheme = url->scheme();
    if (scheme && *scheme == "https") return Ref<OBURL>(url);
    const std::string& text = url->absoluteString();
    return OBURL::URLWithString("https" + text.substr(scheme ? scheme->size() : 0));
}

}  // namespace

Ref<AskPermissionActionOperation> AskPermissionActionOperation::initWithURL(OBURL* url) {
    return adopt(new AskPermissionActionOperation(withHTTPS(url)));
}

OBData AskPermissionActionOperation::clientAuditTokenData() const {
    std::lock_guard g(_lock);
    return _clientAuditTokenData;
}

void AskPermissionActionOperation::setClientAuditTokenData(OBData data) {
    std::lock_guard g(_lock);
    _clientAuditTokenData = std::move(data);
}

std::string AskPermissionActionOperation::requestIdentifier() const {
    std::lock_guard g(_lock);
    return _requestIdentifier;
}

void AskPermissionActionOperation::run() {
    // Only a web address leaves the daemon: an http URL became https, anything else is refused.
    if (!_url || !SideStoreRequest::isWebURL(_url->absoluteString())) {
        setError(VSError(VSErrorInvalidArgument, "The ask-to-buy URL is not a web URL."));
        return;
    }
    auto properties = VSURLRequestProperties::initWithURL(_url->absoluteString());
    properties->setHTTPMethod("POST");
    properties->setClientAuditTokenData(clientAuditTokenData());
    properties->setMelodexStoreRequest(true);
    auto operation = VIStoreURLOperation::initWithRequestProperties(properties.get());
    operation->setDataProvider(VIProtocolDataProvider::make().get());
    Ref<OBError> error;
    bool succeeded = runSubOperation(operation.get(), &error);
    OBValue output = operation->output();
    if (succeeded && output.isDictionary()) {
        LookupServiceSeams::shared()->tellFamilyQueueDidStartNewPurchaseRequest(output.dictionary());
        {
            std::lock_guard g(_lock);
            _requestIdentifier = output["requestId"].isString() ? output["requestId"].string() : output["requestId"].stringValue();
        }
        setSuccess(true);
    }
    setError(succeeded ? nullptr : error);
}

void AskPermissionActionOperation::obRegister(OBRegistry& r) {
    r.def<AskPermissionActionOperation, VIOperation>("AskPermissionActionOperation")
        .exposed("requestIdentifier", &AskPermissionActionOperation::requestIdentifier);
}
