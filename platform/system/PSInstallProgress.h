#pragma once
// The progress of one phase of an application's install, kept in its record
// so that every program sees what one of them set: units done, total, and the
// install state. Each change is told to the workspace's observers.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>

class OBRegistry;
class PSApplicationProxy;

enum PSInstallState : int64_t {
    PSInstallStateWaiting = 0,
    PSInstallStateDownloading = 1,
    PSInstallStateInstalling = 2,
    PSInstallStateFailed = 4,
    PSInstallStateFinished = 5,
};

class PSInstallProgress : public OBObject {
public:
    // The phase's progress of an application's record; null when the record has none for the phase.
    static Ref<PSInstallProgress> progressForApplication_withPhase(const std::string& bundleIdentifier, int64_t phase);
    // Gives the application a fresh progress for the phase (waiting, nothing done).
    static Ref<PSInstallProgress> makeForApplication_withPhase(const std::string& bundleIdentifier, int64_t phase);

    const std::string& bundleIdentifier() const noexcept { return _bundleIdentifier; }
    int64_t installPhase() const noexcept { return _phase; }
    // Read afresh from the record.
    int64_t completedUnitCount() const;
    int64_t totalUnitCount() const;
    int64_t installState() const;
    bool isCancelled() const;
    bool isPaused() const;
    double fractionCompleted() const;
    // States up to installing may be cancelled.
    bool isCancellable() const { return installState() <= PSInstallStateInstalling && !isCancelled(); }

    void setCompletedUnitCount(int64_t count);
    void setTotalUnitCount(int64_t count);
    void setInstallState(int64_t state);
    // The user's pause on the install's icon.
    void setPaused(bool paused);
    // Cancels a cancellable install; the workspace's observers hear it. False when it may not be.
    bool cancel();

    static void obRegister(OBRegistry&);

private:
    PSInstallProgress(std::string bundleIdentifier, int64_t phase)
        : _bundleIdentifier(std::move(bundleIdentifier)), _phase(phase) {}
    int64_t value(std::string_view key) const;
    bool set(std::string_view key, OBValue value);

    std::string _bundleIdentifier;
    int64_t _phase = 0;
};
