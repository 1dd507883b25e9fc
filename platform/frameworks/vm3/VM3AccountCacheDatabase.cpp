#include "VM3AccountCacheDatabase.h"

#include "platform/core/OBRuntime.h"
#include "platform/media/OBMediaLibraryStore.h"

OB_REGISTERS(VM3AccountCacheDatabase);

Ref<VM3AccountCacheDatabase> VM3AccountCacheDatabase::make(Ref<OBMediaLibraryStore> store) {
    return adopt(new VM3AccountCacheDatabase(std::move(store)));
}

bool VM3AccountCacheDatabase::setOrivaneID_forDSID(const std::string& orivaneID, int64_t dsid) {
    return _store->setAccount(dsid, orivaneID, nullptr);
}

std::string VM3AccountCacheDatabase::orivaneIDForDSID(int64_t dsid) {
    auto account = _store->account();
    return account && account->first == dsid ? account->second : std::string();
}

void VM3AccountCacheDatabase::obRegister(OBRegistry& r) {
    r.def<VM3AccountCacheDatabase, OBObject>("VM3AccountCacheDatabase")
        .factory(nullptr)
        .exposed("setOrivaneID:forDSID:", &VM3AccountCacheDatabase::setOrivaneID_forDSID);
}
