#include "platform/frameworks/tradewell/VSKeyValueStore.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSSQLiteDatabase.h"
#include "platform/frameworks/tradewell/VSSQLiteStatement.h"

#include <filesystem>

OB_REGISTERS(VSKeyValueStore);

namespace {
constexpr std::string_view Schema =
    "CREATE TABLE IF NOT EXISTS kvs_value (domain TEXT NOT NULL, key TEXT NOT NULL, value BLOB, "
    "PRIMARY KEY (domain, key));";

OBValue text(std::string_view s) { return OBValue(std::string(s)); }

// A designation names a DSID: the account of scope 0 holds it, else the last one of another scope.
Ref<VSAccount> designated(const std::vector<Ref<VSAccount>>& accounts, int64_t dsid) {
    Ref<VSAccount> other;
    for (const Ref<VSAccount>& account : accounts) {
        if (!dsid || account->uniqueIdentifier() != dsid) continue;
        if (account->accountScope() == 0) return account;
        other = account;
    }
    return other;
}

std::optional<OBData> encode(const OBValue& value) {
    return OBPropertyListSerialization::dataWithPropertyList_format_options_error(value, OBPropertyListBinaryFormat_v1_0, 0,
                                                                                  nullptr);
}
}  // namespace

std::string VSKeyValueStore::defaultDatabasePath() {
    std::string folder = OBDeviceRoot::hostPath("/var/mobile/Library/com.orivane.vendord");
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder + "/kvs.sqlitedb";
}

VSKeyValueStore::VSKeyValueStore(Ref<VSSQLiteDatabase> database) : _database(std::move(database)) {}

VSKeyValueStore::~VSKeyValueStore() = default;

Ref<VSKeyValueStore> VSKeyValueStore::make() { return initWithDatabasePath(defaultDatabasePath()); }

Ref<VSKeyValueStore> VSKeyValueStore::initWithDatabasePath(const std::string& path) {
    Ref<VSSQLiteDatabase> database = VSSQLiteDatabase::initWithDatabasePath(path);
    if (!database) return nullptr;
    // Run again on a connection that was reset after damage.
    database->setSetupBlock([](VSSQLiteDatabase* db) { db->executeSQL(Schema); });
    if (!database->executeSQL(Schema)) return nullptr;
    return adopt(new VSKeyValueStore(std::move(database)));
}

std::optional<OBData> VSKeyValueStore::copyDataForDomain_key(std::string_view domain, std::string_view key) {
    std::optional<OBData> data;
    _database->prepareStatementForSQL_cache_usingBlock(
        "SELECT value FROM kvs_value WHERE domain = ? AND key = ?", true, [&](VSSQLiteStatement* statement) {
            if (!statement->bindValues({text(domain), text(key)})) return;
            if (!statement->statementHasRowAfterStepping()) return;
            OBValue value = statement->valueAtColumn(0);
            if (value.isData()) data = value.data();
        });
    return data;
}

bool VSKeyValueStore::setData_forDomain_key(const std::optional<OBData>& data, std::string_view domain,
                                            std::string_view key) {
    if (!data)
        return _database->executeSQL_bindings("DELETE FROM kvs_value WHERE domain = ? AND key = ?", {text(domain), text(key)});
    return _database->executeSQL_bindings("INSERT OR REPLACE INTO kvs_value (domain, key, value) VALUES (?, ?, ?)",
                                          {text(domain), text(key), OBValue(*data)});
}

OBValue VSKeyValueStore::valueForDomain_key(std::string_view domain, std::string_view key) {
    std::optional<OBData> data = copyDataForDomain_key(domain, key);
    if (!data) return OBValue();
    return OBPropertyListSerialization::propertyListWithData_options_format_error(*data, 0, nullptr, nullptr);
}

bool VSKeyValueStore::setValue_forDomain_key(const OBValue& value, std::string_view domain, std::string_view key) {
    if (value.isNull()) return setData_forDomain_key(std::nullopt, domain, key);
    std::optional<OBData> data = encode(value);
    if (!data) {
        VSDebugLog(1, "VSKeyValueStore: value for %@/%@ is no property list", std::string(domain), std::string(key));
        return false;
    }
    return setData_forDomain_key(data, domain, key);
}

void VSKeyValueStore::setValue_forDomain_key_completionBlock(const OBValue& value, std::string domain, std::string key,
                                                             CompletionBlock completion) {
    Ref<VSKeyValueStore> self(this);
    _database->dispatchBlockAsync([self, value, domain = std::move(domain), key = std::move(key),
                                   completion = std::move(completion)]() mutable {
        self->finishOnGlobalQueue(std::move(completion), self->setValue_forDomain_key(value, domain, key));
    });
}

void VSKeyValueStore::getValueForDomain_key_usingBlock(std::string domain, std::string key,
                                                       std::function<void(const OBValue&)> block) {
    Ref<VSKeyValueStore> self(this);
    _database->dispatchBlockAsync([self, domain = std::move(domain), key = std::move(key), block = std::move(block)] {
        OBValue value = self->valueForDomain_key(domain, key);
        if (block) obDispatchAsync(obDispatchGetGlobalQueue(), [block, value] { block(value); });
    });
}

