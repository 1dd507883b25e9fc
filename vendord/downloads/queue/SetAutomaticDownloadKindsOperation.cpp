#include "vendord/downloads/queue/SetAutomaticDownloadKindsOperation.h"

#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/storefw/VIDevice.h"
#include "platform/frameworks/storefw/VIError.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/storefw/VIURLBag+AutomaticDownloadAdditions.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "platform/frameworks/tradewell/VSAuthenticationContext.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "platform/frameworks/tradewell/VSWebURL.h"
#include "vendord/downloads/database/DownloadsDatabaseGarbageCollectionOperation.h"
#include "vendord/downloads/database/DownloadsServiceSeams.h"
#include "vendord/downloads/queue/StoreDownloadQueue.h"
#include "vendord/frame/DaemonProtocolDataProvider.h"

#include <algorithm>

OB_REGISTERS(SetAutomaticDownloadKindsOperation);

namespace {

const std::string kClassName = "SetAutomaticDownloadKindsOperation";

std::string joined(const std::set<std::string>& kinds) {
    std::string text;
    for (const std::string& kind : kinds) text += (text.empty() ? "" : ", ") + kind;
    return "{" + text + "}";
}

Ref<OBUserDefaults> storeDefaults() { return OBUserDefaults::makeWithSuiteName(std::string(kVSUserDefaultsIdentifier)); }

// The registration address the bag names, else none.
std::string registrationURL(const VIURLBag* bag) {
    OBValue automatic = bag->valueForKey("automatic-downloads2");
    if (!automatic.isDictionary()) automatic = bag->valueForKey("automatic-downloads");
    OBValue url = automatic.isDictionary() ? automatic["register-media-types"] : OBValue();
    return url.isString() ? url.string() : std::string();
}

}  // namespace

Ref<SetAutomaticDownloadKindsOperation> SetAutomaticDownloadKindsOperation::initWithDownloadKinds(std::optional<std::set<std::string>> kinds) {
    Ref<SetAutomaticDownloadKindsOperation> operation = adopt(new SetAutomaticDownloadKindsOperation());
    operation->_downloadKinds = std::move(kinds);
    return operation;
}

bool SetAutomaticDownloadKindsOperation::runWithDownloadKinds_authenticationContext(const OBValue& kinds, const OBValue& context) {
    std::set<std::string> set;
    if (kinds.isArray())
        for (const OBValue& kind : kinds.array())
            if (kind.isString()) set.insert(kind.string());
    Ref<SetAutomaticDownloadKindsOperation> operation = initWithDownloadKinds(set.empty() ? std::nullopt : std::optional(set));
    Ref<VSAuthenticationContext> decoded = VSAuthenticationContext::initWithWyreEncoding(context);
    if (decoded) {
        operation->setAuthenticationContext(decoded.get());
        operation->setShouldSuppressServerDialogs(decoded->shouldSuppressDialogs());
    }
    operation->start();
    return operation->success();
}

std::optional<std::set<std::string>> SetAutomaticDownloadKindsOperation::previousDownloadKinds() const {
    std::lock_guard guard(_lock);
    return _previousDownloadKinds;
}

void SetAutomaticDownloadKindsOperation::setPreviousDownloadKinds(std::optional<std::set<std::string>> kinds) {
    std::lock_guard guard(_lock);
    _previousDownloadKinds = std::move(kinds);
}

Ref<VSAuthenticationContext> SetAutomaticDownloadKindsOperation::authenticationContext() const {
    std::lock_guard guard(_lock);
    return _authenticationContext ? _authenticationContext->copy() : nullptr;
}

void SetAutomaticDownloadKindsOperation::setAuthenticationContext(const VSAuthenticationContext* context) {
    std::lock_guard guard(_lock);
    _authenticationContext = context ? context->copy() : nullptr;
}

std::string SetAutomaticDownloadKindsOperation::clientIdentifierHeader() const {
    std::lock_guard guard(_lock);
    return _clientIdentifierHeader;
}

void SetAutomaticDownloadKindsOperation::setClientIdentifierHeader(std::string header) {
    std::lock_guard guard(_lock);
    _clientIdentifierHeader = std::move(header);
}

bool SetAutomaticDownloadKindsOperation::runsOnlyIfKindsAreDirty() const {
    std::lock_guard guard(_lock);
    return _runsOnlyIfKindsAreDirty;
}

void SetAutomaticDownloadKindsOperation::setRunsOnlyIfKindsAreDirty(bool runs) {
    std::lock_guard guard(_lock);
    _runsOnlyIfKindsAreDirty = runs;
}

bool SetAutomaticDownloadKindsOperation::shouldSuppressServerDialogs() const {
    std::lock_guard guard(_lock);
    return _shouldSuppressServerDialogs;
}

void SetAutomaticDownloadKindsOperation::setShouldSuppressServerDialogs(bool suppress) {
    std::lock_guard guard(_lock);
    _shouldSuppressServerDialogs = suppress;
}

bool SetAutomaticDownloadKindsOperation::shouldFailAfterUniquePredecessorError(const OBError* error) { return !VSErrorIsNetworkError(error); }

