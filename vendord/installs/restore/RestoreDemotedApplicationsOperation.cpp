/*
 * Brings offloaded applications back through the store. run gathers the candidates, turns each
 * into a restore item, settles which account it belongs to, and groups the eligible items so that
 * one request goes out per account. The operation is the delegate of each request while it runs;
 * the answer is matched to the items asked for and handed to an asynchronous database transaction
 * that adds the downloads. The operation's success therefore speaks of eligibility, not of
 * finished downloads.
 */
#include "vendord/installs/restore/RestoreDemotedApplicationsOperation.h"

#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/system/PSApplicationProxy.h"
#include "platform/system/PSApplicationWorkspace.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/system/PSNotifyCenter.h"
#include "vendord/accounts/AccountCacheDBClient.h"
#include "vendord/accounts/DaemonAccountStore.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/DownloadsDirectory.h"
#include "vendord/downloads/database/DownloadsTransaction.h"
#include "vendord/downloads/install/Download.h"
#include "vendord/downloads/queue/StoreDownload.h"
#include "vendord/downloads/queue/StoreDownloadQueueResponse.h"
#include "vendord/installs/restore/DemotedApplication.h"
#include "vendord/installs/restore/RestoreDownloadItem.h"
#include "vendord/installs/restore/RestoreDownloadItemsOperation.h"
#include "vendord/installs/restore/RestoreDownloadItemsResponse.h"

#include <map>

OB_REGISTERS(RestoreDemotedApplicationsOperation);

namespace {
const std::string kClassName = "RestoreDemotedApplicationsOperation";
// "MelodexMetadata.plist" is read whole; a larger one is no store record.
constexpr size_t kMaximumMetadataBytes = 1u << 20;
}  // namespace

// The constructor is private, so outside callers come through this factory or the value-taking one
// below, which ends here. An empty list is a meaningful argument: it selects by install type
// instead of by name.
Ref<RestoreDemotedApplicationsOperation> RestoreDemotedApplicationsOperation::initWithBundleIdentifiers_options(std::vector<std::string> bundleIDs,
                                                                                                              OBDictionary options) {
    Ref<RestoreDemotedApplicationsOperation> operation = adopt(new RestoreDemotedApplicationsOperation());
    operation->_bundleIDs = std::move(bundleIDs);
    operation->_options = std::move(options);
    return operation;
}

// Accepts loosely typed arguments: entries that are not strings are dropped, and options of
// another type become an empty dictionary. An array of "a" and 5, for example, becomes a list
// holding just "a".
Ref<OBObject> RestoreDemotedApplicationsOperation::initWithBundleIdentifiersValue_options(const OBValue& bundleIDs, const OBValue& options) {
    std::vector<std::string> given;
    for (const OBValue& bundleID : bundleIDs.array())
        if (bundleID.isString()) given.push_back(bundleID.string());
    return initWithBundleIdentifiers_options(std::move(given), options.isDictionary() ? options.dictionary() : OBDictionary{});
}

// The two ways of choosing differ. The enumeration takes applications of the offloaded install
// type alone, while a named application also qualifies as a placeholder of another install type.
std::vector<Ref<PSApplicationProxy>> RestoreDemotedApplicationsOperation::_candidates() const {
    std::vector<Ref<PSApplicationProxy>> candidates;
    if (_bundleIDs.empty()) {
        // The block fills a local vector by reference, so the enumeration has to end before this
        // method returns.
        PSApplicationWorkspace::defaultWorkspace()->enumerateBundlesOfType_block(PSApplicationBundleTypeAll, [&](PSApplicationProxy* application) {
            if (application->installType() == PSApplicationInstallTypeOffloaded) candidates.push_back(Ref<PSApplicationProxy>(application));
            return true;
        });
        return candidates;
    }
    // An identifier without a proxy, or one that is neither placeholder nor offloaded, is passed
    // over without failing the run. An identifier given twice yields two candidates.
    for (const std::string& bundleID : _bundleIDs)
        if (Ref<PSApplicationProxy> application = PSApplicationProxy::applicationProxyForIdentifier_placeholder(bundleID, true))
            if (application->isPlaceholder() || application->installType() == PSApplicationInstallTypeOffloaded) candidates.push_back(application);
    return candidates;
}