bool VSKeyValueStore::setValuesWithDictionary_forDomain(const OBDictionary& values, std::string_view domain) {
    return modifyUsingTransactionBlock([&] {
        for (const auto& [key, value] : values)
            if (!setValue_forDomain_key(value, domain, key)) return false;
        return true;
    });
}

void VSKeyValueStore::setValuesWithDictionary_forDomain_completionBlock(OBDictionary values, std::string domain,
                                                                        CompletionBlock completion) {
    Ref<VSKeyValueStore> self(this);
    _database->dispatchBlockAsync([self, values = std::move(values), domain = std::move(domain),
                                   completion = std::move(completion)]() mutable {
        self->finishOnGlobalQueue(std::move(completion), self->setValuesWithDictionary_forDomain(values, domain));
    });
}

void VSKeyValueStore::removeAllValuesWithCompletionBlock(CompletionBlock completion) {
    Ref<VSKeyValueStore> self(this);
    _database->dispatchBlockAsync([self, completion = std::move(completion)]() mutable {
        self->finishOnGlobalQueue(std::move(completion), self->_database->executeSQL("DELETE FROM kvs_value"));
    });
}

bool VSKeyValueStore::removeAllValuesForDomain(std::string_view domain) {
    return _database->executeSQL_bindings("DELETE FROM kvs_value WHERE domain = ?", {text(domain)});
}

void VSKeyValueStore::removeAllValuesForDomain_completionBlock(std::string domain, CompletionBlock completion) {
    Ref<VSKeyValueStore> self(this);
    _database->dispatchBlockAsync([self, domain = std::move(domain), completion = std::move(completion)]() mutable {
        self->finishOnGlobalQueue(std::move(completion), self->removeAllValuesForDomain(domain));
    });
}

void VSKeyValueStore::readUsingSessionBlock(const std::function<void()>& block) { _database->dispatchBlockSync(block); }

bool VSKeyValueStore::modifyUsingTransactionBlock(const std::function<bool()>& block) {
    return _database->performTransactionWithBlock(block);
}

std::vector<Ref<VSAccount>> VSKeyValueStore::copyAccounts() {
    std::vector<Ref<VSAccount>> accounts;
    readUsingSessionBlock([&] {
        OBValue known = valueForDomain_key(kVSPairgateDomainMelodexStore, kVSKeyValueStoreKnownAccountsKey);
        if (!known.isArray()) return;
        int64_t active = 0;
        if (OBValue dsid = copyAccountDSIDReturningDomain(nullptr); dsid.isInteger()) active = dsid.longLongValue();
        OBValue locker = valueForDomain_key(kVSPairgateDomainMelodexStore, kVSKeyValueStoreActiveLockerAccountKey);
        for (const OBValue& each : known.array()) {
            if (!each.isDictionary() || !each[kVSPairgateKeyAccountDSPersonID].isInteger()) continue;
            Ref<VSAccount> account = VSAccount::make();
            account->setPairgateDictionary(each.dictionary());
            if (!account->uniqueIdentifier()) continue;
            accounts.push_back(account);
        }
        if (Ref<VSAccount> found = designated(accounts, active)) found->setActive(true);
        if (Ref<VSAccount> found = designated(accounts, locker.isInteger() ? locker.longLongValue() : 0))
            found->setActiveLockerAccount(true);
    });
    return accounts;
}

OBValue VSKeyValueStore::copyAccountDSIDReturningDomain(std::string* domain) {
    OBValue found;
    readUsingSessionBlock([&] {
        for (std::string_view each : {kVSPairgateDomainMelodexStoreDaemon, kVSPairgateDomainMelodexStore}) {
            OBValue dsid = valueForDomain_key(each, kVSPairgateKeyAccountDSPersonID);
            if (dsid.isNull()) continue;
            found = dsid;
            if (domain) *domain = std::string(each);
            return;
        }
    });
    return found;
}

bool VSKeyValueStore::setAccountDictionary_forDomain(const OBDictionary& representation, std::string_view domain) {
    // The whole dictionary replaces the last one: keys the new one lacks go.
    return modifyUsingTransactionBlock([&] {
        if (!removeAccountFromDomain(domain)) return false;
        return setValuesWithDictionary_forDomain(representation, domain);
    });
}

bool VSKeyValueStore::removeAccountFromDomain(std::string_view domain) {
    return modifyUsingTransactionBlock([&] {
        for (std::string_view key : VSAccountPairgateKeys())
            if (!setData_forDomain_key(std::nullopt, domain, key)) return false;
        return true;
    });
}

void VSKeyValueStore::finishOnGlobalQueue(CompletionBlock completion, bool success) const {
    if (completion) obDispatchAsync(obDispatchGetGlobalQueue(), [completion = std::move(completion), success] { completion(success); });
}

void VSKeyValueStore::obRegister(OBRegistry& r) {
    r.def<VSKeyValueStore, OBObject>("VSKeyValueStore")
        .exposed("copyAccounts", &VSKeyValueStore::copyAccounts)
        .exposed("removeAccountFromDomain:", &VSKeyValueStore::removeAccountFromDomain)
        .exposed("removeAllValuesForDomain:", &VSKeyValueStore::removeAllValuesForDomain)
        .exposed("setValuesWithDictionary:forDomain:", &VSKeyValueStore::setValuesWithDictionary_forDomain);
}
