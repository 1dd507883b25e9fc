#pragma once
// Brings offloaded applications back: each one given (or every one of install
// type 7 when none is given) becomes a restore item from its placeholder's
// record, the items are asked of the store account by account, and the
// downloads that come back are queued. A candidate the store cannot restore
// fails the operation, after the others were asked. The system-wide
// "com.orivane.melodex.DemotedApplicationsRestoredNotification" ends every run.

#include "platform/core/OBValue.h"
#include "platform/frameworks/storefw/VIOperation.h"
#include "vendord/installs/restore/RestoreDownloadItemsOperationDelegate.h"

#include <optional>
#include <string>
#include <vector>

class AccountCacheDBClient;
class OBRegistry;
class PSApplicationProxy;

inline constexpr std::string_view DemotedApplicationsRestoredNotification = "com.orivane.melodex.DemotedApplicationsRestoredNotification";

class RestoreDemotedApplicationsOperation : public VIOperation, public RestoreDownloadItemsOperationDelegate {
public:
    static Ref<RestoreDemotedApplicationsOperation> initWithBundleIdentifiers_options(std::vector<std::string> bundleIDs, OBDictionary options);
    static Ref<OBObject> initWithBundleIdentifiersValue_options(const OBValue& bundleIDs, const OBValue& options);

    const std::vector<std::string>& bundleIdentifiers() const noexcept { return _bundleIDs; }
    void restoreDownloadItemsOperation_didReceiveResponse(RestoreDownloadItemsOperation* operation,
                                                          RestoreDownloadItemsResponse* response) override;

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    RestoreDemotedApplicationsOperation() = default;
    std::vector<Ref<PSApplicationProxy>> _candidates() const;
    static std::string _orivaneIDForApp(const PSApplicationProxy* application);
    OBValue _accountIdForOrivaneID(const std::string& name);
    static void _notifyCompletion();

    std::vector<std::string> _bundleIDs;
    OBDictionary _options;
    Ref<AccountCacheDBClient> _accountsCacheDB;
};
