/*
 * Pairs a record key with its server version in an object that does not change once built: make()
 * fills both fields and the accessors hand out const references.
 */
#pragma once
// A book's key and the server version its library record holds, read once per transaction.

#include "app/library/cloudsync/VXCloudSyncTransactionProcessing.h"
#include "platform/core/OBObject.h"

#include <string>

class OBRegistry;

class FLCloudSyncProcessorCacheObject : public OBObject {
public:
    // The only way to get an instance. Both fields are assigned before the reference leaves this
    // method, so no caller sees a half-filled pair.
    static Ref<FLCloudSyncProcessorCacheObject> make(std::string key, VXCloudSyncVersion version) {
        Ref<FLCloudSyncProcessorCacheObject> o = adopt(new FLCloudSyncProcessorCacheObject());
        o->_key = std::move(key);
        o->_version = std::move(version);
        return o;
    }
    const std::string& key() const noexcept { return _key; }
    const VXCloudSyncVersion& version() const noexcept { return _version; }

    static void obRegister(OBRegistry&);

private:
    FLCloudSyncProcessorCacheObject() = default;
    std::string _key;
    VXCloudSyncVersion _version;
};
