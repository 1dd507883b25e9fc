#include "vendord/downloads/database/StoreDownloadIndex.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSSQLiteDatabase.h"
#include "platform/frameworks/tradewell/VSSQLiteStatement.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsSession.h"
#include "vendord/downloads/queue/StoreDownload.h"

#include <algorithm>
#include <sqlite3.h>

OB_REGISTERS(StoreDownloadIndex);

namespace {

// Items asked per query: well under SQLite's smallest bound on bound values.
constexpr size_t kItemsPerQuery = 500;

// The record's key as the single-record queries bind it; false without a transaction identifier.
bool keyOf(const StoreDownload* storeDownload, std::pair<int64_t, std::string>* key) {
    OBValue transaction = storeDownload->transactionIdentifier();
    if (transaction.isNull()) return false;
    *key = {int64_t(storeDownload->itemIdentifier()), transaction.stringValue()};
    return true;
}

std::string selectOfItems(const char* table, size_t count) {
    std::string sql = std::string("SELECT pid, store_item_id, store_transaction_id FROM ") + table + " WHERE store_item_id IN (";
    for (size_t i = 0; i < count; ++i) sql += i ? ",?" : "?";
    return sql + ")";
}

}  // namespace

Ref<StoreDownloadIndex> StoreDownloadIndex::initWithStoreDownloads_session(const std::vector<Ref<StoreDownload>>& storeDownloads,
                                                                           DownloadsSession* session) {
    Ref<StoreDownloadIndex> index = adopt(new StoreDownloadIndex());
    index->_session = session;
    std::vector<int64_t> itemIDs;
    itemIDs.reserve(storeDownloads.size());
    Key key;
    for (const auto& storeDownload : storeDownloads)
        if (keyOf(storeDownload.get(), &key)) itemIDs.push_back(key.first);
    std::sort(itemIDs.begin(), itemIDs.end());
    itemIDs.erase(std::unique(itemIDs.begin(), itemIDs.end()), itemIDs.end());
    index->_readTable("download", itemIDs, true);
    index->_readTable("finished_download", itemIDs, false);
    return index;
}

void StoreDownloadIndex::_readTable(const char* table, const std::vector<int64_t>& itemIDs, bool keepsIDs) {
    for (size_t first = 0; first < itemIDs.size(); first += kItemsPerQuery) {
        size_t count = std::min(kItemsPerQuery, itemIDs.size() - first);
        OBArray bindings(itemIDs.begin() + ptrdiff_t(first), itemIDs.begin() + ptrdiff_t(first + count));
        // Full chunks share one cached statement; the last, shorter one is made for its use.
        _session->database()->prepareStatementForSQL_cache_usingBlock(
            selectOfItems(table, count), count == kItemsPerQuery, [&](VSSQLiteStatement* statement) {
                if (!statement->bindValues(bindings)) return;
                sqlite3_stmt* row = statement->statement();
                while (statement->statementHasRowAfterStepping()) {
                    // A transaction stored other than as text never equals the text the queries bind.
                    if (sqlite3_column_type(row, 2) != SQLITE_TEXT) continue;
                    Key key{sqlite3_column_int64(row, 1), statement->stringAtColumn(2)};
                    if (!keepsIDs) {
                        _finishReports.insert(std::move(key));
                        continue;
                    }
                    int64_t pid = sqlite3_column_int64(row, 0);
                    auto [found, added] = _downloads.emplace(std::move(key), pid);
                    if (!added) found->second = std::min(found->second, pid);
                }
            });
    }
}

int64_t StoreDownloadIndex::downloadIDForStoreDownload(const StoreDownload* storeDownload) const {
    if (!_mirrors) {
        Ref<DownloadEntity> existing = _session->downloadForStoreDownload(storeDownload);
        return existing ? existing->persistentID() : 0;
    }
    Key key;
    if (!keyOf(storeDownload, &key)) return 0;
    auto found = _downloads.find(key);
    return found == _downloads.end() ? 0 : found->second;
}

bool StoreDownloadIndex::hasFinishReportForStoreDownload(const StoreDownload* storeDownload) const {
    Key key;
    return keyOf(storeDownload, &key) && _finishReports.count(key);
}

void StoreDownloadIndex::addDownloadID_storeItemID_transactionID(int64_t downloadID, const OBValue& itemID, const OBValue& transactionID) {
    if (transactionID.isNull()) return;  // found by no record
    if (!itemID.isInteger() || !transactionID.isString()) {
        _mirrors = false;
        return;
    }
    _downloads.emplace(Key{itemID.longLongValue(), transactionID.string()}, downloadID);
}

void StoreDownloadIndex::obRegister(OBRegistry& r) { r.def<StoreDownloadIndex, OBObject>("StoreDownloadIndex"); }
