#pragma once
// The daemon's registry of download handlers (client applications that take
// over a download's phase or its authentication challenge) and of the sessions
// in which they do that work. Its state lives on one serial queue; observers
// (the downloads database, the authentication operation) hear of every change
// of the handlers and of every session that ended or changed, on a queue of
// their own. A handler whose connection goes has its sessions reported as
// disconnected 20 seconds later on the dispatch clock, or at once when the same
// application registers a handler again.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/dispatch/OBDispatchQueue.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class DownloadHandlerClient;
class DownloadHandlerSession;
class DownloadSessionProperties;
class OBNotification;
class OBRegistry;
class VSWyreConnection;

class DownloadHandlerManager : public OBObject {
public:
    // A handler holds at most this many open sessions, and keeps at most this many disavowed properties.
    static constexpr size_t kMaximumSessionsPerHandler = 256;
    static constexpr size_t kMaximumDisavowedProperties = 256;
    static constexpr double kDisconnectGracePeriod = 20;
    // A gone handler's output connection is kept until what was sent on it has left, at most this long.
    static constexpr double kOutputConnectionLingerPeriod = 5;
    static constexpr double kOutputConnectionDrainInterval = 0.25;

    static DownloadHandlerManager* handlerManager();
    // A manager of its own (tests).
    static Ref<DownloadHandlerManager> make();
    ~DownloadHandlerManager() override;

    void addDownloadHandler(Ref<DownloadHandlerClient> client);
    void setGlobalDownloadHandlerID_forClientID(int64_t handlerID, std::string clientID);
    // The registered client of the id, or none (no one is told).
    Ref<DownloadHandlerClient> copyClientWithHandlerID(int64_t handlerID);
    void modifyDownloadHandlerWithID_usingBlock(int64_t handlerID, const std::function<void(DownloadHandlerClient*)>& block);
    void resetDisavowedSessionsForHandlerWithID(int64_t handlerID);

    bool canOpenSessionWithProperties(const DownloadSessionProperties* properties);
    Ref<DownloadHandlerSession> openSessionWithProperties(const DownloadSessionProperties* properties);
    // The same from the properties' values ("clientIdentifier", "handlerIdentifier", "downloadIdentifier",
    // "assetIdentifier", "downloadPhase"), for the finish steps below this folder, which reach it by name.
    Ref<OBObject> openSessionWithPropertyValues(const OBDictionary& values);
    Ref<DownloadHandlerSession> sessionForSessionID(int64_t sessionID);
    // Whether an open session stands for the download.
    bool hasSessionForDownloadID(int64_t downloadID);
    // The handler id of the open session's owner, 0 when it is not open.
    int64_t handlerIDOfSessionWithID(int64_t sessionID);
    void beginSessionWithID(int64_t sessionID);
    void pauseSessionWithID(int64_t sessionID);
    void cancelSessionWithID(int64_t sessionID);
    void retrySessionWithID(int64_t sessionID);
    void finishDownloadSessionWithID(int64_t sessionID);
    void releaseDownloadSessionWithID(int64_t sessionID);
    void disconnectDownloadSessionWithID(int64_t sessionID);
    void cancelAuthenticationSessionWithID(int64_t sessionID);
    void continueAuthenticationSessionWithID(int64_t sessionID);
    void performDefaultForAuthenticationSessionWithID(int64_t sessionID);
    void rejectSpaceForAuthenticationSessionWithID(int64_t sessionID);
    void useCredential_forAuthenticationSessionWithID(Ref<OBObject> credential, int64_t sessionID);
    void failDownloadSessionWithID_error(int64_t sessionID, Ref<OBError> error);
    void disavowDownloadSessionWithID_error(int64_t sessionID, Ref<OBError> error);
    void closeUnstartedSessionWithID(int64_t sessionID);
    void setSessionProperties_forSessionWithID(OBDictionary properties, int64_t sessionID);
    std::optional<std::string> beginBackgroundTaskForSessionWithID_reason_expirationBlock(int64_t sessionID, int reason,
                                                                                          std::function<void()> expiration);
    void endBackgroundTaskForSessionWithID_identifier(int64_t sessionID, std::string identifier);

    // Observers are held weakly and told by selector ("downloadHandlerManagerHandlersDidChange:",
    // "downloadHandlerManager:sessionsDidChange:") when they answer it.
    void addHandlerObserver(OBObject* observer);
    void removeHandlerObserver(OBObject* observer);

    // Runs after everything queued on the state queue, then after what it told observers (tests).
    void waitUntilIdleForTesting();
    // How many gone handlers' output connections were let go.
    size_t releasedOutputConnectionCountForTesting();
    static void obRegister(OBRegistry&);

private:
    DownloadHandlerManager();
    void _clientDisconnected(OBNotification* notification);
    DownloadHandlerClient* _clientForProperties(const DownloadSessionProperties* properties) const;
    void _endSessionWithID_state(int64_t sessionID, int64_t state, const char* line);
    Ref<DownloadHandlerSession> _takeSessionWithID(int64_t sessionID, bool inGracePeriod);
    void _releaseOutputConnectionWhenDrained(Ref<VSWyreConnection> output, double deadline);
    void _queueEnd(int64_t sessionID, int64_t state, const char* line);
    // Takes the open session out, lets `before` change it, sets the error and state and tells observers.
    void _endSessionWithID_state_error(int64_t sessionID, int64_t state, Ref<OBError> error,
                                       const std::function<void(DownloadHandlerSession*)>& before = {});
    std::vector<Ref<DownloadHandlerSession>> _disconnectSessionsForHandlerID(int64_t handlerID);
    void _endDisconnectedSessionsForClientID(const std::string& clientID);
    void _sendMessage_forSession_withReply(int64_t number, DownloadHandlerSession* session, std::function<void(const OBValue&, const Ref<OBError>&)> reply);
    void _tellHandlersDidChange();
    void _tellSessionsDidChange(std::vector<Ref<DownloadHandlerSession>> sessions);
    void _async(std::function<void(DownloadHandlerManager&)> block);
    void _sync(const std::function<void()>& block);

    Ref<OBDispatchQueue> _stateQueue;
    Ref<OBDispatchQueue> _observerQueue;
    Ref<OBObject> _disconnectObservation;
    std::map<int64_t, Ref<DownloadHandlerClient>> _clients;
    std::map<std::string, int64_t> _globalHandlers;
    std::map<int64_t, Ref<DownloadHandlerSession>> _sessions;
    std::map<std::string, std::vector<Ref<DownloadHandlerSession>>> _disconnectedSessions;
    std::vector<Weak<OBObject>> _observers;
    size_t _releasedOutputConnections = 0;
};
