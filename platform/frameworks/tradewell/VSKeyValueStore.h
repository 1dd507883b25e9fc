#pragma once
// Small property-list values kept by domain and key on the device, in
// "kvs.sqlitedb" of the daemon's library folder (table kvs_value: domain, key,
// value as a binary property list). Domains and keys are always bound, never
// pasted into the SQL. Reads and writes run on the database's own queue; work
// started from inside a read session or a modify transaction runs in place, so
// a transaction's steps commit together. Completion blocks run on a global
// queue, never on the caller's thread.
//
// The account store's persistence lives here too: "KnownAccounts" of the
// store's pairing domain holds the pairing representation of every account,
// and the active account's dictionary sits key by key in the domain where it
// was last written.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/tradewell/VSAccount.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class OBRegistry;
class VSSQLiteDatabase;

inline constexpr std::string_view kVSPairgateDomainMelodexStore = "com.orivane.mobile.Melodex.store";
inline constexpr std::string_view kVSPairgateDomainMelodexStoreDaemon = "com.orivane.vendord";
inline constexpr std::string_view kVSKeyValueStoreKnownAccountsKey = "KnownAccounts";
inline constexpr std::string_view kVSKeyValueStoreActiveLockerAccountKey = "ActiveLockerDSPersonID";
inline constexpr std::string_view kVSKeyValueStoreDefaultAccountNameKey = "DefaultAccountName";

class VSKeyValueStore : public OBObject {
public:
    using CompletionBlock = std::function<void(bool success)>;

    // The daemon's store, "kvs.sqlitedb" in its library folder of the current device root.
    static Ref<VSKeyValueStore> make();
    // Null when the file cannot be opened.
    static Ref<VSKeyValueStore> initWithDatabasePath(const std::string& path);
    static std::string defaultDatabasePath();
    ~VSKeyValueStore() override;

    // Raw values (a binary property list each). No data removes the key.
    std::optional<OBData> copyDataForDomain_key(std::string_view domain, std::string_view key);
    bool setData_forDomain_key(const std::optional<OBData>& data, std::string_view domain, std::string_view key);

    // Property-list values; a null value removes the key. A stored value that does not decode reads as null.
    OBValue valueForDomain_key(std::string_view domain, std::string_view key);
    bool setValue_forDomain_key(const OBValue& value, std::string_view domain, std::string_view key);
    void setValue_forDomain_key_completionBlock(const OBValue& value, std::string domain, std::string key,
                                                CompletionBlock completion);
    void getValueForDomain_key_usingBlock(std::string domain, std::string key, std::function<void(const OBValue&)> block);
    // Every entry of the dictionary in one transaction (a null value removes its key).
    bool setValuesWithDictionary_forDomain(const OBDictionary& values, std::string_view domain);
    void setValuesWithDictionary_forDomain_completionBlock(OBDictionary values, std::string domain,
                                                           CompletionBlock completion);
    void removeAllValuesWithCompletionBlock(CompletionBlock completion);
    void removeAllValuesForDomain_completionBlock(std::string domain, CompletionBlock completion);
    bool removeAllValuesForDomain(std::string_view domain);

    // A read session: the block's reads see one state of the store.
    void readUsingSessionBlock(const std::function<void()>& block);
    // A modify transaction: committed when the block answers true, else rolled back.
    bool modifyUsingTransactionBlock(const std::function<bool()>& block);

    // The accounts of "KnownAccounts" (entries that are no account are skipped), with the active
    // account and the active locker account marked from their keys.
    std::vector<Ref<VSAccount>> copyAccounts();
    // The active account's DSID as stored, from the daemon's domain, else the store's; *domain tells which.
    OBValue copyAccountDSIDReturningDomain(std::string* domain);
    // Writes an account's pairing representation into the domain, key by key.
    bool setAccountDictionary_forDomain(const OBDictionary& representation, std::string_view domain);
    // Removes the account dictionary's keys from the domain.
    bool removeAccountFromDomain(std::string_view domain);

    static void obRegister(OBRegistry&);

private:
    explicit VSKeyValueStore(Ref<VSSQLiteDatabase> database);
    void finishOnGlobalQueue(CompletionBlock completion, bool success) const;

    Ref<VSSQLiteDatabase> _database;
};
