#pragma once
// One purchased item in the purchase-history cache. Identifiers are decimal
// strings and compare as strings; the library, the artwork cache and the
// lookups find an item by its store identifier.

#include "platform/persist/OBManagedObject.h"

#include <optional>
#include <set>
#include <string>

class FLTolanoServerDatabase;
class OBManagedObjectContext;
class OBRegistry;

class FLTolanoServerItem : public OBManagedObject {
public:
    FLTolanoServerItem() = default;
    static Ref<FLTolanoServerItem> initIntoManagedObjectContext(OBManagedObjectContext* context);

    // The store identifiers of all items of all accounts; none when the fetch fails (logged).
    static std::optional<std::set<std::string>> allStoreIDsInManagedObjectContext(OBManagedObjectContext* context);

    std::string storeID() { return valueForKeyAs<std::string>("storeID"); }
    void setStoreID(const std::string& id) { setValue_forKey(id, "storeID"); }
    std::string cloudID() { return valueForKeyAs<std::string>("cloudID"); }
    void setCloudID(const std::string& id) { setValue_forKey(id, "cloudID"); }
    std::string title() { return valueForKeyAs<std::string>("title"); }
    void setTitle(const std::string& title) { setValue_forKey(title, "title"); }
    std::string artist() { return valueForKeyAs<std::string>("artist"); }
    void setArtist(const std::string& artist) { setValue_forKey(artist, "artist"); }
    std::string artworkURLString() { return valueForKeyAs<std::string>("artworkURLString"); }
    void setArtworkURLString(const std::string& url) { setValue_forKey(url, "artworkURLString"); }
    std::string artworkTokenCode() { return valueForKeyAs<std::string>("artworkTokenCode"); }
    void setArtworkTokenCode(const std::string& token) { setValue_forKey(token, "artworkTokenCode"); }
    bool isHidden() { return valueForKeyAs<bool>("isHidden"); }
    void setIsHidden(bool hidden) { setValue_forKey(hidden, "isHidden"); }
    OBValue purchasedAt() { return valueForKey("purchasedAt"); }
    void setPurchasedAt(OBDate date) { setValue_forKey(date, "purchasedAt"); }
    std::string sortedTitle() { return valueForKeyAs<std::string>("sortedTitle"); }
    std::string sortedAuthor() { return valueForKeyAs<std::string>("sortedAuthor"); }
    std::string genre() { return valueForKeyAs<std::string>("genre"); }
    // A number holding a bool, none when the service did not say.
    OBValue isExplicit() { return valueForKey("isExplicit"); }
    // Present for preorders only.
    OBValue expectedDate() { return valueForKey("expectedDate"); }
    // The buy parameters that download the item again.
    std::string storeDownloadParameters() { return valueForKeyAs<std::string>("storeDownloadParameters"); }
    Ref<FLTolanoServerDatabase> database();
    void setDatabase(FLTolanoServerDatabase* database);

    static void obRegister(OBRegistry&);
};
