#pragma once
// The store's preference service, as the scenario's services "preferenceService" scripts it: one taste
// list per account ("items" the first list of each), in protocol buffers (field 1 an item: 1 preference,
// 2 store identifier, 3 external identifier, 4 age in milliseconds, 5 type), with an ETag that each
// accepted change moves on. A GET holding the ETag in "If-None-Match" is answered 304; a POST of changes
// ("application/x-protobuf") applies them (preference 0 removes the item) and answers the new list, or
// nothing when "answerPostsWithList" is false; a body that does not read 400. "syncPeriodMinutes" sets
// the bag's sync period. Each request is recorded with its body in hexadecimal.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/net/testing/OBTestHTTPResponder.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class OBRegistry;

inline constexpr std::string_view SFXPreferenceServiceKey = "preference-service-sync-url";

class SFXPreferenceService : public OBObject {
public:
    struct Item {
        int32_t preference = 0;
        int64_t veskId = 0;
        std::string externalId;
        int32_t type = 0;
    };

    static Ref<SFXPreferenceService> make(OBDictionary configuration);
    static bool servesKey(std::string_view key) { return key == SFXPreferenceServiceKey; }

    // The service's answer to an account's request (the caller holds the store's lock).
    OBTestHTTPResponse answer(const OBTestHTTPRequest& request, uint64_t dsid);
    void addBagValues(OBDictionary& bag, const std::function<std::string(std::string_view)>& storeURL) const;
    // {"requests": [{"method", "dsid", "ifMatch", "ifNoneMatch", "status", "body"}], "lists": {dsid: {"etag", "items"}}}.
    OBDictionary state() const;

    // The wire form both ways; none when the bytes do not read.
    static std::string encodedItems(const std::vector<Item>& items);
    static std::optional<std::vector<Item>> decodedItems(const std::string& bytes);

    static void obRegister(OBRegistry&);

private:
    struct List {
        int64_t etag = 1;
        std::vector<Item> items;
    };
    SFXPreferenceService() = default;
    List& listOf(uint64_t dsid);
    static void apply(List& list, const Item& change);

    OBDictionary _configuration;
    std::map<uint64_t, List> _lists;
    OBArray _requests;
};
