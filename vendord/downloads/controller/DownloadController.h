#pragma once
// The inter-process face of downloads: the handlers of the download messages
// on the daemon's server, one DownloadManagerClient per client connection,
// every message's work on one serial queue under a keep-alive, and the
// changes of the downloads database pushed to the clients that follow the
// kinds concerned.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "vendord/downloads/database/DownloadsChangeset.h"
#include "vendord/downloads/database/DownloadPolicyManager.h"
#include "vendord/downloads/database/DownloadsDatabaseGarbageCollectionOperation.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class DownloadManagerClient;
class DownloadPipeline;
class DownloadsChangeset;
class DownloadHandlerClient;
class DownloadsSession;
class DownloadsTransaction;
class OBError;
class OBCountedSet;
class OBNotification;
class OBRegistry;
class PSProcessAssertion;
class VSWyreChannel;
class VSWyreMessage;
class VSWyreServer;
class WorkspaceDownloadObserver;

inline constexpr std::string_view DownloadControllerKeepAliveAssertion = "com.orivane.vendord.DownloadController";
// The cellular setting in the store's preferences, and what is posted when it changes.
inline constexpr std::string_view DownloadControllerAllowAutoDownloadOnCellularKey = DownloadPolicyAllowAutoDownloadOnCellularKey;
inline constexpr std::string_view kVSNotificationAutomaticDownloadSettingsChanged = "com.orivane.vendord.AutomaticDownloadSettingsChanged";
inline constexpr std::string_view DownloadControllerDownloadCompletedNotificationFormat =
    "com.orivane.vendord.VSDownloadManager.downloadCompleted.%@";

class DownloadController : public OBObject {
public:
    using ClientBlock = std::function<void(DownloadManagerClient* client)>;
    using ReplyBlock = std::function<void(DownloadManagerClient* client, VSWyreMessage* reply)>;

    static DownloadController* controller();
    ~DownloadController() override;

    void observeWyreServer(VSWyreServer* server);
    void start();
    void notifyClientsOfChangeset(DownloadsChangeset* changeset);
    void notifyClientsOfPropertyChanges_forDownloadID_downloadKind(const OBDictionary& properties, int64_t downloadID,
                                                                   const std::string& kind);
    void notifyClientsOfExternalPropertyChanges_forDownloadID_downloadKind(const OBDictionary& values, int64_t downloadID,
                                                                           const std::string& kind);
    void beginUsingNetworkForDownloadKind(std::string kind);
    void endUsingNetworkForDownloadKind(std::string kind);

    // Message handlers.
    void registerClientDownloadManager_connection(VSWyreMessage* message, VSWyreChannel* connection);  // 18
    void insertDownloadsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);     // 15
    void setDownloadsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);        // 39
    void finishDownloadsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);     // 7
    void getActiveDownloadsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);           // 8
    void getDownloadAssetPropertiesWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);   // 10, 26
    void getDownloadAssetsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);            // 11
    void getDownloadPropertiesWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);        // 13, 27
    void getDownloadsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);                 // 14
    void getDownloadKindsUsingNetworkWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection); // 29
    void getEntityExistsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);              // 52, 53
    void cancelAllDownloadsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);           // 0
    void cancelDownloadsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);              // 1
    void removePersistenceIDWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);          // 6
    void moveDownloadWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);                 // 16
    void pauseDownloadsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);               // 17
    void resumeDownloadsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);              // 19
    void restartDownloadsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);             // 20
    void prioritizeDownloadWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);           // 28
    void retryRestoreDownloadsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);        // 37
    void reevaluateBackgroundDownloadsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection); // 48
    void setAssetPropertiesWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);            // 21
    void setDownloadHandlerWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);            // 23
    void setDownloadPropertiesWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);         // 24, 32
    void notifyClientsOfExternalPropertyChanges_connection(VSWyreMessage* message, VSWyreChannel* connection);   // 183
    void notifyClientsOfExternalStateChanges_connection(VSWyreMessage* message, VSWyreChannel* connection);      // 184
    void getCellularNetworkAllowed_connection(VSWyreMessage* message, VSWyreChannel* connection);                // 89
    void setCellularNetworkAllowed_connection(VSWyreMessage* message, VSWyreChannel* connection);                // 90
    void finishSessionWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);                 // 2
    void connectDownloadHandlerWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);        // 3
    void setSessionProgressWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);            // 4
    void getSessionPropertiesWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);          // 12
    void setClientDownloadHandlerWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);      // 22
    void setSessionPropertiesWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);          // 30
    void setHandlerPropertiesWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);          // 31
    void resetDisavowedSessionsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);        // 40
    void setSessionStatusDescriptionWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);   // 51

    // The clients, in the order of first contact (for diagnostics and tests; waits on the queue).
    std::vector<Ref<DownloadManagerClient>> managerClients();

    // The control operations, on the queue, for a client or the workspace's observer.
    bool _cancelDownloads_client(const std::vector<int64_t>& ids, DownloadManagerClient* client);
    bool _pauseDownloads_isForced_client(const std::vector<int64_t>& ids, bool forced, DownloadManagerClient* client);
    bool _resumeDownloads_client(const DownloadIDOrderedSet& ids, DownloadManagerClient* client);
    bool _restartDownloads_client(const DownloadIDOrderedSet& ids, DownloadManagerClient* client);
    bool _prioritizeDownload_aboveDownload_client_error(int64_t downloadID, int64_t aboveID, DownloadManagerClient* client,
                                                        Ref<OBError>* outError);
    void _retryRestoreIfNecessaryForTransaction(DownloadsTransaction* transaction);
    static void _askWorkspaceForOnDemandResourcesOfDownloads(const std::map<std::string, int64_t>& downloads,
                                                             void (DownloadPipeline::*ask)(int64_t, DownloadsSession*));
    void _restoreGivenDownloadsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    static bool _markGivenDownloadsRestorable(const DownloadIDOrderedSet& ids, const std::string& reason, DownloadsTransaction* transaction);

    // The application workspace's install events (arrays of application proxies that answer
    // "applicationIdentifier"), for the applications' downloads.
    void applicationInstallsDidPause(const OBArray& proxies);
    void applicationInstallsDidResume(const OBArray& proxies);
    void applicationInstallsDidCancel(const OBArray& proxies);
    void applicationInstallsDidPrioritize(const OBArray& proxies);
    // The application downloads of the bundles, by bundle (a later row of a bundle wins).
    static std::map<std::string, int64_t> _downloadPersistentIDsFromBundleIDs(const std::set<std::string>& bundleIDs);
    // On the queue: one rescue at a time per application.
    void _rescueStuckPlaceholderWithBundleID(const std::string& bundleID);
    std::set<std::string> rescuingBundleIdentifiersForTesting();
    using IDsOperation = bool (DownloadController::*)(const DownloadIDOrderedSet& ids, DownloadManagerClient* client);
    // The session forms: on the queue, with no client object; only the connection that owns the session
    // (or the handler) is served, others are refused with a log line.
    using SessionReplyBlock = std::function<void(VSWyreMessage* reply)>;
    void _handleSessionMessage_connection_usingReplyBlock(VSWyreMessage* message, VSWyreChannel* connection, SessionReplyBlock block);
    void _handleSessionMessage_connection_usingBlock(VSWyreMessage* message, VSWyreChannel* connection, std::function<void()> block);
    // For session "1" of the message, or handler "1" (31, 40).
    void _handleOwnedSessionMessage_connection_usingBlock(VSWyreMessage* message, VSWyreChannel* connection,
                                                           std::function<void(int64_t sessionID)> block);
    void _handleOwnedHandlerMessage_connection_usingBlock(VSWyreMessage* message, VSWyreChannel* connection,
                                                           std::function<void(int64_t handlerID)> block);
    static bool _connection_ownsHandlerWithID(VSWyreChannel* connection, int64_t handlerID);
    static bool _connection_ownsSessionWithID(VSWyreChannel* connection, int64_t sessionID);
    void _handleOrderedIDsMessage_connection_operation(VSWyreMessage* message, VSWyreChannel* connection, IDsOperation operation);

    static void obRegister(OBRegistry&);

