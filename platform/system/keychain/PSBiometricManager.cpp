#include "platform/system/keychain/PSBiometricManager.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/system/keychain/PSBiometricIdentity.h"
#include "platform/system/keychain/PSBiometricSensor.h"

OB_REGISTERS(PSBiometricManager);

namespace {

constexpr std::string_view kStoreTokenKey = "StoreToken";
constexpr std::string_view kRegisteredDSIDKey = "RegisteredDSID";
constexpr std::string_view kTokenStatusKey = "TokenStatus";

}  // namespace

PSBiometricManager::PSBiometricManager()
    : _queue(obDispatchQueueCreate("com.orivane.biometrics.manager", OBDispatchQueueSerial).leak()) {}

PSBiometricManager* PSBiometricManager::manager() {
    static PSBiometricManager* shared = adopt(new PSBiometricManager()).leak();
    return shared;
}

OBArray PSBiometricManager::identities(const OBValue&) const {
    OBArray out;
    for (const std::string& uuid : PSBiometricSensor::enrolledIdentities()) out.emplace_back(PSBiometricIdentity::make(uuid));
    return out;
}

int64_t PSBiometricManager::getCountersignedStoreToken(OBData* outToken) const {
    OBValue scripted = PSBiometricSensor::value(kTokenStatusKey);
    std::optional<OBData> token = storedToken();
    int64_t status = PSBiometricStatusSuccess;
    if (scripted.isInteger())
        status = scripted.longLongValue();
    else if (registeredDSID() == 0)
        status = PSBiometricStatusNoAccount;
    else if (!token)
        status = PSBiometricStatusNoToken;
    if (status == PSBiometricStatusSuccess && outToken && token) *outToken = *token;
    return status;
}

int64_t PSBiometricManager::registerStoreToken(const OBData* token) {
    if (!token) return PSBiometricSensor::setValue(kStoreTokenKey, OBValue()) ? int64_t(0) : int64_t(PSBiometricStatusRejected);
    if (registeredDSID() == 0) return PSBiometricStatusNoAccount;
    if (token->length() == 0 || token->length() > kMaximumTokenLength) return PSBiometricStatusRejected;
    return PSBiometricSensor::setValue(kStoreTokenKey, OBValue(*token)) ? int64_t(0) : int64_t(PSBiometricStatusRejected);
}

int64_t PSBiometricManager::registerDSID_withOptions(uint64_t dsid, const OBDictionary& options) {
    const OBValue* token = options.find(PSBiometricOptionAuthenticationToken);
    // The sensor takes an account only behind the device passcode's token.
    if (dsid == 0 || !token || !token->isData() || token->data().length() == 0) return PSBiometricStatusRejected;
    if (!PSBiometricSensor::setValue(kRegisteredDSIDKey, OBValue(static_cast<unsigned long long>(dsid))))
        return PSBiometricStatusRejected;
    // A new account starts without the previous one's token.
    PSBiometricSensor::setValue(kStoreTokenKey, OBValue());
    return PSBiometricStatusSuccess;
}

void PSBiometricManager::setDelegate(OBObject* delegate) {
    std::lock_guard guard(_lock);
    _delegate = delegate;
}

Ref<OBObject> PSBiometricManager::delegate() const {
    std::lock_guard guard(_lock);
    return _delegate.lock();
}

int64_t PSBiometricManager::match_withOptions(const OBValue&, const OBDictionary&) {
    if (PSBiometricSensor::enrolledIdentities().empty()) return PSBiometricStatusRejected;
    {
        std::lock_guard guard(_lock);
        _matching = true;
        if (!_notifyToken) {
            Weak<PSBiometricManager> weak(this);
            PSNotifyCenter::shared()->registerDispatch(PSBiometricSensorChangedNotification, &_notifyToken, _queue,
                                                       [weak](int) {
                                                           if (Ref<PSBiometricManager> self = weak.lock()) self->sensorChanged();
                                                       });
        }
    }
    // An outcome scripted before the match started is the first touch.
    obDispatchAsync(_queue, [self = Ref<PSBiometricManager>(this)] { self->sensorChanged(); });
    return PSBiometricStatusSuccess;
}

void PSBiometricManager::cancel() {
    std::lock_guard guard(_lock);
    _matching = false;
}

void PSBiometricManager::sensorChanged() {
    {
        std::lock_guard guard(_lock);
        if (!_matching) return;
    }
    reportTouch();
}

// Runs on the manager's queue: one touch, reported unless nothing is scripted yet.
void PSBiometricManager::reportTouch() {
    PSBiometricSensor::Reading reading = PSBiometricSensor::touch();
    if (reading == PSBiometricSensor::Reading::NoSensor) return;
    OBValue identity;
    if (reading == PSBiometricSensor::Reading::Match) {
        std::vector<std::string> enrolled = PSBiometricSensor::enrolledIdentities();
        if (!enrolled.empty()) identity = OBValue(PSBiometricIdentity::make(enrolled.front()));
    }
    Ref<OBObject> target = delegate();
    {
        std::lock_guard guard(_lock);
        if (!_matching) return;
    }
    static const OBSel matchResult = obSel("matchResult:");
    if (target && obRespondsToSelector(target.get(), matchResult)) obSendBoxed(target.get(), matchResult, {identity});
}

uint64_t PSBiometricManager::registeredDSID() {
    OBValue dsid = PSBiometricSensor::value(kRegisteredDSIDKey);
    return dsid.isInteger() ? dsid.unsignedLongLongValue() : 0;
}

std::optional<OBData> PSBiometricManager::storedToken() {
    OBValue token = PSBiometricSensor::value(kStoreTokenKey);
    if (!token.isData()) return std::nullopt;
    return token.data();
}

bool PSBiometricManager::setScriptedTokenStatus(std::optional<int64_t> status) {
    return PSBiometricSensor::setValue(kTokenStatusKey, status ? OBValue(static_cast<long long>(*status)) : OBValue());
}

void PSBiometricManager::obRegister(OBRegistry& r) {
    r.def<PSBiometricManager, OBObject>("PSBiometricManager")
        .classMethod("manager", &PSBiometricManager::manager)
        .exposed("identities:", &PSBiometricManager::identities)
        .exposed("setDelegate:", &PSBiometricManager::setDelegate)
        .exposed("delegate", &PSBiometricManager::delegate)
        .exposed("cancel", &PSBiometricManager::cancel);
}