bool SetAutomaticDownloadKindsOperation::_postKinds(const std::optional<std::set<std::string>>& kinds, Ref<OBError>* outError) {
    Ref<VSAuthenticationContext> context = authenticationContext();
    Ref<VIURLBag> bag = loadedURLBagWithContext_returningError(VSURLBagContext::contextWithBagType(0).get(), outError);
    if (!bag) return false;
    Ref<VSURLRequestProperties> properties = VSURLRequestProperties::make();
    properties->setURL(registrationURL(bag.get()));
    if (std::string client = clientIdentifierHeader(); !client.empty()) properties->setClientIdentifier(client);
    // The bag's own address: the account's token may go with it.
    Ref<VSAccountStore> store = VSAccountStore::defaultStore();
    std::optional<int64_t> required = context ? context->requiredUniqueIdentifier() : std::nullopt;
    Ref<VSAccount> account = !store ? nullptr : required ? store->accountWithUniqueIdentifier(*required) : store->activeAccount();
    if (account && !account->secureToken().empty()) properties->setValue_forHTTPHeaderField(account->secureToken(), std::string(VSHTTPHeaderXToken));
    OBDictionary parameters;
    if (std::string guid = VIDevice::currentDevice()->guid(); !guid.empty()) parameters.set("guid", OBValue(guid));
    if (kinds) {
        OBArray types;
        for (const std::string& kind : *kinds) types.push_back(kind);
        parameters.set("media-types", OBValue(std::move(types)));
    }
    properties->setRequestParameters(OBValue(parameters));
    properties->setHTTPMethod("POST");
    properties->setValue_forHTTPHeaderField("application/x-orivane-plist", "Content-Type");
    // The store keeps one set of kinds per device; a shared device says so.
    if (DownloadsServiceSeams::shared()->workspaceIsMultiUser())
        properties->setValue_forHTTPHeaderField("true", std::string(VSHTTPHeaderMultiUser));
    std::optional<OBData> body = OBPropertyListSerialization::dataWithPropertyList_format_options_error(OBValue(parameters), OBPropertyListXMLFormat_v1_0, 0, nullptr);
    if (body) properties->setHTTPBody(OBValue(*body));
    Ref<VIStoreURLOperation> request = VIStoreURLOperation::initWithRequestProperties(properties.get());
    request->setURLIsTrusted(true);
    Ref<DaemonProtocolDataProvider> provider = DaemonProtocolDataProvider::provider();
    provider->setShouldProcessProtocol(!shouldSuppressServerDialogs());
    request->setDataProvider(provider.get());
    if (context) request->setAuthenticationContext(context->copyWyreEncoding());
    VSDebugLog(2, "%@: Setting automatic download kinds: %@", kClassName, joined(kinds.value_or(std::set<std::string>{})));
    if (!runSubOperation(request.get(), outError)) return false;
    OBValue status = request->output()["status"];
    if ((status.isNumber() && status.longLongValue() == 0) || (status.isString() && status.string() == "0")) return true;
    VSDebugLog(1, "%@: Received invalid status: %@", kClassName, status.description());
    if (outError) *outError = VIError(2);
    return false;
}

void SetAutomaticDownloadKindsOperation::run() {
    Ref<OBUserDefaults> defaults = storeDefaults();
    if (runsOnlyIfKindsAreDirty() && !defaults->boolForKey(StoreDirtyAutoDownloadKindsKey)) {
        VSDebugLog(2, "%@: Skipping since kinds are no longer dirty", kClassName);
        return setSuccess(true);
    }
    std::optional<std::set<std::string>> kinds = _downloadKinds;
    Ref<VIURLBag> bag = loadedURLBagWithContext_returningError(VSURLBagContext::contextWithBagType(0).get(), nullptr);
    if (bag && kinds) {
        std::set<std::string> allowed = VIURLBagCopyAllowedAutomaticDownloadKinds(bag.get()), filtered;
        std::set_intersection(kinds->begin(), kinds->end(), allowed.begin(), allowed.end(), std::inserter(filtered, filtered.end()));
        if (filtered.size() < kinds->size()) {
            VSDebugLog(2, "%@: Filtered download kinds: %@ => %@", kClassName, joined(*kinds), joined(filtered));
            StoreDownloadQueue::commitAutomaticDownloadKinds_markAsDirty(filtered, true);
            kinds = filtered;
        }
    }
    Ref<OBError> error;
    if (_postKinds(kinds, &error)) {
        defaults->setBool(false, StoreDirtyAutoDownloadKindsKey);
        defaults->synchronize();
        return setSuccess(true);
    }
    std::optional<std::set<std::string>> previous = previousDownloadKinds();
    if (shouldFailAfterUniquePredecessorError(error.get()) && previous) {
        VSDebugLog(1, "%@: Rolling back automatic download kinds after fatal error: %@", kClassName, error ? error->description() : std::string());
        StoreDownloadQueue::commitAutomaticDownloadKinds_markAsDirty(*previous, false);
    }
    setError(error);
}

void SetAutomaticDownloadKindsOperation::obRegister(OBRegistry& r) {
    r.def<SetAutomaticDownloadKindsOperation, VIOperation>("SetAutomaticDownloadKindsOperation")
        .classMethod("runWithDownloadKinds:authenticationContext:", &SetAutomaticDownloadKindsOperation::runWithDownloadKinds_authenticationContext);
}