private:
    DownloadController();
    void _dispatchAsync(std::function<void()> block);
    void _handleMessage_connection_usingBlock(VSWyreMessage* message, VSWyreChannel* connection, ClientBlock block);
    void _handleMessage_connection_usingReplyBlock(VSWyreMessage* message, VSWyreChannel* connection, ReplyBlock block);
    Ref<DownloadManagerClient> _managerClientForConnection(VSWyreChannel* connection);
    void _clientDisconnectNotification(OBNotification* notification);
    // A client leaves the list when its output connection goes (the notification), when its input
    // connection has gone (looked at whenever a new client comes), or when its process ends.
    using ClientProcess = std::pair<int, uint64_t>;  // pid and start time
    std::vector<Ref<DownloadManagerClient>>::iterator _removeClientAt(std::vector<Ref<DownloadManagerClient>>::iterator position);
    void _removeClientsWithEndedInputConnections();
    void _watchClientProcess(VSWyreChannel* connection);
    void _clientProcessEnded(ClientProcess process);
    void _sendDownloadKindsUsingNetwork();
    void _registerClient(DownloadManagerClient* client, VSWyreMessage* message);
    // The install events but prioritising: the downloads found for the applications, with the observer's client.
    void _applicationInstallsDidChange(const OBArray& proxies,
                                       std::function<void(DownloadController&, const std::map<std::string, int64_t>&, DownloadManagerClient*)> act);
    bool _prioritizeApplicationDownloadsWithBundleIDs(const std::set<std::string>& bundleIDs, DownloadsTransaction* transaction);
    using ReadReplyBlock = std::function<void(DownloadManagerClient* client, VSWyreMessage* reply, DownloadsSession* session)>;
    // Client+reply form whose work is one read session.
    void _readMessage_connection_usingBlock(VSWyreMessage* message, VSWyreChannel* connection, ReadReplyBlock block);
    // The names that translate, in order, and the indexes of those that do not.
    static void _filterAndTranslateProperties_usingBlock(const OBArray& clientProperties,
                                                         const std::function<void(const std::set<size_t>& untranslated,
                                                                                  const std::vector<std::string>& properties)>& block);

    Ref<OBDispatchQueue> _dispatchQueue;
    Ref<OBDispatchQueue> _externalQueue;
    std::vector<Ref<DownloadManagerClient>> _managerClients;
    std::map<ClientProcess, Ref<PSProcessAssertion>> _clientProcesses;
    Ref<OBCountedSet> _networkKinds;
    std::set<std::string> _rescuingBundleIdentifiers;  // applications whose rescue is queued; on the queue
    Ref<OBObject> _disconnectObservation;
    Ref<WorkspaceDownloadObserver> _workspaceDownloadObserver;  // none when the application-store daemon installs apps
};
