#include "platform/frameworks/tradewell/VSAppPurchaseHistoryDatabase.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSSQLiteDatabase.h"
#include "platform/frameworks/tradewell/VSSQLiteStatement.h"

#include <filesystem>
#include <optional>

OB_REGISTERS(VSAppPurchaseHistoryDatabase);

namespace {

// Property names map onto fixed columns: no name from a caller reaches the SQL text.
constexpr std::pair<std::string_view, std::string_view> columns[] = {
    {VSAppPurchaseHistoryEntryStoreID, "store_id"},
    {VSAppPurchaseHistoryEntryAccountUniqueIdentifier, "account_unique_identifier"},
    {VSAppPurchaseHistoryEntryBundleID, "bundle_id"},
    {VSAppPurchaseHistoryEntryTitle, "title"},
    {VSAppPurchaseHistoryEntryRedownloadParams, "redownload_params"},
    {VSAppPurchaseHistoryEntryIsFamilyShareable, "is_family_shareable"},
    {VSAppPurchaseHistoryEntryPurchaseDate, "purchase_date"},
};

std::optional<std::string_view> columnForProperty(std::string_view property) {
    for (auto [name, column] : columns)
        if (name == property) return column;
    return std::nullopt;
}

void createSchema(VSSQLiteDatabase* database) {
    database->executeSQL(
        "CREATE TABLE IF NOT EXISTS app_purchase_history (pid INTEGER PRIMARY KEY, store_id INTEGER NOT NULL, "
        "account_unique_identifier INTEGER NOT NULL DEFAULT 0, bundle_id TEXT, title TEXT, redownload_params TEXT, "
        "is_family_shareable INTEGER NOT NULL DEFAULT 0, purchase_date REAL, "
        "UNIQUE (store_id, account_unique_identifier));");
    database->executeSQL("CREATE INDEX IF NOT EXISTS app_purchase_history_bundle_id ON app_purchase_history (bundle_id);");
}

}  // namespace

std::string VSAppPurchaseHistoryDatabase::defaultDatabasePath() {
    std::string folder = OBDeviceRoot::hostPath("/var/mobile/Library/com.orivane.melodexstore");
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder + "/apppurchasehistory.sqlitedb";
}

Ref<VSAppPurchaseHistoryDatabase> VSAppPurchaseHistoryDatabase::newDefaultInstance() { return initWithPath(defaultDatabasePath()); }

Ref<VSAppPurchaseHistoryDatabase> VSAppPurchaseHistoryDatabase::initWithPath(const std::string& path) {
    Ref<VSSQLiteDatabase> database = VSSQLiteDatabase::initWithDatabasePath(path);
    if (!database) return nullptr;
    database->setSetupBlock(createSchema);
    database->dispatchBlockSync([&] { createSchema(database.get()); });
    Ref<VSAppPurchaseHistoryDatabase> history = adopt(new VSAppPurchaseHistoryDatabase());
    history->_database = database;
    return history;
}

void VSAppPurchaseHistoryDatabase::readUsingTransactionBlock(const std::function<void(VSAppPurchaseHistoryDatabase*)>& block) {
    _database->performTransactionWithBlock([&] {
        block(this);
        return false;
    });
}

bool VSAppPurchaseHistoryDatabase::modifyUsingTransactionBlock(const std::function<bool(VSAppPurchaseHistoryDatabase*)>& block) {
    return _database->performTransactionWithBlock([&] { return block(this); });
}

bool VSAppPurchaseHistoryDatabase::enumerateEntriesWithStoreID_properties_usingBlock(
    int64_t storeID, const std::vector<std::string_view>& properties, const EntryBlock& block) {
    std::string select;
    for (std::string_view property : properties) {
        std::optional<std::string_view> column = columnForProperty(property);
        if (!column) return false;
        select += (select.empty() ? "" : ", ") + std::string(*column);
    }
    if (select.empty()) select = "pid";
    std::string sql = "SELECT " + select + " FROM app_purchase_history WHERE store_id = ? ORDER BY pid;";
    return _database->prepareStatementForSQL_cache_usingBlock(sql, true, [&](VSSQLiteStatement* statement) {
        statement->bindValue_atIndex(OBValue(storeID), 1);
        bool stop = false;
        while (!stop && statement->statementHasRowAfterStepping()) {
            OBArray values;
            for (size_t i = 0; i < properties.size(); ++i) values.push_back(statement->valueAtColumn(int(i)));
            block(values, &stop);
        }
    });
}

bool VSAppPurchaseHistoryDatabase::setEntry(const OBDictionary& entry) {
    if (!entry.find(VSAppPurchaseHistoryEntryStoreID)) return false;
    std::string names, marks, updates;
    OBArray bindings;
    for (const auto& [property, value] : entry) {
        std::optional<std::string_view> column = columnForProperty(property);
        if (!column) return false;
        std::string name(*column);
        names += (names.empty() ? "" : ", ") + name;
        marks += marks.empty() ? "?" : ", ?";
        updates += (updates.empty() ? "" : ", ") + name + " = excluded." + name;
        bindings.push_back(value.isBool() ? OBValue(int64_t(value.boolValue())) : value);
    }
    // An update in place keeps the entry's row, its place in the order and the values not given.
    return _database->executeSQL_bindings("INSERT INTO app_purchase_history (" + names + ") VALUES (" + marks +
                                              ") ON CONFLICT (store_id, account_unique_identifier) DO UPDATE SET " + updates + ";",
                                          bindings);
}

bool VSAppPurchaseHistoryDatabase::removeEntriesForAccountUniqueIdentifier(int64_t account) {
    return _database->executeSQL_bindings("DELETE FROM app_purchase_history WHERE account_unique_identifier = ?;", OBArray{OBValue(account)});
}

void VSAppPurchaseHistoryDatabase::obRegister(OBRegistry& r) {
    r.def<VSAppPurchaseHistoryDatabase, OBObject>("VSAppPurchaseHistoryDatabase");
}
