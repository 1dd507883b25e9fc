#include "platform/system/PSAccountStore.h"

#include "platform/core/OBDeviceRoot.h"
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
    std::string path = OBDeviceRoot::hostPath(storePath());
    OBFileManager::defaultManager()->createDirectoryAtPath(path.substr(0, path.find_last_of('/')), true);
    return OBPropertyListSerialization::writePropertyList_toFile_format_error(
        OBValue(OBDictionary{{"Accounts", OBValue(std::move(entries))}}), path, OBPropertyListBinaryFormat_v1_0, error);
}

void PSAccountStore::saveAccount_withCompletionHandler(Ref<PSAccount> account, SaveCompletion completion) {
    obDispatchAsync(saveQueue(), [this, account, completion] {
        Ref<OBError> error;
        bool ok = saveAccount(account, &error);
        if (completion) completion(ok, error);
    });
}

OB_REGISTERS(PSAccountStore);

void PSAccountStore::obRegister(OBRegistry& r) {
    r.def<PSAccountStore, OBObject>("PSAccountStore").factory(nullptr).classMethod("defaultStore", &PSAccountStore::defaultStore);
}
