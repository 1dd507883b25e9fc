#pragma once
// Asks the store to restore purchases of one account: the endpoint and its
// limits come from the account's bag ("p2-content-restore"); items of kinds or
// match statuses the bag does not allow are answered at once with 400; the rest
// go by kind, applications first, in chunks of at most "max-item-count"
// (clamped to 1–1,000), and each answer reaches the delegate before the next
// chunk goes. An answer that cancels the batch ends the requests: the items
// not yet asked get its error.

#include "platform/core/OBValue.h"
#include "platform/frameworks/storefw/VIOperation.h"
#include "vendord/installs/restore/RestoreDownloadItemsOperationDelegate.h"

#include <mutex>
#include <optional>
#include <vector>

class OBRegistry;
class RestoreDownloadItem;
class RestoreDownloadItemsResponse;
class StoreDownloadQueueResponse;
class VSAccount;

inline constexpr std::string_view RestoreURLBagKey = "p2-content-restore";
inline constexpr std::string_view RestoreExtraKindsDefaultsKey = "ExtraRestoreKinds";
// The most items one request asks, whatever the bag says.
inline constexpr int64_t RestoreMaximumChunkSize = 1000;
// The store's terms-and-conditions failure.
inline constexpr int64_t RestoreTermsAndConditionsFailureType = 3038;

class RestoreDownloadItemsOperation : public VIOperation {
public:
    static Ref<RestoreDownloadItemsOperation> initWithDownloadItems_account(std::vector<Ref<RestoreDownloadItem>> items,
                                                                           const VSAccount* account);

    Ref<VSAccount> account() const;
    const std::vector<Ref<RestoreDownloadItem>>& downloadItems() const noexcept { return _downloadItems; }
    std::vector<Ref<RestoreDownloadItemsResponse>> responses() const;
    bool shouldShowTermsAndConditionsDialog() const;
    void setShouldShowTermsAndConditionsDialog(bool show);
    // Held weakly; it must be an object that is a RestoreDownloadItemsOperationDelegate.
    void setDelegate(OBObject* delegate);

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    RestoreDownloadItemsOperation() = default;

    bool _runWithOptions(const OBDictionary& options);
    Ref<StoreDownloadQueueResponse> _runWithItems_options(const std::vector<Ref<RestoreDownloadItem>>& items, const OBDictionary& options);
    Ref<StoreDownloadQueueResponse> _runWithBodyData_contentEncoding_options_error(const OBData& body, const std::string& encoding,
                                                                                  const OBDictionary& options, Ref<OBError>* outError);
    std::optional<OBData> _plistDataWithItems(const std::vector<Ref<RestoreDownloadItem>>& items, Ref<OBError>* outError) const;
    Ref<RestoreDownloadItemsResponse> _newResponseWithItems_error(std::vector<Ref<RestoreDownloadItem>> items, const Ref<OBError>& error) const;
    Ref<StoreDownloadQueueResponse> _newFailureAnswer(const Ref<OBError>& error) const;
    void _addResponse(const Ref<RestoreDownloadItemsResponse>& response);
    void _showDialogsForResponse(const OBDictionary& answer);
    OBValue _userIdentifier() const;

    std::vector<Ref<RestoreDownloadItem>> _downloadItems;
    Ref<VSAccount> _account;
    mutable std::mutex _lock;
    std::vector<Ref<RestoreDownloadItemsResponse>> _responses;
    bool _shouldShowTermsAndConditionsDialog = false;
    Weak<OBObject> _delegate;
};
