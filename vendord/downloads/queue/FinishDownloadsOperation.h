#pragma once
// Sends the finish and cancel reports the store is owed ("finished_download"
// rows), one request each, and deletes a row once the store took its report.
// A row that fails stays for a later run; within this process it is not sent
// again (nor while another run is sending it), so a store that keeps failing
// is asked once per row, not after every commit. A stored "finish_url" is
// followed only when it is http or https, and the account's token goes only
// to a host the store's bag trusts.

#include "platform/frameworks/storefw/VIOperation.h"

#include <mutex>

class DownloadsDatabase;
class OBRegistry;
class VSSQLitePredicate;

class FinishDownloadsOperation : public VIOperation {
public:
    // Every pending row of the daemon's downloads database (or of the one given).
    static Ref<FinishDownloadsOperation> make(DownloadsDatabase* database = nullptr);
    static Ref<FinishDownloadsOperation> initWithFinishedDownloadPredicate(Ref<VSSQLitePredicate> predicate,
                                                                           DownloadsDatabase* database = nullptr);
    Ref<VSSQLitePredicate> finishedDownloadPredicate() const;

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    FinishDownloadsOperation() = default;
    struct Report;
    std::vector<Report> _pendingReports(DownloadsDatabase* database);
    bool _sendReport(const Report& report);
    static bool _rowExists(DownloadsDatabase* database, int64_t rowID);
    static bool _deleteRow(DownloadsDatabase* database, int64_t rowID);

    mutable std::mutex _lock;
    Ref<VSSQLitePredicate> _predicate;
    Ref<DownloadsDatabase> _database;
    bool _skippedRows = false;  // rows another run sends, or that failed earlier: not done by this run
};
