#pragma once
// The home screen's answer to a restore: when the backup agent posts that a
// restore has started, the home screen has put itself in order and posts that
// it is ready, so the restore does not wait out its time. No home screen runs
// here; programs and tests that stand in for it start this responder.

#include "platform/core/OBObject.h"

#include <atomic>
#include <string_view>

class OBDispatchQueue;
class OBRegistry;

inline constexpr std::string_view PSRestoreStartedNotification = "com.orivane.Deskferry.Arkivo.RestoreStarted";
inline constexpr std::string_view PSReadyForRestoreNotification = "com.orivane.Tilehome.ReadyForRestore";

class PSHomeScreenRestoreResponder : public OBObject {
public:
    // Answers every restore start heard on the queue; none when it cannot observe.
    static Ref<PSHomeScreenRestoreResponder> startOnQueue(OBDispatchQueue* queue);
    ~PSHomeScreenRestoreResponder() override;
    void stop();
    // How many starts it answered.
    int answered() const noexcept { return _answered; }

    static void obRegister(OBRegistry&);

private:
    PSHomeScreenRestoreResponder() = default;
    int _token = -1;
    std::atomic<int> _answered{0};
};
