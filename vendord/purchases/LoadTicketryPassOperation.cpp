#include "vendord/purchases/LoadTicketryPassOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIProtocolDataProvider.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/storefw/VIURLOperationDataProvider.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "vendord/purchases/LookupServiceSeams.h"
#include "vendord/purchases/SideStoreRequest.h"

OB_REGISTERS(LoadTicketryPassOperation);

namespace {

constexpr std::string_view kPassKey = "getAddCreditPassUrl";

}  // namespace

Ref<LoadTicketryPassOperation> LoadTicketryPassOperation::initWithAccountIdentifier(OBValue accountIdentifier) {
    return adopt(new LoadTicketryPassOperation(std::move(accountIdentifier)));
}

LoadTicketryPassOperation::OutputBlock LoadTicketryPassOperation::outputBlock() const {
    std::lock_guard g(_lock);
    return _outputBlock;
}

void LoadTicketryPassOperation::setOutputBlock(OutputBlock block) {
    std::lock_guard g(_lock);
    _outputBlock = std::move(block);
}

void LoadTicketryPassOperation::run() {
    std::string account = _accountID.stringValue();
    VSDebugLog(2, "%@: Loading pass for account ID: %@", obClass()->name(), account);
    auto properties = VSURLRequestProperties::make();
    properties->setURLBagKey(std::string(kPassKey));
    properties->setMelodexStoreRequest(true);
    OBValue context(OBDictionary{{std::string(kVIAuthenticationContextRequiredUniqueIdentifierKey), _accountID}});
    SideStoreRequest::addAccountHeaders(properties.get(), context, true);
    auto operation = VIStoreURLOperation::initWithRequestProperties(properties.get());
    operation->setURLIsTrusted(true);  // the bag's own address, resolved below
    operation->setAuthenticationContext(context);
    operation->setDataProvider(VIURLOperationDataProvider::make().get());
    Ref<OBError> error;
    bool succeeded = SideStoreRequest::resolveURLBagKey(this, operation->requestProperties(), &error) &&
                     runSubOperation(operation.get(), &error);
    Ref<OBObject> pass;
    OBValue output = operation->output();
    if (succeeded && output.isData()) pass = LookupServiceSeams::shared()->newPassWithData(output.data(), &error);
    if (pass) VSDebugLog(2, "%@: Loaded account ID: %@, pass: %@", obClass()->name(), account, pass->description());
    else VSDebugLog(1, "%@: Failed to load pass for account ID: %@, error: %@", obClass()->name(), account,
                    error ? error->description() : std::string("(null)"));
    OutputBlock block;
    {
        std::lock_guard g(_lock);
        block = std::move(_outputBlock);
        _outputBlock = nullptr;
    }
    if (block) block(pass, error);
    setError(error);
    setSuccess(succeeded);
}

void LoadTicketryPassOperation::obRegister(OBRegistry& r) {
    r.def<LoadTicketryPassOperation, VIOperation>("LoadTicketryPassOperation");
}
