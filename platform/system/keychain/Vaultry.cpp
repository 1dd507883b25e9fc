#include "platform/system/keychain/Vaultry.h"

#include "platform/core/OBError.h"
#include "platform/system/keychain/VaultryBackup.h"
#include "platform/system/keychain/VaultryStore.h"

namespace {

template <class F>
int withStore(F&& body) {
    int status = kVaultryStatusSuccess;
    Ref<VaultryStore> store = VaultryStore::current(&status);
    return store ? body(*store) : status;
}

bool succeeded(int status, Ref<OBError>* outError) {
    if (status == kVaultryStatusSuccess) return true;
    obSetError(outError, VaultryErrorWithStatus(status));
    return false;
}

}  // namespace

int VaultryCopyMatching(const OBDictionary& query, OBValue* result) {
    return withStore([&](VaultryStore& s) { return s.copyMatching(query, result); });
}

int VaultryAdd(const OBDictionary& attributes, OBValue* result) {
    return withStore([&](VaultryStore& s) { return s.add(attributes, result); });
}

int VaultryUpdate(const OBDictionary& query, const OBDictionary& changes) {
    return withStore([&](VaultryStore& s) { return s.update(query, changes); });
}

int VaultryDelete(const OBDictionary& query) {
    return withStore([&](VaultryStore& s) { return s.remove(query); });
}

bool VaultryBackupWriteToFile(int fd, const OBData* keybag, const OBData* password, Ref<OBError>* outError) {
    return succeeded(withStore([&](VaultryStore& s) { return VaultryBackup::write(s, fd, keybag, password); }),
                     outError);
}

bool VaultryBackupRestoreFromFile(int fd, const OBData* keybag, const OBData* password, Ref<OBError>* outError) {
    return succeeded(withStore([&](VaultryStore& s) { return VaultryBackup::restore(s, fd, keybag, password); }),
                     outError);
}

Ref<OBError> VaultryErrorWithStatus(int status) {
    return OBError::make(std::string(VaultryErrorDomain), status, "Keychain status " + std::to_string(status));
}
