#include "vendord/downloads/queue/StoreQueueURLRequest.h"

#include "platform/core/OBURL.h"
#include "platform/core/OBURLComponents.h"
#include "platform/frameworks/storefw/VIOperation.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "platform/frameworks/tradewell/VSAuthenticationContext.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "vendord/frame/DaemonProtocolDataProvider.h"

Ref<VSAccount> StoreQueueAccountForIdentifier(std::optional<uint64_t> identifier) {
    Ref<VSAccountStore> store = VSAccountStore::defaultStore();
    if (!store) return nullptr;
    Ref<VSAccount> account = identifier ? store->accountWithUniqueIdentifier(int64_t(*identifier)) : nullptr;
    return account ? account : store->activeAccount();
}

int64_t StoreQueueURLBagTypeForAccount(const VSAccount* account) { return account && account->accountScope() == 1 ? 1 : 0; }

void StoreQueueSetFormParameters(VSURLRequestProperties* properties, const OBDictionary& parameters) {
    std::vector<OBURLQueryItem> items;
    for (const auto& [name, value] : parameters) items.push_back({name, value.stringValue()});
    Ref<OBURLComponents> form = OBURLComponents::make();
    form->setQueryItems(items);
    properties->setRequestParameters(OBValue(parameters));
    properties->setHTTPMethod("POST");
    properties->setValue_forHTTPHeaderField("application/x-www-form-urlencoded", "Content-Type");
    properties->setHTTPBody(OBValue(OBData::fromString(form->percentEncodedQuery().value_or(""))));
}

bool StoreQueueURLIsTrusted(VIOperation* owner, const OBURL* url) {
    Ref<VSURLBagContext> context = VSURLBagContext::contextWithBagType(0);
    Ref<VIURLBag> bag = owner->loadedURLBagWithContext_returningError(context.get(), nullptr);
    return bag && VIStoreURLOperation::isURL_inTrustedDomains(url, bag->valueForKey(VIURLBagTrustedDomainsKey));
}

Ref<VIStoreURLOperation> StoreQueueNewURLOperation(VSURLRequestProperties* properties, const VSAccount* account, bool sendsToken,
                                                   std::optional<int64_t> accountID) {
    if (sendsToken && account) {
        properties->setValue_forHTTPHeaderField(std::to_string(account->uniqueIdentifier()), std::string(VSHTTPHeaderXOrivaneDSID));
        if (!account->secureToken().empty()) properties->setValue_forHTTPHeaderField(account->secureToken(), std::string(VSHTTPHeaderXToken));
    }
    Ref<VIStoreURLOperation> operation = VIStoreURLOperation::initWithRequestProperties(properties);
    operation->setDataProvider(DaemonProtocolDataProvider::provider().get());
    Ref<VSAuthenticationContext> context = VSAuthenticationContext::initWithAccount(account);
    if (!account && accountID) context->setRequiredUniqueIdentifier(accountID);
    operation->setAuthenticationContext(context->copyWyreEncoding());
    return operation;
}
