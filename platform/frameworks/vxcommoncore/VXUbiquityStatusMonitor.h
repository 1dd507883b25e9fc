#pragma once
// The cloud status of one Skyvault container for the app: whether it can be used (signed
// in, not opted out on the device, and the user opted in), the current identity, and
// whether that identity was opted in on this device before. Observers hear of an identity
// change on the main queue; the coordinating observer hears first.

#include "VXUbiquityStatusChangeObserving.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBWeakDelegate.h"

#include <optional>
#include <string>
#include <vector>

class OBRegistry;
class PSSkyvaultSyncEngine;

class VXUbiquityStatusMonitor : public OBObject {
public:
    // "new": the books container on the engine of the current device root (or the one given).
    static Ref<VXUbiquityStatusMonitor> make(PSSkyvaultSyncEngine* engine = nullptr);
    static Ref<VXUbiquityStatusMonitor> makeForContainer(std::string identifier, PSSkyvaultSyncEngine* engine = nullptr);
    // "melodexuUbiquitousStatusMonitor": the shared monitor of the course-material container.
    static VXUbiquityStatusMonitor* melodexuUbiquitousStatusMonitor();
    ~VXUbiquityStatusMonitor() override;

    const std::string& containerIdentifier() const noexcept { return _container; }
    PSSkyvaultSyncEngine* engine() const noexcept { return _engine; }

    bool isUbiquityEnabled() const;
    std::optional<OBData> ubiquityIdentityToken() const { return _token; }
    bool userIdentityPreviouslyRecordedOnThisDevice() const;
    // "updateWithOptedIn:": an opted-in identity is recorded for this device.
    void updateWithOptedIn(bool optedIn);
    // "restartObserving": reads the identity again and reports a change.
    void restartObserving();

    void addObserver(OBObject* observer);
    void removeObserver(OBObject* observer);
    void registerCoordinatingObserver(OBObject* observer);

    static void obRegister(OBRegistry&);

private:
    VXUbiquityStatusMonitor(std::string identifier, PSSkyvaultSyncEngine* engine);
    void identityMayHaveChanged();
    void tellObservers(const std::optional<OBData>& oldToken);
    std::string recordPath() const;
    std::vector<std::string> recordedIdentities() const;

    std::string _container;
    PSSkyvaultSyncEngine* _engine;
    Ref<OBObject> _identityObservation;
    std::optional<OBData> _token;
    bool _optedIn = false;
    OBWeakDelegate<VXUbiquityStatusChangeObserving> _coordinatingObserver;
    std::vector<OBWeakDelegate<VXUbiquityStatusChangeObserving>> _observers;
};
