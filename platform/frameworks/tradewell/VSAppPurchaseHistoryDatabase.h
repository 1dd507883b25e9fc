#pragma once
// The applications the user's accounts have bought, as the store last listed
// them: one "app_purchase_history" row per item and account, read by entry
// property name. Kept in "apppurchasehistory.sqlitedb" beside the software
// updates. Reads run in one transaction that never commits; writes commit
// when their block answers true.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class OBRegistry;
class VSSQLiteDatabase;

inline constexpr std::string_view VSAppPurchaseHistoryEntryStoreID = "storeID";
inline constexpr std::string_view VSAppPurchaseHistoryEntryAccountUniqueIdentifier = "accountUniqueIdentifier";
inline constexpr std::string_view VSAppPurchaseHistoryEntryBundleID = "bundleID";
inline constexpr std::string_view VSAppPurchaseHistoryEntryTitle = "title";
inline constexpr std::string_view VSAppPurchaseHistoryEntryRedownloadParams = "redownloadParams";
inline constexpr std::string_view VSAppPurchaseHistoryEntryIsFamilyShareable = "isFamilyShareable";
inline constexpr std::string_view VSAppPurchaseHistoryEntryPurchaseDate = "purchaseDate";

class VSAppPurchaseHistoryDatabase : public OBObject {
public:
    // The values of the asked properties, in their order; stop ends the enumeration.
    using EntryBlock = std::function<void(const OBArray& values, bool* stop)>;

    static Ref<VSAppPurchaseHistoryDatabase> newDefaultInstance();
    // Null when the file cannot be opened.
    static Ref<VSAppPurchaseHistoryDatabase> initWithPath(const std::string& path);
    static std::string defaultDatabasePath();

    void readUsingTransactionBlock(const std::function<void(VSAppPurchaseHistoryDatabase*)>& block);
    bool modifyUsingTransactionBlock(const std::function<bool(VSAppPurchaseHistoryDatabase*)>& block);

    // Inside a transaction. Unknown property names are refused (false, nothing enumerated).
    bool enumerateEntriesWithStoreID_properties_usingBlock(int64_t storeID, const std::vector<std::string_view>& properties,
                                                           const EntryBlock& block);
    // Adds the entry of its store ID and account, or updates the given properties of the one there; false for unknown names or a write failure.
    bool setEntry(const OBDictionary& entry);
    bool removeEntriesForAccountUniqueIdentifier(int64_t account);

    static void obRegister(OBRegistry&);

private:
    VSAppPurchaseHistoryDatabase() = default;
    Ref<VSSQLiteDatabase> _database;
};
