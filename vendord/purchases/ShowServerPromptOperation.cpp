/*
 * Decides whether a store prompt is due, fetches its address from the URL bag and runs it as a
 * store request for the active account. The state lives in the device preferences: a flag that the
 * prompt still needs display and the date of the last attempt. Preferences are synchronized before
 * the flag is read and again after a change. The automatic downloads prompt is the single
 * identifier that leads to a request.
 */
#include "vendord/purchases/ShowServerPromptOperation.h"

#include "platform/core/OBDate.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIDevice.h"
#include "platform/frameworks/storefw/VIProtocolDataProvider.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "vendord/frame/DaemonProtocolDataProvider.h"
#include "vendord/purchases/SideStoreRequest.h"

OB_REGISTERS(ShowServerPromptOperation);

namespace {

constexpr std::string_view kClassName = "ShowServerPromptOperation";

// Null when there is no default store or nobody is signed in; callers have to check.
Ref<VSAccount> activeAccount() {
    Ref<VSAccountStore> store = VSAccountStore::defaultStore();
    return store ? store->activeAccount() : nullptr;
}

// The discovery prompt's web address in the bag, or none.
std::optional<std::string> discoveryPromptURL(const VIURLBag* bag) {
    // The second key is tried just when the first holds no dictionary. A dictionary under the
    // first key that lacks a usable prompt address ends the search with none.
    OBValue values = bag->valueForKey("automatic-downloads2");
    if (!values.isDictionary()) values = bag->valueForKey("automatic-downloads");
    const OBValue& url = values["discovery-prompt"];
    if (!url.isString() || !SideStoreRequest::isWebURL(url.string())) return std::nullopt;
    return url.string();
}

}  // namespace

Ref<ShowServerPromptOperation> ShowServerPromptOperation::initWithPromptIdentifier(std::string identifier) {
    return adopt(new ShowServerPromptOperation(std::move(identifier)));
}

bool ShowServerPromptOperation::_automaticDownloadsPromptNeedsDisplay() {
    // Accounts here are never managed ones: the account records carry no such mark.
    return bool(activeAccount());
}

// An unknown identifier, a cleared flag or no active account each make this false, which run
// treats as success and not as an error.
bool ShowServerPromptOperation::_promptNeedsDisplay() const {
    VSDevice* device = VSDevice::currentDevice();
    device->synchronizePreferences();
    return device->promptNeedsDisplay(_promptIdentifier) && _promptIdentifier == VSDevicePromptIdentifierAutomaticDownloadsAvailable &&
           _automaticDownloadsPromptNeedsDisplay();
}

void ShowServerPromptOperation::recordAttempt() const {
    VSDevice::currentDevice()->setLastPromptAttemptDate_forPromptWithIdentifier(OBDate::now().timeIntervalSinceReferenceDate(),
                                                                                _promptIdentifier);
}

// Null means no request can be made. The error is filled in when loading the bag fails, but may
// stay empty when the bag has no prompt address or the account is missing.
Ref<VIStoreURLOperation> ShowServerPromptOperation::_newStoreURLOperation(Ref<OBError>* outError) {
    if (_promptIdentifier != VSDevicePromptIdentifierAutomaticDownloadsAvailable) return nullptr;
    Ref<VSAccount> account = activeAccount();
    Ref<VIURLBag> bag = SideStoreRequest::loadedURLBag(this, {}, outError);
    auto url = bag ? discoveryPromptURL(bag.get()) : std::nullopt;
    if (url) url = SideStoreRequest::URLByAddingQuery(*url, {{"guid", OBValue(VIDevice::currentDevice()->guid())}});
    // The account is checked again here, since it is looked up anew after the display check and
    // may have gone in between.
    if (!url || !account) return nullptr;
    auto properties = VSURLRequestProperties::initWithURL(*url);
    properties->setMelodexStoreRequest(true);
    // Requires the sign-in to be for this account. The same context goes to the headers, the
    // operation and its data provider, so that they agree on whose request it is.
    OBValue context(OBDictionary{{std::string(kVIAuthenticationContextRequiredUniqueIdentifierKey), OBValue(account->uniqueIdentifier())}});
    SideStoreRequest::addAccountHeaders(properties.get(), context, true);
    auto operation = VIStoreURLOperation::initWithRequestProperties(properties.get());
    operation->setAuthenticationContext(context);
    auto provider = DaemonProtocolDataProvider::provider();
    provider->setAuthenticationContext(context);
    operation->setDataProvider(provider.get());
    return operation;
}

// Has three endings: not due, which succeeds; no request possible, which fails; and a request that
// ran, which takes its result.
void ShowServerPromptOperation::run() {
    if (!_promptNeedsDisplay()) {
        VSDebugLog(2, "%@: Prompt does not need display: %@", std::string(kClassName), _promptIdentifier);
        setSuccess(true);
        // The attempt date is moved forward even though nothing was shown.
        recordAttempt();
        VSDevice::currentDevice()->synchronizePreferences();
        return;
    }
    Ref<OBError> error;
    Ref<VIStoreURLOperation> request = _newStoreURLOperation(&error);
    // This path leaves both the flag and the attempt date as they were.
    if (!request) {
        VSDebugLog(1, "%@: No operation for prompt identifier: %@", std::string(kClassName), _promptIdentifier);
        setError(error);
        setSuccess(false);
        return;
    }
    VSDebugLog(2, "%@: Showing prompt for prompt identifier: %@", std::string(kClassName), _promptIdentifier);
    bool shown = runSubOperation(request.get(), &error);
    // The flag is cleared only once the request has succeeded. After a failure it stays set and
    // just the attempt date is recorded, so the prompt remains due for a later run.
    if (shown) VSDevice::currentDevice()->setPromptWithIdentifier_needsDisplay(_promptIdentifier, false);
    else recordAttempt();
    // Comes after both branches, so either change is synchronized.
    VSDevice::currentDevice()->synchronizePreferences();
    setError(error);
    setSuccess(shown);
}

void ShowServerPromptOperation::obRegister(OBRegistry& r) {
    r.def<ShowServerPromptOperation, VIOperation>("ShowServerPromptOperation")
        .exposed("promptIdentifier", &ShowServerPromptOperation::promptIdentifier);
}
