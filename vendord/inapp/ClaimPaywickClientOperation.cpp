#include "vendord/inapp/ClaimPaywickClientOperation.h"

#include "platform/core/OBClass.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/system/PSApplicationProxy.h"
#include "platform/system/PSApplicationRecord.h"
#include "vendord/inapp/PaywickClientIdentity.h"

#include <condition_variable>
#include <memory>
#include <mutex>


OB_REGISTERS(ClaimPaywickClientOperation);

namespace {

constexpr std::string_view kClassName = "ClaimPaywickClientOperation";
constexpr int64_t ClaimPaywickClientNoBundleIdentifierError = 116;

OBValue storeValue(const PSApplicationRecord& record, std::string_view key) {
    const OBValue* values = record.dictionary().find(std::string(PSApplicationRecordStoreValuesKey));
    const OBValue value = values ? (*values)[key] : OBValue();
    if (value.isNumber() && !value.isBool()) return OBValue(value.longLongValue());
    if (value.isString() && !value.string().empty() && value.string().find_first_not_of("0123456789") == std::string::npos)
        return OBValue(static_cast<long long>(std::stoll(value.string())));
    return OBValue();
}

}  // namespace

Ref<ClaimPaywickClientOperation> ClaimPaywickClientOperation::initWithClientIdentity(const PaywickClientIdentity* identity) {
    Ref<ClaimPaywickClientOperation> operation = adopt(new ClaimPaywickClientOperation());
    operation->_clientIdentity = identity ? identity->copy() : PaywickClientIdentity::make();
    return operation;
}

Ref<PaywickClientIdentity> ClaimPaywickClientOperation::clientIdentity() const {
    std::lock_guard guard(_fieldsLock);
    return _clientIdentity->copy();
}

OBData ClaimPaywickClientOperation::clientAuditTokenData() const {
    std::lock_guard guard(_fieldsLock);
    return _clientAuditTokenData;
}

void ClaimPaywickClientOperation::setClientAuditTokenData(OBData data) {
    std::lock_guard guard(_fieldsLock);
    _clientAuditTokenData = std::move(data);
}

void ClaimPaywickClientOperation::run() {
    Ref<PaywickClientIdentity> identity = clientIdentity();
    if (identity->storeIdentifier().isNumber() || identity->isSandboxed()) return setSuccess(true);
    const std::string bundle = identity->bundleIdentifier().value_or("");
    if (bundle.empty()) return setError(VSError(ClaimPaywickClientNoBundleIdentifierError, "The client has no bundle identifier."));
    Ref<PSApplicationRecord> record = PSApplicationRecord::recordForBundleIdentifier(bundle);
    if (!record || record->applicationType() != PSApplicationTypeSystem) return setSuccess(true);
    const OBValue account = storeValue(*record, PSApplicationStoreAccountIdentifierKey);
    const OBValue item = storeValue(*record, PSApplicationStoreItemIdentifierKey);
    const OBValue version = storeValue(*record, PSApplicationStoreExternalVersionIdentifierKey);
    const long long owner = account.isNull() ? 0 : account.longLongValue();
    if (!item.isNull() && !version.isNull() && identity->accountIdentifier().isNumber() &&
        identity->accountIdentifier().longLongValue() == owner) {
        std::lock_guard guard(_fieldsLock);
        _clientIdentity->setStoreIdentifier(item);
        _clientIdentity->setStoreVersion(version);
        return setSuccess(true);
    }
    VSDebugLog(2, "%@: Attemping claim before in-app activity: %@", kClassName, bundle);
    std::vector<std::string> claimed = _checkFirstPartyClaims();
    if (!claimed.empty()) _setStoreValuesOfRecord(claimed.front());
    setSuccess(true);
}

// The application-store daemon's helper lives with the installs and is reached by name, a new one for the
// check; the run waits for its answer, the bundle identifiers it claimed. Without that daemon's framework no
// request goes and no answer will come, so nothing is waited for.
std::vector<std::string> ClaimPaywickClientOperation::_checkFirstPartyClaims() {
    static const OBSel check = obSel("tellGallimartdToCheckFirstPartyClaimsWithAuditTokenData:completionBlock:");
    OBClass* helperClass = obClassNamed("GallimartdHelper");
    Ref<OBObject> helper = helperClass ? helperClass->makeInstance() : nullptr;
    if (!helper || !obRespondsToSelector(helper.get(), check)) {
        VSDebugLog(1, "%@: No first-party claim service", kClassName);
        return {};
    }
    struct Answer {
        std::mutex lock;
        std::condition_variable answered;
        bool done = false;
        std::vector<std::string> claimed;
    };
    auto answer = std::make_shared<Answer>();
    using Reply = std::function<void(bool, OBArray, Ref<OBError>)>;
    bool sent = obSend<bool>(helper.get(), check, clientAuditTokenData(), Reply([answer](bool, OBArray bundles, Ref<OBError>) {
        std::lock_guard guard(answer->lock);
        for (const auto& bundle : bundles)
            if (bundle.isString()) answer->claimed.push_back(bundle.string());
        answer->done = true;
        answer->answered.notify_all();
    }));
    std::unique_lock guard(answer->lock);
    if (sent) answer->answered.wait(guard, [&] { return answer->done; });
    return answer->claimed;
}

void ClaimPaywickClientOperation::_setStoreValuesOfRecord(const std::string& bundleIdentifier) {
    Ref<PSApplicationRecord> record = PSApplicationRecord::recordForBundleIdentifier(bundleIdentifier);
    if (!record) return;
    std::lock_guard guard(_fieldsLock);
    _clientIdentity->setStoreIdentifier(storeValue(*record, PSApplicationStoreItemIdentifierKey));
    _clientIdentity->setStoreVersion(storeValue(*record, PSApplicationStoreExternalVersionIdentifierKey));
}

void ClaimPaywickClientOperation::obRegister(OBRegistry& r) {
    r.def<ClaimPaywickClientOperation, VIOperation>("ClaimPaywickClientOperation")
        .exposed("clientIdentity", &ClaimPaywickClientOperation::clientIdentity);
}
