#pragma once
// Restores purchases after a device restore: the restore rows given are read
// as restore items, each resolved to the account that may download it (a
// family member's through the signed-in account; an unknown buyer's name
// prompts once per run), asked of the store per account, and the answers
// written into the rows: a restored row becomes an ordinary store download;
// the others are cancelled, kept for a later retry (soft failures, cancelled
// sign-ins, the store's terms) or, for an application whose data waits in the
// backup, handed on to the pipeline with restore state 1. The store download
// queue runs one at a time, by class name.

#include "platform/core/OBValue.h"
#include "platform/frameworks/storefw/VIOperation.h"
#include "vendord/installs/restore/RestoreDownloadItemsOperationDelegate.h"
#include "vendord/installs/restore/RestorePodcastItemsOperation.h"

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

class DownloadEntity;
class DownloadSessionProperties;
class DownloadsChangeset;
class DownloadsTransaction;
class OBRegistry;
class RestoreDownloadItem;
class StoreDownload;
class Download;
class VSAccount;
class VSKinring;

inline constexpr std::string_view RestoreSuppressTermsAndConditionsKey = "RestoreSuppressTermsAndConditions";
inline constexpr std::string_view RestoreSoftFailRetryCountKey = "RestoreSoftFailRetryCount";
inline constexpr std::string_view RestoreReasonCancelRetry = "cancel-retry";
inline constexpr std::string_view RestoreRetrySoftFailedJob = "com.orivane.vendord.RetrySoftFailedRestoreDownloads";
inline constexpr std::string_view RestoreRetryCanceledJob = "com.orivane.vendord.RetryCanceledRestoreDownloads";
inline constexpr int64_t RestoreMaximumSoftFailRetries = 5;

class RestoreDownloadsOperation : public VIOperation, public RestoreDownloadItemsOperationDelegate, public RestorePodcastItemsOperationDelegate {
public:
    static Ref<RestoreDownloadsOperation> initWithDownloadIdentifiers_restoreReason(std::vector<int64_t> ids, std::string reason);
    // The store download queue's form: an array of download ids.
    static Ref<OBObject> initWithDownloadIdentifiersValue_restoreReason(const OBValue& ids, const std::string& reason);

    const std::vector<int64_t>& downloadIdentifiers() const noexcept { return _downloadIDs; }
    const std::string& restoreReason() const noexcept { return _restoreReason; }

    static bool shouldSuppressTermsAndConditionsDialogs();
    static void setShouldSuppressTermsAndConditionsDialogs(bool suppress);
    static void resetShouldSuppressTermsAndConditionsDialogs();

    void restoreDownloadItemsOperation_didReceiveResponse(RestoreDownloadItemsOperation* operation,
                                                          RestoreDownloadItemsResponse* response) override;
    // Applied at once, each in its own write of the downloads database.
    void restorePodcastItemsOperation_didReceiveResponse(RestorePodcastItemsOperation* operation, RestorePodcastItemsResponse* response) override;
    // Sign-in with the cancel-retry prompt of a "cancel-retry" run.
    bool impl_copyAccountID_byAuthenticatingWithContext(OBValue* accountID, const OBValue& context, Ref<OBError>* error);

    // The classes of errors.
    static bool _isErrorCancelFailure(const OBError* error);
    static bool _isErrorSoftFail(const OBError* error);
    static bool _shouldAutomaticallyRetryAfterSoftFailError(const OBError* error);
    static int64_t _downloadRestoreStateForError(const OBError* error);

    bool hadAutoRetrySoftFailure() const noexcept { return _hadAutoRetrySoftFailure; }
    bool hadCancelFailure() const noexcept { return _hadCancelFailure; }
    bool hadHardFailure() const noexcept { return _hadHardFailure; }

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    RestoreDownloadsOperation() = default;
    using Items = std::vector<Ref<RestoreDownloadItem>>;

    Ref<VSKinring> _loadFamily();
    Items _newRestoreItemsWithDownloadIDs(const std::vector<int64_t>& ids);
    void _measureRestoreData(const Items& items);
    std::optional<int64_t> _accountIDForAccountName_error(const std::string& name, Ref<OBError>* error);
    void _establishPrimaryAccount();
    bool _preflightAccountWithID_isFamily_error(int64_t accountID, bool isFamily, Ref<OBError>* error);
    bool _shouldAuthenticateForCancelRetry();
    void _sortInvalidItem(const Ref<RestoreDownloadItem>& item, const Ref<OBError>& accountError, const Ref<OBError>& eligibilityError,
                          Items& hard, Items& soft, Items& cancel);
    void _failInvalidItems(const Items& hard, const Items& soft, const Items& cancel);
    bool _restoreAccounts(std::map<int64_t, Items>& byAccount, const std::set<int64_t>& family, bool primaryEstablished);
    bool _restorePodcasts(const Items& podcasts);
    void _applyInOneTransaction(const std::vector<Ref<RestoreDownloadItemsResponse>>& responses);

    void _applyResponses_withTransaction(const std::vector<Ref<RestoreDownloadItemsResponse>>& responses, DownloadsTransaction* transaction);
    void _hardFailRestoreItem_download_transaction_error(const RestoreDownloadItem* item, DownloadEntity* download,
                                                         DownloadsTransaction* transaction, const Ref<OBError>& error);
    void _applyPodcastResponse_withTransaction(const RestorePodcastItemsResponse* response, DownloadsTransaction* transaction);
    // A request item the answer named no download for: left, handed to its client's handler, or failed by `state`.
    void _failUnansweredItem(const RestoreDownloadItem* item, DownloadEntity* row, DownloadsTransaction* transaction, int64_t state,
                             const Ref<OBError>& hardError, const Ref<OBError>& responseError, bool cancelRetry);
    Ref<DownloadsChangeset> _softFailRestoreItem_download_withRestoreState_error(const RestoreDownloadItem* item, DownloadEntity* download,
                                                                                int64_t state, const Ref<OBError>& error);
    bool _updateDownloadEntity_withTransaction_storeDownload_accountID(DownloadEntity* download, DownloadsTransaction* transaction,
                                                                       const StoreDownload* storeDownload, const OBValue& accountID);
    static Ref<Download> _newDownloadWithStoreDownload(const StoreDownload* storeDownload);
    static Ref<DownloadSessionProperties> _copyDownloadSessionPropertiesForItem_download(const RestoreDownloadItem* item, DownloadEntity* download);
    void _scheduleAutomaticRetry();
    void _scheduleCancelRetry();

    std::vector<int64_t> _downloadIDs;
    std::string _restoreReason;
    std::mutex _cacheLock;
    std::optional<std::map<std::string, OBValue>> _accountIDsByOrivaneID;  // a number, or the error of a failed resolution
    int64_t _cancelRetryAlertState = 0;
    bool _hadAutoRetrySoftFailure = false;
    bool _hadCancelFailure = false;
    bool _hadHardFailure = false;
};