// Reads the account name from the metadata file in the bundle container. An empty string means no
// name was found, be it that no data could be read or that "orivaneId" is absent or not a string;
// run then leaves the item without an account.
std::string RestoreDemotedApplicationsOperation::_orivaneIDForApp(const PSApplicationProxy* application) {
    std::string path = OBDeviceRoot::hostPath(application->bundleContainerPath() + "/" + std::string(PSApplicationMetadataFileName));
    std::optional<OBData> data = OBData::dataWithContentsOfRegularFile(path, kMaximumMetadataBytes, nullptr);
    if (!data) return {};
    OBValue metadata = OBPropertyListSerialization::propertyListWithData_options_format_error(*data, 0, nullptr, nullptr);
    return metadata["orivaneId"].isString() ? metadata["orivaneId"].string() : std::string();
}

OBValue RestoreDemotedApplicationsOperation::_accountIdForOrivaneID(const std::string& name) {
    // Created on first use, since candidates whose record already names an account never need it,
    // and then kept for the remaining candidates.
    if (!_accountsCacheDB) _accountsCacheDB = AccountCacheDBClient::make();
    return _accountsCacheDB->dSIDForOrivaneID(name);
}

// Works in two passes: all candidates are sorted into accounts first, and the requests are sent
// afterwards, so items of one account travel together. With no candidates both loops are skipped
// and the run succeeds.
void RestoreDemotedApplicationsOperation::run() {
    std::vector<Ref<PSApplicationProxy>> candidates = _candidates();
    VSDebugLog(0, "%@: Checking eligibility for %ld demoted apps", kClassName, candidates.size());
    // Keyed by account identifier, so requests go out in ascending order of it. Items for accounts
    // 42, 77 and 42 again make two requests: two items for 42, then one for 77.
    std::map<int64_t, std::vector<Ref<RestoreDownloadItem>>> byAccount;
    size_t eligible = 0;
    bool allEligible = true;
    Ref<DaemonAccountStore> accounts = DaemonAccountStore::defaultStore();
    for (const Ref<PSApplicationProxy>& application : candidates) {
        Ref<RestoreDownloadItem> item = DemotedApplication::initWithApplication(application.get())->restoreDownloadItem();
        // Set from the proxy at hand, so the item carries the identifier of the application
        // actually found.
        item->setValue_forDownloadProperty(OBValue(application->applicationIdentifier()), VSDownloadPropertyBundleIdentifier);
        std::optional<int64_t> accountID = item->storeAccountID();
        // The record names no account, so the account name in the metadata file is looked up in
        // the accounts cache instead.
        if (!accountID) {
            std::string name = _orivaneIDForApp(application.get());
            VSDebugLog(1, "%@: Fallback orivaneID from is %@", kClassName, name);
            if (!name.empty()) {
                OBValue found = _accountIdForOrivaneID(name);
                VSDebugLog(1, "%@: Fallback accountID is %@", kClassName, found.description());
                // A value that is not a number, or a zero, counts as no account, which keeps zero
                // from becoming a key in byAccount.
                accountID = found.isNumber() && found.longLongValue() != 0 ? std::optional<int64_t>(found.longLongValue()) : std::nullopt;
                item->setStoreAccountID(accountID);
            }
        }
        // The account name is added only if the account store knows the identifier; an unknown
        // account does not by itself rule the item out here. This precedes the eligibility check
        // so that the check sees the completed item.
        if (accountID)
            if (Ref<VSAccount> account = accounts->accountWithUniqueIdentifier(*accountID)) item->setStoreAccountOrivaneID(account->accountName());
        // Declared inside the loop so that one candidate's error cannot show up in the next one's
        // log line. Without an account the check is not called and this stays null.
        Ref<OBError> error;
        // An item with no account cannot be asked of any account's store: it is not eligible.
        if (accountID && item->isEligibleForRestore(&error)) {
            ++eligible;
            byAccount[*accountID].push_back(item);
            continue;
        }
        VSDebugLog(1, "%@: Could not restore ineligible app: %@, error: %@", kClassName, application->applicationIdentifier(),
                   error ? error->description() : std::string("no account"));
        // One ineligible candidate decides the result of the whole run, yet the loop goes on so
        // that the others are still requested.
        allEligible = false;
    }
    VSDebugLog(0, "%@: Found %ld eligible restore item(s) for %ld account(s)", kClassName, eligible, byAccount.size());
    for (auto& [accountID, items] : byAccount) {
        Ref<VSAccount> account = accounts->accountWithUniqueIdentifier(accountID);
        Ref<RestoreDownloadItemsOperation> request = RestoreDownloadItemsOperation::initWithDownloadItems_account(items, account.get());
        // The delegate has to be in place before the request runs, because the answer is delivered
        // through it. It is cleared afterwards so that the request no longer refers to this
        // operation.
        request->setDelegate(this);
        request->setShouldShowTermsAndConditionsDialog(false);
        VSDebugLog(2, "%@: Running operation for %ld items, account: %@", kClassName, items.size(), accountID);
        Ref<OBError> error;
        // A failed request is logged and the next account is still asked; neither the error nor
        // the success set below reflects it.
        if (!runSubOperation(request.get(), &error))
            VSDebugLog(1, "%@: Restore for account: %@, failed with error: %@", kClassName, accountID, error ? error->description() : std::string());
        request->setDelegate(nullptr);
    }
    // The result is set before the notification is posted. That notification does not promise that
    // the downloads are in the database yet, since they are added asynchronously.
    setError(nullptr);
    setSuccess(allEligible);
    _notifyCompletion();
}

