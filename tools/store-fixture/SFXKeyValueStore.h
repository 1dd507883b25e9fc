#pragma once
// The loopback store's key-value sync service behind the bag keys "kvs-getall"
// and "kvs-putall": per store account and domain, each key's value (kept as the
// client compressed it, never opened) and its version, decimal text counting
// from 1. A GET answers every asked key whose version differs from the one the
// client holds; a SET stores a key whose "since-version" is its current version
// (or a new key) and gives it the next version; a SET on a stale version stores
// nothing for that key, answers status 1198 and returns the current value.
// A request that breaks the service's bounds is refused whole with status -2.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class OBRegistry;

class SFXKeyValueStore : public OBObject {
public:
    static Ref<SFXKeyValueStore> make() { return adopt(new SFXKeyValueStore()); }

    static constexpr size_t kMaximumValueBytes = 1u << 20;
    static constexpr size_t kMaximumKeysPerRequest = 4096;
    // Statuses the service answers with.
    static constexpr int64_t kStatusSuccess = 0;
    static constexpr int64_t kStatusVersionMismatch = 1198;
    static constexpr int64_t kStatusValidationError = -2;

    // The answer dictionary {"status", "values"} to one request's parameters
    // {"domain", "keys": [{"key", "since-version", "value"}]} for the account.
    OBDictionary get(const OBDictionary& parameters, uint64_t dsid);
    OBDictionary set(const OBDictionary& parameters, uint64_t dsid);

    // {"accounts": {dsid: {domain: {key: {"version", "bytes", "value"}}}}, "gets", "sets",
    // "mismatches", "refused"}: what `/_fixture/state` shows under "keyValues".
    OBDictionary state() const;
    void reset();

    static void obRegister(OBRegistry&);

private:
    struct Stored {
        uint64_t version = 0;
        OBData value;
    };
    using Domain = std::map<std::string, Stored, std::less<>>;
    struct Entry {
        std::string key;
        std::string sinceVersion;
        const OBValue* value = nullptr;
    };

    SFXKeyValueStore() = default;
    // The request's domain and entries; false when it breaks the service's bounds or shape.
    static bool readRequest(const OBDictionary& parameters, std::string* domain, std::vector<Entry>* entries);
    static OBDictionary valueEntry(const std::string& key, const Stored& stored, bool withValue);
    OBDictionary refused();

    mutable std::mutex _lock;
    std::map<uint64_t, std::map<std::string, Domain, std::less<>>> _accounts;
    int64_t _gets = 0, _sets = 0, _mismatches = 0, _refused = 0;
};
