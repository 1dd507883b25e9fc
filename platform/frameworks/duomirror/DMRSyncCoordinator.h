#pragma once
// Duomirror's sync coordinator for one service: the paired device starts a
// paired sync as an event of the launcher's paired-sync stream
// (PSLaunchDuomirrorSyncStream) named after the service, with {"Session": id};
// the launcher starts the daemon whose job declares that event. The coordinator
// makes the session and asks its delegate to begin it, on the main queue.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/frameworks/duomirror/DMRSyncCoordinatorDelegate.h"
#include "platform/frameworks/duomirror/DMRSyncSession.h"

#include <mutex>
#include <string>
#include <string_view>

class OBRegistry;

inline constexpr std::string_view DMRSyncSessionIdentifierKey = "Session";
// A longer (or missing) identifier from the event is replaced by a fresh one.
inline constexpr size_t DMRSyncSessionMaximumIdentifierLength = 128;

class DMRSyncCoordinator : public OBObject {
public:
    // "syncCoordinatorWithServiceName:": the process's coordinator of the service.
    static Ref<DMRSyncCoordinator> syncCoordinatorWithServiceName(std::string serviceName);
    ~DMRSyncCoordinator() override;

    const std::string& serviceName() const noexcept { return _serviceName; }
    void setDelegate(OBObject* delegate);
    Ref<OBObject> delegate() const;
    // The sync under way, until a newer one replaces it; null before the first.
    Ref<DMRSyncSession> activeSyncSession() const;

    // An event of the stream, on the main queue (the launcher's link, or a test, delivers it).
    void syncEventArrived(const OBValue& payload);

    static void obRegister(OBRegistry&);

private:
    explicit DMRSyncCoordinator(std::string serviceName) : _serviceName(std::move(serviceName)) {}

    const std::string _serviceName;
    mutable std::mutex _lock;
    OBWeakDelegate<DMRSyncCoordinatorDelegate> _delegate;
    Ref<DMRSyncSession> _active;
};
