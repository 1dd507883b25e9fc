#include "platform/frameworks/tradewell/VSAccountStore.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSStoreDaemonConnection.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/system/PSNotifyCenter.h"

OB_REGISTERS(VSAccountStore);

namespace {
std::mutex defaultLock;
Ref<VSAccountStore>& defaultSlot() {
    static auto* slot = new Ref<VSAccountStore>();
    return *slot;
}
}  // namespace

Ref<VSAccountStore> VSAccountStore::make() {
    Ref<VSAccountStore> store = adopt(new VSAccountStore());
    store->observeAccountsChanges();
    return store;
}

VSAccountStore::~VSAccountStore() {
    if (_changeToken >= 0) PSNotifyCenter::shared()->cancel(_changeToken);
}

Ref<VSAccountStore> VSAccountStore::defaultStore() {
    Ref<VSAccountStore> store;
    {
        std::lock_guard guard(defaultLock);
        if (defaultSlot()) return defaultSlot();
        store = defaultSlot() = make();
    }
    store->reloadAccountsWithCompletionBlock(nullptr);
    return store;
}

void VSAccountStore::setDefaultStore(VSAccountStore* store) {
    std::lock_guard guard(defaultLock);
    defaultSlot() = Ref<VSAccountStore>(store);
}

void VSAccountStore::observeAccountsChanges() {
    Weak<VSAccountStore> weak(this);
    PSNotifyCenter::shared()->registerDispatch(VSAccountsChangedNotification, &_changeToken, obDispatchGetGlobalQueue(), [weak](int) {
        if (auto self = weak.lock()) self->reloadAccountsWithCompletionBlock(nullptr);
    });
}

std::vector<Ref<VSAccount>> VSAccountStore::accounts() const {
    std::lock_guard guard(_lock);
    return _accounts;
}

Ref<VSAccount> VSAccountStore::activeAccount() const {
    std::lock_guard guard(_lock);
    for (const auto& account : _accounts)
        if (account->isActive()) return account;
    return nullptr;
}

Ref<VSAccount> VSAccountStore::accountWithUniqueIdentifier(int64_t identifier) const {
    std::lock_guard guard(_lock);
    for (const auto& account : _accounts)
        if (account->uniqueIdentifier() == identifier) return account;
    return nullptr;
}

void VSAccountStore::reloadAccountsWithCompletionBlock(Completion completion) {
    auto request = VSWyreMessage::make(VSWyreCreateMessageDictionary(VSAccountStoreGetAccountsMessage));
    Ref<VSAccountStore> self(this);
    VSStoreDaemonConnection::sharedConnection()->sendMessage_timeout_queue_replyBlock(
        request.get(), _timeout, nullptr, [self, completion](const Ref<VSWyreMessage>& reply, const Ref<OBError>& error) {
            self->accountsLoaded(reply, error, completion);
        });
}

void VSAccountStore::accountsLoaded(const Ref<VSWyreMessage>& reply, const Ref<OBError>& error, const Completion& completion) {
    Ref<OBError> failure = error;
    OBValue list = reply ? VSWyreDictionaryCopyObjectWithClass(reply.get(), "0", "OBArray") : OBValue();
    // A refused client gets an empty reply: no list, so nothing changes.
    if (!failure && list.isNull()) failure = VSStoreDaemonConnection::malformedReplyError("the account list");
    if (!failure) {
        std::vector<Ref<VSAccount>> accounts;
        for (const auto& encoding : list.array())
            if (auto account = VSAccount::initWithWyreEncoding(encoding)) accounts.push_back(account);
        {
            std::lock_guard guard(_lock);
            _accounts = std::move(accounts);
        }
        OBNotificationCenter::defaultCenter()->postNotificationName_object(VSAccountStoreChangedNotification, this);
        tellUserAccount();
    }
    if (completion) completion(failure);
}

// The common core's user account follows the active account of the default store.
void VSAccountStore::tellUserAccount() const {
    if (defaultStore().get() != this) return;
    OBClass* userAccount = obClassNamed("BCUserAccount");
    static const OBSel set = obSel("setStoreAccountID:storeFrontIdentifier:");
    if (!userAccount || !obRespondsToSelector(userAccount, set)) return;
    Ref<VSAccount> active = activeAccount();
    obSendBoxed(userAccount, set,
                {active ? OBValue(active->uniqueIdentifier()) : OBValue(), active && !active->storeFrontIdentifier().empty()
                                                                               ? OBValue(active->storeFrontIdentifier())
                                                                               : OBValue()});
}

void VSAccountStore::getAuthenticatedForContext_completionBlock(const OBValue& authenticationContext,
                                                                std::function<void(bool, const Ref<OBError>&)> completion) {
    auto request = VSWyreMessage::make(VSWyreCreateMessageDictionary(VSAccountStoreGetAuthenticatedMessage));
    VSWyreDictionarySetObject(request.get(), "1", authenticationContext.isNull() ? OBValue(OBDictionary{}) : authenticationContext);
    VSStoreDaemonConnection::sharedConnection()->sendMessage_timeout_boolBlock(request.get(), _timeout, "the authenticated state",
                                                                          std::move(completion));
}

namespace {
OBValue defaultStoreValue(OBObject*, OBSel) { return OBValue(VSAccountStore::defaultStore()); }
void setDefaultStoreValue(OBObject*, OBSel, OBValue store) { VSAccountStore::setDefaultStore(store.objectAs<VSAccountStore>().get()); }
}  // namespace

void VSAccountStore::obRegister(OBRegistry& r) {
    r.def<VSAccountStore, OBObject>("VSAccountStore")
        .classFunction("defaultStore", &defaultStoreValue)
        .classFunction("setDefaultStore:", &setDefaultStoreValue)
        .exposed("activeAccount", &VSAccountStore::activeAccount);
}
