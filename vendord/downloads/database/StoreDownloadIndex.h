#pragma once
// What a merge of store queue records asks of the database for each record, read for the whole list
// in a few queries: the download of the record's item and transaction, and whether a finish report
// for it is still owed. The merge tells it of each download it adds, so a later record of the same
// item and transaction finds that one; a row written in a form it cannot mirror sends every later
// question back to the database.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class DownloadsSession;
class OBRegistry;
class StoreDownload;

class StoreDownloadIndex : public OBObject {
public:
    // The session is borrowed: the index lives inside one of its transactions.
    static Ref<StoreDownloadIndex> initWithStoreDownloads_session(const std::vector<Ref<StoreDownload>>& storeDownloads,
                                                                  DownloadsSession* session);

    // The download's id (the lowest when several match), 0 for none or without a transaction identifier.
    int64_t downloadIDForStoreDownload(const StoreDownload* storeDownload) const;
    bool hasFinishReportForStoreDownload(const StoreDownload* storeDownload) const;
    // A row just added with these store item and transaction values.
    void addDownloadID_storeItemID_transactionID(int64_t downloadID, const OBValue& itemID, const OBValue& transactionID);
    // False once a row it could not mirror was added: every question then goes to the database.
    bool mirrors() const noexcept { return _mirrors; }

    static void obRegister(OBRegistry&);

private:
    using Key = std::pair<int64_t, std::string>;
    StoreDownloadIndex() = default;
    void _readTable(const char* table, const std::vector<int64_t>& itemIDs, bool keepsIDs);

    DownloadsSession* _session = nullptr;
    bool _mirrors = true;
    std::map<Key, int64_t> _downloads;
    std::set<Key> _finishReports;
};
