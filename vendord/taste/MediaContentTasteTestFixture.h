/*
 * Stands in for the account store, the URL bag and the preference service, so taste code can run
 * against a loopback server. Constructing PreferenceService installs its account store as the
 * default, publishes a bag that points at the server and starts answering "/taste"; destroying it
 * resets the default store and the bag cache. Both are process-wide, so two instances alive at
 * once would overwrite each other's setup. The free functions build the list's bytes and the
 * catalogue file that the media library reads.
 */
#pragma once
// The taste tests' preference service: a loopback server the bag names that
// keeps one list with its ETag, answering 304 to a fetch holding that tag,
// and one signed-in account.

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/storefw/VIURLBagCache.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/vm3/OBMediaLibrary+VM3Catalogue.h"
#include "platform/net/testing/OBTestHTTPServer.h"
#include "vendord/taste/DaemonPBZorbiPreferences.h"
#include "vendord/taste/MediaContentTasteUpdateOperation.h"

#include <filesystem>
#include <mutex>

// The active account is a plain field, so a test can switch accounts by assigning it, or sign out
// by setting it to null. Assigning it posts no notification.
class TasteTestAccountStore : public VSAccountStore {
public:
    static Ref<TasteTestAccountStore> make() { return adopt(new TasteTestAccountStore()); }
    Ref<VSAccount> activeAccount() const override { return active; }
    Ref<VSAccount> active;
};

// The service's list as bytes, songs of the given states.
inline std::string encodedTasteList(const std::vector<std::pair<int64_t, int32_t>>& items) {
    // The bytes come from the same record the daemon uses, in the order given; an empty vector
    // gives an empty string.
    Ref<DaemonPBZorbiPreferences> list = DaemonPBZorbiPreferences::make();
    for (auto [id, preference] : items) {
        Ref<DaemonPBZorbiItemPreference> item = DaemonPBZorbiItemPreference::make();
        item->setVeskId(id);
        item->setPreference(preference);
        item->setPreferenceType(1);
        list->addPreferences(item);
    }
    return list->data().toString();
}

// The store's catalogue the media library imports from: songs by store identifier (titles "<title> Album"
// for their albums; an album store identifier when not 0), and playlists by global identifier.
struct TasteCatalogueSong {
    std::string id, title;
    int64_t albumStoreID = 0;
};
inline bool writeTasteStoreCatalogue(const std::vector<TasteCatalogueSong>& songs, const std::vector<std::string>& playlists = {}) {
    OBDictionary known, lists;
    for (const auto& song : songs) {
        OBDictionary entry{{"title", song.title}, {"albumTitle", song.title + " Album"}};
        // Without an album identifier the key is left out and not stored as 0.
        if (song.albumStoreID != 0) entry.set("albumStoreID", song.albumStoreID);
        known.set(song.id, OBValue(entry));
    }
    for (const auto& id : playlists) lists.set(id, OBValue::dictionary({{"name", "List " + id}}));
    // The device path is mapped to a host path at the time of the call, so the test's device root
    // has to be in place first. The parent directories are created because a fresh root may not
    // have them.
    const std::string path = OBDeviceRoot::hostPath(VM3StoreCatalogueDevicePath);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    return OBPropertyListSerialization::writePropertyList_toFile_format_error(OBValue::dictionary({{"items", OBValue(known)}, {"playlists", OBValue(lists)}}),
                                                                      path, OBPropertyListXMLFormat_v1_0, nullptr);
}

class PreferenceService {
public:
    explicit PreferenceService(int64_t account) {
        // The bag cache is shared by the whole process, and a bag left by an earlier test would
        // name a server that is gone.
        VIURLBagCache::sharedCache()->invalidateAllURLBags();
        accounts->active = VSAccount::make();
        accounts->active->setUniqueIdentifier(account);
        VSAccountStore::setDefaultStore(accounts.get());
        serveBag({{std::string(MediaContentTasteSyncURLBagKey), server.URLString("/taste")}});
        server.handle("/taste", [this](const OBTestHTTPRequest& request) {
            // The handler reads etag and list under this lock, so a test that changes them while
            // requests may be running must hold it too.
            std::lock_guard guard(lock);
            // Only a GET whose tag matches gets 304. Other requests, a POST included, get 200 with
            // the current list. The body of a POST is not applied: a test that expects a new list
            // or tag has to set it itself.
            if (request.method == "GET" && request.header("If-None-Match") == etag) return OBTestHTTPResponse::text("", 304).header("ETag", etag);
            return OBTestHTTPResponse::text(list, 200).header("ETag", etag).header("Content-Type", "application/x-protobuf");
        });
    }
    ~PreferenceService() {
        VSAccountStore::setDefaultStore(nullptr);
        VIURLBagCache::sharedCache()->invalidateAllURLBags();
    }
    // The bag's values, beside the loopback server's trust.
    void serveBag(OBDictionary bag) {
        // The bag is taken by value, so this addition does not reach the caller's dictionary. It
        // replaces any "trustedDomains" the caller passed.
        bag.set("trustedDomains", OBValue(OBArray{OBValue("127.0.0.1")}));
        server.handle("/bag", OBTestHTTPResponse::json(OBJSONSerialization::dataWithJSONObject_options_error(OBValue(bag), 0, nullptr)->toString()));
        OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain))->setObject(OBValue(server.URLString("/bag")), "URLBagURL");
        // Invalidated last, once the new bag is served and its address recorded, so that the next
        // load finds the new values.
        VIURLBagCache::sharedCache()->invalidateAllURLBags();
    }
    // Counts requests to "/taste" of any method, including those answered 304; bag loads are not
    // counted.
    size_t requests() { return server.requestsForPath("/taste").size(); }

    OBTestHTTPServer server;
    Ref<TasteTestAccountStore> accounts = TasteTestAccountStore::make();
    std::mutex lock;
    std::string etag = "41";
    // Preference 1 is a like and 2 a dislike.
    std::string list = encodedTasteList({{1001, 1}, {1002, 2}});
};
