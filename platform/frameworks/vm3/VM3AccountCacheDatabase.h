#pragma once
// The account cache beside the media library: the sign-in name of each store account.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <string>

#include "platform/media/OBMediaLibraryStore.h"

class VM3AccountCacheDatabase : public OBObject {
public:
    static Ref<VM3AccountCacheDatabase> make(Ref<OBMediaLibraryStore> store);

    bool setOrivaneID_forDSID(const std::string& orivaneID, int64_t dsid);
    // "" when the account is not the cached one.
    std::string orivaneIDForDSID(int64_t dsid);

    static void obRegister(OBRegistry&);

private:
    explicit VM3AccountCacheDatabase(Ref<OBMediaLibraryStore> store) : _store(std::move(store)) {}
    Ref<OBMediaLibraryStore> _store;
};
