/*
 * Works out an account's match status in one pass: it loads a fresh URL bag, reads two bits from
 * it, then sends a store request to the address the bag names and reads the third bit from the
 * answer. The bits are gathered in a local and published under the lock at the end, whether or not
 * the request succeeded. The user agent has to be set before the operation runs, since both the
 * bag's context and the request take it from there. Error and success are set last, after the
 * status.
 */
#include "vendord/subscriptions/LoadMatchStatusOperation.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/storefw/VIURLBagCache.h"
#include "platform/frameworks/tradewell/VSAuthenticationContext.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "platform/frameworks/tradewell/VSVMatchStatus.h"
#include "vendord/frame/DaemonProtocolDataProvider.h"

OB_REGISTERS(LoadMatchStatusOperation);

namespace {

constexpr std::string_view kClassName = "LoadMatchStatusOperation";

// A value's boolean reading: a number by its value, text by its first letter or digit past
// blanks, a sign and zeros ("1", "Y", "t" and "007" are true), anything else false.
bool booleanReading(const OBValue& value) {
    // A missing key gives neither text nor a number and so reads as false.
    if (!value.isString()) return value.isNumber() && value.boolValue();
    const std::string& text = value.string();
    // For text of blanks only, the search gives npos, which is past any size, so the loop is
    // skipped and the answer is false. For " +0" the index goes from 1 past the sign to 2 and past
    // the zero to 3, the end, so that is false too.
    size_t i = text.find_first_not_of(" \t\n");
    if (i != std::string::npos && (text[i] == '+' || text[i] == '-')) ++i;
    while (i < text.size() && text[i] == '0') ++i;
    if (i >= text.size()) return false;
    // Only this one character decides: "Yes" is true, "no" is false, and "0x1" is false because
    // the x follows the skipped zero.
    const char c = text[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

std::string describe(const Ref<OBError>& error) { return error ? error->description() : std::string("(null)"); }

}  // namespace

Ref<LoadMatchStatusOperation> LoadMatchStatusOperation::initWithAccountIdentifier(const OBValue& accountIdentifier) {
    Ref<LoadMatchStatusOperation> operation = adopt(new LoadMatchStatusOperation());
    // Written only here, before anyone else has the operation, which is why it is read later
    // without the lock.
    operation->_accountID = accountIdentifier;
    return operation;
}

std::string LoadMatchStatusOperation::userAgent() const {
    std::lock_guard guard(_lock);
    return _userAgent;
}

void LoadMatchStatusOperation::setUserAgent(std::string userAgent) {
    std::lock_guard guard(_lock);
    _userAgent = std::move(userAgent);
}

uint64_t LoadMatchStatusOperation::matchStatus() const {
    std::lock_guard guard(_lock);
    return _matchStatus;
}

// Builds the request that run() carries out as a sub-operation. It gives null when the bag has no
// text under the address key, and run() counts that as a failure.
Ref<VIStoreURLOperation> LoadMatchStatusOperation::_newMatchStatusOperationWithURLBag(const VIURLBag* bag) const {
    const OBValue url = bag->valueForKey("getMatchStatusSrv");
    if (!url.isString()) return nullptr;
    Ref<VSURLRequestProperties> properties = VSURLRequestProperties::initWithURL(url.string());
    properties->setMelodexStoreRequest(true);
    // Read once, so the request's properties and the authentication header carry the same agent
    // even if the setter is called meanwhile.
    const std::string agent = userAgent();
    if (!agent.empty()) properties->setUserAgent(agent);
    Ref<VIStoreURLOperation> request = VIStoreURLOperation::initWithRequestProperties(properties.get());
    request->setDataProvider(DaemonProtocolDataProvider::make().get());
    Ref<VSAuthenticationContext> context = VSAuthenticationContext::make();
    // An account identifier that is not an integer leaves the request without a required account.
    if (_accountID.isInteger()) context->setRequiredUniqueIdentifier(_accountID.longLongValue());
    if (!agent.empty()) context->setValue_forHTTPHeaderField(agent, "User-Agent");
    // Encoded last, once the account and the header are in the context.
    request->setAuthenticationContext(context->copyWyreEncoding());
    return request;
}

void LoadMatchStatusOperation::run() {
    VSDebugLog(2, "%@: Loading match status for account: %@", std::string(kClassName), _accountID.description());
    Ref<VSURLBagContext> context = VSURLBagContext::contextWithBagType(0);
    // The agent goes in first because the same context is then used both to drop the cached bag
    // and to load the new one.
    if (std::string agent = userAgent(); !agent.empty()) context->setUserAgent(agent);
    // The bag is asked afresh: the service may have been turned on since it was cached.
    VIURLBagCache::sharedCache()->invalidateURLBagForContext(context.get());
    Ref<OBError> error;
    Ref<VIURLBag> bag = loadedURLBagWithContext_returningError(context.get(), &error);
    uint64_t status = 0;
    bool succeeded = false;
    if (!bag) {
        VSDebugLog(2, "%@: Could not load match status: %@", std::string(kClassName), describe(error));
    } else {
        // The bag's bits are added before the request is tried, so they outlast its failure.
        // Service enabled is 1, cloud welcome 2 and subscriber 4, so an enabled service with a
        // subscriber gives 5.
        if (booleanReading(bag->valueForKey("isMatchServiceEnabled"))) status |= VSVMatchStatusServiceEnabled;
        // Any text counts, whatever it says; a number under this key does not.
        if (bag->valueForKey("cloud-welcome").isString()) status |= VSVMatchStatusCloudWelcome;
        Ref<VIStoreURLOperation> request = _newMatchStatusOperationWithURLBag(bag.get());
        if (!request) {
            VSDebugLog(2, "%@: Could not load match status: %@", std::string(kClassName), std::string("(null)"));
        } else if (runSubOperation(request.get(), &error)) {
            if (booleanReading(request->output()["isMatchSubscriber"])) status |= VSVMatchStatusSubscriber;
            VSDebugLog(2, "%@: Loaded match status: %ld for account: %@", std::string(kClassName), (long)status, _accountID.description());
            succeeded = true;
        } else {
            VSDebugLog(2, "%@: Could not load match status: %@", std::string(kClassName), describe(error));
        }
    }
    {
        std::lock_guard guard(_lock);
        _matchStatus = status;
    }
    // A success clears whatever the earlier steps left in the error.
    setError(succeeded ? nullptr : error);
    setSuccess(succeeded);
}

void LoadMatchStatusOperation::obRegister(OBRegistry& r) {
    r.def<LoadMatchStatusOperation, VIOperation>("LoadMatchStatusOperation")
        .classMethod("initWithAccountIdentifier:", &LoadMatchStatusOperation::initWithAccountIdentifier)
        .exposed("setUserAgent:", &LoadMatchStatusOperation::setUserAgent)
        .exposed("matchStatus", &LoadMatchStatusOperation::matchStatus);
}
