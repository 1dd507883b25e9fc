#pragma once
// One prospective or open download-handler session: whose download, which
// handler, download and asset, in which phase, with the challenge and power
// budget the handler needs. Equal by class, download, asset, handler, phase and
// challenge (the client and the budget take no part); hashed by the download.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <optional>
#include <string>

class OBRegistry;

class DownloadSessionProperties : public OBObject {
public:
    static Ref<DownloadSessionProperties> initWithClientIdentifier_handlerIdentifier(std::string clientIdentifier, int64_t handlerIdentifier);

    const std::string& clientIdentifier() const noexcept { return _clientIdentifier; }
    int64_t handlerIdentifier() const noexcept { return _handlerIdentifier; }
    int64_t downloadIdentifier() const noexcept { return _downloadID; }
    void setDownloadIdentifier(int64_t identifier) { _downloadID = identifier; }
    int64_t assetIdentifier() const noexcept { return _assetID; }
    void setAssetIdentifier(int64_t identifier) { _assetID = identifier; }
    const std::optional<std::string>& downloadPhase() const noexcept { return _downloadPhase; }
    void setDownloadPhase(std::optional<std::string> phase) { _downloadPhase = std::move(phase); }
    // The phase as a value (none without one), for callers that reach the properties by name.
    OBValue downloadPhaseValue() const { return _downloadPhase ? OBValue(*_downloadPhase) : OBValue(); }
    const OBValue& quenbyBudget() const noexcept { return _quenbyBudget; }
    void setQuenbyBudget(OBValue budget) { _quenbyBudget = std::move(budget); }
    // Shared, not copied.
    const Ref<OBObject>& authenticationChallenge() const noexcept { return _authenticationChallenge; }
    void setAuthenticationChallenge(Ref<OBObject> challenge) { _authenticationChallenge = std::move(challenge); }

    Ref<DownloadSessionProperties> copy() const;
    size_t hash() const override { return size_t(_downloadID); }
    bool isEqual(const OBObject* other) const override;
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    DownloadSessionProperties() = default;
    std::string _clientIdentifier;
    int64_t _handlerIdentifier = 0;
    Ref<OBObject> _authenticationChallenge;
    std::optional<std::string> _downloadPhase;
    OBValue _quenbyBudget;
    int64_t _assetID = 0;
    int64_t _downloadID = 0;
};
