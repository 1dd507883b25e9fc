#include "vendord/downloads/queue/PreorderServerRequest.h"

#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "vendord/downloads/queue/StoreQueueURLRequest.h"

OBValue PreorderServerRequestRun(VIOperation* owner, const PreorderServerRequest& request, Ref<OBError>* outError) {
    Ref<VSAccountStore> store = VSAccountStore::defaultStore();
    // Only the account's own token: another account's preorders are never asked with the active one's.
    Ref<VSAccount> account = store ? store->accountWithUniqueIdentifier(request.accountID) : nullptr;
    Ref<VSURLRequestProperties> properties = VSURLRequestProperties::make();
    properties->setURLBagKey(request.URLBagKey);
    properties->setURLBagType(StoreQueueURLBagTypeForAccount(account.get()));
    if (request.reloads) properties->setCachePolicy(1);
    if (!request.parameters.empty()) StoreQueueSetFormParameters(properties.get(), request.parameters);
    Ref<VIStoreURLOperation> operation = StoreQueueNewURLOperation(properties.get(), account.get(), true, request.accountID);
    operation->setNeedsAuthentication(request.needsAuthentication);
    Ref<OBError> error;
    if (!owner->runSubOperation(operation.get(), &error)) {
        if (outError) *outError = error ? error : VSError(VSErrorUnknown, "The preorder request failed");
        return {};
    }
    OBValue answer = operation->output();
    return answer.isNull() ? OBValue(OBDictionary{}) : answer;
}
