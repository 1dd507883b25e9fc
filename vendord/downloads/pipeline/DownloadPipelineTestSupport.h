#pragma once
// What the pipeline's tests and benchmark read back: a file's bytes, the
// "Range" of each request the store fixture recorded for a path, a
// download's phase and where its finish put its file.

#include "platform/core/OBData.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBError.h"
#include "platform/frameworks/tradewell/VSCoding.h"
#include "platform/frameworks/tradewell/VSSQLitePredicate.h"
#include "vendord/downloads/database/DownloadAssetEntity.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/DownloadsSession.h"

#include <httplib.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

inline std::string DownloadPipelineTestFileContents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Sets a fault of the store fixture at the port (its JSON form); whether the fixture took it.
inline bool DownloadPipelineTestSetFault(int port, const std::string& json) {
    auto r = httplib::Client("127.0.0.1", port).Post("/_fixture/fault", json, "application/json");
    return r && r->status == 200;
}

// The "Range" header of each GET of the path the fixture at the port recorded, in order ("" for none).
inline std::vector<std::string> DownloadPipelineTestRangesRequested(int port, const std::string& path) {
    auto r = httplib::Client("127.0.0.1", port).Get("/_fixture/requests");
    OBValue requests = r ? OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(r->body), 0, nullptr) : OBValue();
    std::vector<std::string> ranges;
    for (size_t i = 0; i < requests.count(); ++i) {
        if (requests[i]["path"].stringValue() != path || requests[i]["method"].stringValue() != "GET") continue;
        std::string range;
        for (const auto& [name, value] : requests[i]["headers"].dictionary())
            if (name == "Range" || name == "range") range = value.stringValue();
        ranges.push_back(range);
    }
    return ranges;
}

// The item ids of the finish reports the store fixture at the port received, in order.
inline std::vector<int64_t> DownloadPipelineTestFinishReports(int port) {
    auto r = httplib::Client("127.0.0.1", port).Get("/_fixture/state");
    OBValue state = r ? OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(r->body), 0, nullptr) : OBValue();
    std::vector<int64_t> items;
    for (size_t i = 0; i < state["finished"].count(); ++i) items.push_back(state["finished"][i]["songId"].longLongValue());
    return items;
}

// The download's phase, waiting when it has none.
inline std::string DownloadPipelineTestPhaseOf(DownloadsDatabase* database, int64_t downloadID) {
    std::string phase;
    database->readUsingTransactionBlock([&](DownloadsSession* session) {
        phase = DownloadEntity::initWithPersistentID_inDatabase(downloadID, session->database())
                    ->valueForProperty("IFNULL(download_state.phase, \"VSDownloadPhaseWaiting\")")
                    .stringValue();
    });
    return phase;
}

// The error a failed download keeps in its row, none before it has one.
inline Ref<OBError> DownloadPipelineTestStoredError(DownloadsDatabase* database, int64_t downloadID) {
    OBValue archived;
    database->readUsingTransactionBlock([&](DownloadsSession* session) {
        archived = DownloadEntity::initWithPersistentID_inDatabase(downloadID, session->database())->valueForProperty("download_state.download_error");
    });
    return archived.isData() ? VSCodingCreateObjectFromArchivableData(archived.data()).objectAs<OBError>() : nullptr;
}

// The installed file of a finished download: its media asset's destination, "" before it has one.
inline std::string DownloadPipelineTestInstalledPath(DownloadsDatabase* database, int64_t downloadID) {
    std::string path;
    database->readUsingTransactionBlock([&](DownloadsSession* session) {
        auto assets = DownloadAssetEntity::queryWithDatabase_predicate(
            session->database(), VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong("download_id", downloadID), {});
        for (int64_t assetID : assets->copyEntityIdentifiers()) {
            std::string url = DownloadAssetEntity::initWithPersistentID_inDatabase(assetID, session->database())->valueForProperty("destination_url").stringValue();
            if (url.rfind("file://", 0) == 0) path = OBURL::URLWithString(url)->path();
        }
    });
    return path;
}
