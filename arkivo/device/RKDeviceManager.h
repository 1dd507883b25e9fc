#pragma once
// The agent's one session with the desktop host. It checks in with whoever
// started the process (the pairing service, the service launcher) or listens on
// the loopback port, accepts the host, and serves the host's messages on the
// main run loop, one at a time: each "MessageName" goes to its handler, which
// does the whole job and answers with exactly one "Response". The session ends
// when the host disconnects, which ends the process from inside the callback.

#include "arkivo/device/RKConnectionManager.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <optional>
#include <set>
#include <string>

class OBDispatchGroup;
class OBError;
class RKDeviceTools;
class RKDriveSettingsContext;

// The check-in methods of the command line.
enum RKCheckinMethod : int32_t {
    RKCheckinMethodPairgate = 0,
    RKCheckinMethodProcmind = 1,
    RKCheckinMethodTCP = 2,
};

class RKDeviceManager : public RKConnectionManager {
public:
    static Ref<RKDeviceManager> deviceManagerWithCheckinMethod(int32_t method);

    // Each answers none, or the error that ends the session.
    Ref<OBError> open();
    Ref<OBError> run();
    Ref<OBError> close();

    int32_t checkinMethod() const noexcept { return _checkinMethod; }
    double protocolVersion() const noexcept { return _protocolVersion; }
    const Ref<OBError>& error() const noexcept { return _error; }

    // The connection's callbacks.
    void _acceptFailedCallback(const std::string& errorText);
    void _disconnectCallback(const std::string* reason);
    void _processMessageCallback(const OBDictionary& message);

    // The context a message's handler works with: the defaults with the host's options over
    // them, the negotiated version, and a drive of its own on the session's connection.
    // Absent values (null) leave their field empty.
    Ref<RKDriveSettingsContext> _settingsContextWithSourceIdentifier_targetIdentifier_applicationIDs_options(
        const OBValue& sourceIdentifier, const OBValue& targetIdentifier, const OBValue& applicationIDs,
        const OBValue& options);
    // The context the last message's handler built, none for messages that build none.
    const Ref<RKDriveSettingsContext>& lastSettingsContext() const noexcept { return _lastContext; }

    static void obRegister(OBRegistry&);

private:
    explicit RKDeviceManager(int32_t method);

    Ref<OBError> _checkinWithConnectionInfo(OBDictionary* info);
    Ref<OBError> _acceptConnectionWithInfo(const OBDictionary& info);
    void _stop();
    void _stopWithError(Ref<OBError> error);

    void _sendResponseMessage(OBDictionary message);
    void _sendSuccessResponseMessageWithProperties(const OBDictionary& properties);
    void _sendSuccessResponseMessage();
    void _sendResponseMessageWithCode_description(int64_t code, const std::string& description);
    void _sendResponseMessageWithError(const Ref<OBError>& error);

    void _handleHelloMessage(const OBDictionary& message);
    void _handleBackupMessage(const OBDictionary& message);
    void _handleRestoreMessage(const OBDictionary& message);
    template <class Engine>
    void _runDriveEngine(Engine* engine, RKDriveSettingsContext* context, Ref<OBError> (Engine::*run)(), const char* what);
    void _handleChangePasswordMessage(const OBDictionary& message);
    void _handleExtractMessage(const OBDictionary& message);
    void _handleRemoveMessage(const OBDictionary& message);
    void _handleInfoMessage(const OBDictionary& message);
    void _handleListMessage(const OBDictionary& message);
    void _handleUnbackMessage(const OBDictionary& message);
    void _enableCloudBackupMessage(const OBDictionary& message);
    void _eraseDeviceMessage(const OBDictionary& message);

    // What a message needs that this agent does not have yet: its context is built and
    // its action logged, and the host hears why nothing more happened.
    void answerUnavailable(const std::string& what);

    // One tool's call: false with the error; Info and List set their text.
    using DeviceTool = std::function<bool(RKDeviceTools*, std::optional<std::string>*, Ref<OBError>*)>;
    void handleDeviceToolsMessage(const OBDictionary& message, const char* function, const char* action,
                                  const DeviceTool& tool);

    Ref<OBError> _error;
    int32_t _checkinMethod;
    double _protocolVersion = 0;
    // Account saves still being written; the process waits for them before it ends.
    Ref<OBDispatchGroup> _pendingSaves;
    Ref<RKDriveSettingsContext> _lastContext;
};