// Called for the answer to one account's request. The items asked for drive the matching, so a
// download nobody asked for is left alone, and an item without a download is logged with its own
// error.
void RestoreDemotedApplicationsOperation::restoreDownloadItemsOperation_didReceiveResponse(RestoreDownloadItemsOperation*,
                                                                                          RestoreDownloadItemsResponse* response) {
    std::vector<Ref<RestoreDownloadItem>> items = response->requestItems();
    Ref<StoreDownloadQueueResponse> server = response->serverResponse();
    // Indexed by store item identifier. emplace keeps the first entry, so a second download with
    // the same identifier is ignored.
    std::map<uint64_t, Ref<StoreDownload>> byItem;
    if (server)
        for (const Ref<StoreDownload>& download : server->downloads().value_or(std::vector<Ref<StoreDownload>>{}))
            byItem.emplace(download->itemIdentifier(), download);
    // With nothing to add no transaction is started. The server's general error, if there is one,
    // is logged together with the applications concerned.
    if (byItem.empty()) {
        std::string bundles;
        for (const auto& item : items) bundles += (bundles.empty() ? "" : ", ") + item->bundleIdentifier();
        VSDebugLog(1, "%@: Received zero downloads with error: %@, for apps: %@", kClassName,
                   server && server->error() ? server->error()->description() : std::string(), bundles);
        return;
    }
    // The block may run after this callback has returned, so it holds copies of the items, the map
    // and the response. It does not capture the operation, which may be gone by then.
    DownloadsDatabase::downloadsDatabase()->modifyAsyncUsingTransactionBlock([items, byItem, server](DownloadsTransaction* transaction) {
        for (const Ref<RestoreDownloadItem>& item : items) {
            auto found = byItem.find(item->storeItemIdentifier());
            if (found == byItem.end()) {
                Ref<OBError> error = server ? server->errorForItemIdentifier(std::to_string(item->storeItemIdentifier())) : nullptr;
                VSDebugLog(1, "%@: No download for app: %@, error: %@", kClassName, item->bundleIdentifier(), error ? error->description() : std::string());
                continue;
            }
            auto added = transaction->addDownloads({Download::initWithStoreDownload(found->second.get())});
            // Exactly one identifier is expected for the one download added; without it there is
            // no directory to write to, so the item is skipped and the next one tried.
            if (!added || added->ids().size() != 1) continue;
            int64_t id = added->ids()[0];
            VSDebugLog(2, "%@: Added download: %lld for app: %@", kClassName, id, item->bundleIdentifier());
            // The directory is derived from the identifier just assigned, which is why the file
            // can only be written after the download was added.
            found->second->writeToFile_options_error(DownloadDirectoryPathForDownloadID(id, true) + "/MelodexMetadata.plist", 0, nullptr);
        }
        return true;
    });
}

// Posts from a global queue so that run does not wait for it. The block captures nothing and does
// not depend on the operation's lifetime.
void RestoreDemotedApplicationsOperation::_notifyCompletion() {
    obDispatchAsync(obDispatchGetGlobalQueue(), [] { PSNotifyCenter::shared()->post(DemotedApplicationsRestoredNotification); });
}

void RestoreDemotedApplicationsOperation::obRegister(OBRegistry& r) {
    // The selector is bound to the value-taking factory, because callers by name pass boxed values
    // and not C++ vectors.
    r.def<RestoreDemotedApplicationsOperation, VIOperation>("RestoreDemotedApplicationsOperation")
        .classMethod("initWithBundleIdentifiers:options:", &RestoreDemotedApplicationsOperation::initWithBundleIdentifiersValue_options);
}
