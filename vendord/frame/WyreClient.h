#pragma once
// The daemon's model of one client process: who it is (from the entitlement
// registry, never from what the client says), what it may do, what kind of
// process it is, and the callback connection the daemon answers it on, with
// coalesced messages (at most one unanswered message of each number) and the
// background tasks that keep a client application running.

#include "platform/core/OBData.h"
#include "platform/core/OBIndexSet.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreConnection.h"
#include "platform/system/PSProcessAssertion.h"

#include <functional>
#include <map>
#include <set>
#include <vector>
#include <optional>
#include <string>
#include <string_view>

class OBRegistry;

inline constexpr std::string_view WyreClientDisconnectNotification = "WyreClientDisconnectNotification";
inline constexpr std::string_view WyreClientApplicationStateDidChangeNotification =
    "WyreClientApplicationStateDidChangeNotification";
// The home screen, and the TV box's home application (a configuration value of ours).
inline constexpr std::string_view WyreClientTilehomeIdentifier = "com.orivane.tilehome";
inline constexpr std::string_view WyreClientTVHomeIdentifier = "com.orivane.tvhome";

// A background task: the process assertion keeping the client running and what to do when it ends.
class WyreClientBackgroundTask : public OBObject {
public:
    static Ref<WyreClientBackgroundTask> make(Ref<PSProcessAssertion> assertion, std::function<void()> invalidationBlock);
    ~WyreClientBackgroundTask() override;
    PSProcessAssertion* processAssertion() const noexcept { return _processAssertion.get(); }
    const std::function<void()>& invalidationBlock() const noexcept { return _invalidationBlock; }
    static void obRegister(OBRegistry&);

private:
    WyreClientBackgroundTask() = default;
    Ref<PSProcessAssertion> _processAssertion;
    std::function<void()> _invalidationBlock;
};

class WyreClient : public OBObject {
public:
    static Ref<WyreClient> make() { return initWithInputConnection(nullptr); }
    static Ref<WyreClient> initWithInputConnection(VSWyreChannel* connection);
    static Ref<WyreClient> initWithApplicationIdentifier_isOrivaneSigned(std::string identifier, bool orivaneSigned);
    ~WyreClient() override;

    // Identity.
    const std::string& clientIdentifier() const noexcept { return _clientIdentifier; }
    const std::string& clientVersion() const noexcept { return _clientVersion; }
    int32_t processIdentifier() const noexcept { return _pid; }
    OBData auditTokenData() const;
    Ref<VSWyreChannel> copyInputConnection() const;
    std::string clientIdentifierHeader() const;
    // None on the TV box (device class 4).
    std::optional<std::string> userAgent() const;
    std::string description() const override;
    size_t hash() const override;
    bool isEqual(const WyreClient* other) const;
    // By name ("isEqual:") and in collections too, not identity.
    bool isEqual(const OBObject* other) const override;

    // Rights.
    bool hasEntitlements() const { return _entitlements.has_value(); }
    bool hasLegacyEntitlements() const noexcept { return _legacyEntitlements; }
    OBValue valueForEntitlement(std::string_view key) const;
    bool isOrivaneSigned();

    // State.
    int64_t clientType();
    uint32_t applicationState();
    OBArray copyApplicationBackgroundModes();
    bool isKiosklyApp();
    bool canReceiveMessages();
    void loadTilehomeStateWithCompletionBlock(std::function<void()> block);

    // Callbacks.
    Ref<VSWyreConnection> outputConnection() const;
    void setOutputConnectionWithConnection(VSWyreChannel* connection);
    void sendCoalescedMessageWithIdentifier(int64_t number);
    // For tests: the numbers sent and not yet answered.
    std::vector<int64_t> inflightMessageNumbersForTesting() const;

    // Background tasks.
    std::optional<std::string> beginBackgroundTaskWithReason_expirationBlock(int reason, std::function<void()> expiration);
    void endBackgroundTaskWithIdentifier(std::string_view identifier);

    static void obRegister(OBRegistry&);

protected:
    WyreClient();
    // The common initialiser: identity, rights and state of the connecting process.
    void setUpWithInputConnection(VSWyreChannel* connection);
    // The client's queue, which guards its fields and those of subclasses.
    OBDispatchQueue* clientQueue() const noexcept { return _dispatchQueue.get(); }
    // Queue-internal forms, for work already running on the client's queue.
    int64_t _clientType_locked();
    uint32_t _applicationState_locked();
    bool _isKiosklyApp_locked();
    bool _isOrivaneSigned_locked();
    OBArray _applicationBackgroundModes_locked();

private:
    void observeStateChanges();
    void _applicationStateChanged(const OBDictionary& userInfo);
    void _handleOutputConnectionDisconnect();
    void _invalidateBackgroundTaskAssertion(PSProcessAssertion* assertion);

    std::string _clientIdentifier;
    std::string _clientVersion;
    Ref<OBDispatchQueue> _dispatchQueue;
    std::optional<OBDictionary> _entitlements;
    bool _legacyEntitlements = false;
    bool _hasBundle = false;
    Ref<VSWyreChannel> _inputConnection;
    Ref<VSWyreConnection> _outputConnection;
    OBData _auditTokenData;
    int32_t _pid = 0;
    int64_t _clientType = -1;
    int8_t _orivaneSigned = -1;
    uint32_t _applicationState = UINT32_MAX;
    int8_t _isKiosklyApp = -1;
    std::optional<OBArray> _backgroundModes;
    std::map<std::string, Ref<WyreClientBackgroundTask>> _backgroundTasks;
    std::set<int64_t> _inflightMessages;
    Ref<OBObject> _stateChangeObserver;
};
