#include "vendord/downloads/controller/DownloadSessionProperties.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"

OB_REGISTERS(DownloadSessionProperties);

Ref<DownloadSessionProperties> DownloadSessionProperties::initWithClientIdentifier_handlerIdentifier(std::string clientIdentifier,
                                                                                                   int64_t handlerIdentifier) {
    Ref<DownloadSessionProperties> properties = adopt(new DownloadSessionProperties());
    properties->_clientIdentifier = std::move(clientIdentifier);
    properties->_handlerIdentifier = handlerIdentifier;
    return properties;
}

Ref<DownloadSessionProperties> DownloadSessionProperties::copy() const {
    Ref<DownloadSessionProperties> copy = initWithClientIdentifier_handlerIdentifier(_clientIdentifier, _handlerIdentifier);
    copy->_authenticationChallenge = _authenticationChallenge;
    copy->_downloadPhase = _downloadPhase;
    copy->_quenbyBudget = _quenbyBudget;
    copy->_assetID = _assetID;
    copy->_downloadID = _downloadID;
    return copy;
}

bool DownloadSessionProperties::isEqual(const OBObject* other) const {
    auto properties = dynamic_cast<const DownloadSessionProperties*>(other);
    if (!properties || typeid(*properties) != typeid(*this)) return false;
    if (properties->_downloadID != _downloadID || properties->_assetID != _assetID || properties->_handlerIdentifier != _handlerIdentifier)
        return false;
    if (properties->_downloadPhase != _downloadPhase) return false;
    const OBObject* challenge = _authenticationChallenge.get();
    const OBObject* otherChallenge = properties->_authenticationChallenge.get();
    return challenge == otherChallenge || (challenge && otherChallenge && challenge->isEqual(otherChallenge));
}

std::string DownloadSessionProperties::description() const {
    return obStringWithFormat("%@: [A: %lld, D: %lld, H: %lld, P: %@]", OBObject::description(), (long long)_assetID, (long long)_downloadID,
                              (long long)_handlerIdentifier, _downloadPhase.value_or("(null)"));
}

void DownloadSessionProperties::obRegister(OBRegistry& r) {
    r.def<DownloadSessionProperties, OBObject>("DownloadSessionProperties")
        .exposed("downloadIdentifier", &DownloadSessionProperties::downloadIdentifier)
        .exposed("assetIdentifier", &DownloadSessionProperties::assetIdentifier)
        .exposed("handlerIdentifier", &DownloadSessionProperties::handlerIdentifier)
        .exposed("downloadPhase", &DownloadSessionProperties::downloadPhaseValue);
}
