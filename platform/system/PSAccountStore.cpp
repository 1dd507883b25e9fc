#include "platform/system/PSAccountStore.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/system/PSAccount.h"

#include <mutex>

namespace {

std::mutex gStoreLock;

OBDispatchQueue* saveQueue() {
    static OBDispatchQueue* queue = obDispatchQueueCreate("com.orivane.accounts.save").leak();
    return queue;
}

OBArray readAccounts() {
    OBValue all = OBPropertyListSerialization::propertyListWithContentsOfFile(
        OBDeviceRoot::hostPath(PSAccountStore::storePath()), 0, nullptr, nullptr);
    return all["Accounts"].array();
}

bool writeAccounts(OBArray entries, Ref<OBError>* error) {
    std::string path = OBDeviceRoot::hostPath(PSAccountStore::storePath());
    OBFileManager::defaultManager()->createDirectoryAtPath(path.substr(0, path.find_last_of('/')), true);
    return OBPropertyListSerialization::writePropertyList_toFile_format_error(
        OBValue(OBDictionary{{"Accounts", OBValue(std::move(entries))}}), path, OBPropertyListBinaryFormat_v1_0, error);
}

Ref<OBError> noAccountError(const Ref<PSAccount>& account) {
    return OBError::make(std::string(PSAccountStoreErrorDomain), PSAccountStoreErrorNoAccount,
                         "The account store holds no account " + account->identifier() + ".");
}

// Runs one change of the store on its queue and reports there.
void onSaveQueue(Ref<PSAccount> account, PSAccountStore::SaveCompletion completion,
                 std::function<bool(const Ref<PSAccount>&, Ref<OBError>*)> change) {
    obDispatchAsync(saveQueue(), [account, completion, change] {
        Ref<OBError> error;
        bool ok = change(account, &error);
        if (completion) completion(ok, error);
    });
}

}  // namespace

PSAccountStore* PSAccountStore::defaultStore() {
    static PSAccountStore* store = new PSAccountStore;
    return store;
}

std::string PSAccountStore::storePath() { return "/var/mobile/Library/Accounts/Accounts.plist"; }

std::vector<Ref<PSAccount>> PSAccountStore::accounts() const {
    std::lock_guard lock(gStoreLock);
    std::vector<Ref<PSAccount>> out;
    for (const OBValue& entry : readAccounts())
        if (Ref<PSAccount> a = PSAccount::makeWithDictionary(entry.dictionary())) out.push_back(a);
    return out;
}

Ref<PSAccount> PSAccountStore::primaryOrivaneAccount() const {
    for (const Ref<PSAccount>& a : accounts())
        if (a->accountType() == PSAccountTypeOrivane && a->isPrimary()) return a;
    return nullptr;
}

bool PSAccountStore::saveAccount(const Ref<PSAccount>& account, Ref<OBError>* error) {
    std::lock_guard lock(gStoreLock);
    OBArray entries = readAccounts();
    bool replaced = false;
    for (OBValue& entry : entries)
        if (entry["Identifier"].string() == account->identifier()) {
            entry = OBValue(account->dictionaryRepresentation());
            replaced = true;
        }
    if (!replaced) entries.push_back(OBValue(account->dictionaryRepresentation()));
    return writeAccounts(std::move(entries), error);
}

void PSAccountStore::saveAccount_withCompletionHandler(Ref<PSAccount> account, SaveCompletion completion) {
    onSaveQueue(account, completion, [this](const Ref<PSAccount>& a, Ref<OBError>* e) { return saveAccount(a, e); });
}

std::vector<Ref<PSAccount>> PSAccountStore::accountsWithAccountType(std::string_view type) const {
    std::vector<Ref<PSAccount>> out;
    for (const Ref<PSAccount>& a : accounts())
        if (a->accountType() == type) out.push_back(a);
    return out;
}

bool PSAccountStore::removeAccount(const Ref<PSAccount>& account, Ref<OBError>* error) {
    std::lock_guard lock(gStoreLock);
    OBArray entries = readAccounts();
    size_t before = entries.size();
    std::erase_if(entries, [&](const OBValue& entry) { return entry["Identifier"].string() == account->identifier(); });
    if (entries.size() == before) {
        if (error) *error = noAccountError(account);
        return false;
    }
    return writeAccounts(std::move(entries), error);
}

void PSAccountStore::removeAccount_withCompletionHandler(Ref<PSAccount> account, SaveCompletion completion) {
    onSaveQueue(account, completion, [this](const Ref<PSAccount>& a, Ref<OBError>* e) { return removeAccount(a, e); });
}

bool PSAccountStore::verifyCredentialsForAccount(const Ref<PSAccount>& account, Ref<OBError>* error) {
    bool held = false;
    for (const Ref<PSAccount>& a : accounts()) held = held || a->identifier() == account->identifier();
    if (!held) {
        if (error) *error = noAccountError(account);
        return false;
    }
    if (account->credential().empty()) {
        if (error) *error = OBError::make(std::string(PSAccountStoreErrorDomain), PSAccountStoreErrorNoCredential, "The account has no credential to verify.");
        return false;
    }
    account->setAuthenticated(true);
    return saveAccount(account, error);
}

void PSAccountStore::verifyCredentialsForAccount_withHandler(Ref<PSAccount> account, SaveCompletion handler) {
    onSaveQueue(account, handler, [this](const Ref<PSAccount>& a, Ref<OBError>* e) { return verifyCredentialsForAccount(a, e); });
}

OB_REGISTERS(PSAccountStore);

void PSAccountStore::obRegister(OBRegistry& r) {
    r.def<PSAccountStore, OBObject>("PSAccountStore").factory(nullptr).classMethod("defaultStore", &PSAccountStore::defaultStore);
}
