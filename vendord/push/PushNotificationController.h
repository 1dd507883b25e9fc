#pragma once
// The daemon's store push: one push-service connection for the environment the
// store uses while any push client is registered, the device's token posted to
// the store for the active account (again when the account, the token or the
// device's name changes), the store's messages handed to the display
// operation or kept for the client program they are meant for (messages 80 to
// 83). All state changes run on the controller's serial queue; the database
// work in a private session of the daemon's private store.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/system/PSPushConnectionDelegate.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class OBDispatchQueue;
class OBManagedObject;
class OBManagedObjectContext;
class OBRegistry;
class PSDevicePropertyObserver;
class PostPushNotificationTokenOperation;
class PushNotificationRegisterBlock;
class VIOperationQueue;
class VIURLBag;
class VSWyreChannel;
class VSWyreMessage;
class VSWyreServer;
class WyreClient;

inline constexpr std::string_view PushNotificationProductionPort = "com.orivane.vendord.zpc";
inline constexpr std::string_view PushNotificationDevelopmentPort = "com.orivane.vendord.zpc.dev";
inline constexpr std::string_view PushNotificationTopic = "com.orivane.vendord";
inline constexpr std::string_view PushNotificationDaemonClientIdentifier = "com.orivane.vendord";
inline constexpr std::string_view PushNotificationKeepAliveAssertion = "com.orivane.melodexstore.PushNotificationController";
inline constexpr std::string_view PushNotificationURLBagKey = "push-notifications";

class PushNotificationController : public OBObject, public PSPushConnectionDelegate {
public:
    // Messages kept for one client; past it the oldest go (and that is logged).
    static constexpr size_t maximumNotificationsPerClient = 100;
    // A token post is retried on a network change only this long after the last attempt.
    static constexpr double registerRetryInterval = 3600;

    static PushNotificationController* sharedInstance();
    static std::string soundFilesDirectoryPath();
    // The two valid environment names; none for another value.
    static std::optional<std::string> validEnvironmentName(const OBValue& name);

    void observeWyreServer(VSWyreServer* server);
    void postClientNotificationWithUserInfo(OBDictionary userInfo);
    void registerTokenForEnvironmentName_accountIdentifier_completionBlock(std::string environmentName, OBValue accountIdentifier,
                                                                           std::function<void()> block);

    void connection_didReceivePublicToken(PSPushConnection* connection, const OBData& token) override;
    void connection_didReceiveMessageForTopic_userInfo(PSPushConnection* connection, const std::string& topic,
                                                       const OBDictionary& userInfo) override;

    void showLocalNotificationWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);    // 80
    void popRemoteNotificationWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);    // 81
    void registerNotificationClientWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);    // 82
    void unregisterNotificationClientWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);  // 83

    // For tests, read on the controller's queue.
    int64_t pushEnabledStateForTesting();
    std::vector<std::string> openEnvironmentsForTesting();
    // Runs the triggers' work as the notifications would.
    void reloadPushStateForTesting(bool resetRegisterAttemptTime);

    static void obRegister(OBRegistry&);

private:
    PushNotificationController();
    void init();
    void async(std::function<void(PushNotificationController&, OBManagedObjectContext*)> work);

    Ref<VIURLBag> _cachedBag() const;
    void _loadDefaultBag();
    void _updatePushEnabledState();
    bool _isPushEnabled() const { return _pushEnabledState != 0; }
    std::vector<std::string> _enabledTopics() const;
    std::optional<int64_t> _activeAccountIdentifier() const;

    void _loadConnectionsInContext(OBManagedObjectContext* context);
    void _openConnectionForEnvironment(OBManagedObject* environment);
    void _closeEnvironment_inContext(OBManagedObject* environment, OBManagedObjectContext* context);
    Ref<OBManagedObject> _environmentForName_createIfNeeded_inContext(const std::string& name, bool create, OBManagedObjectContext* context);
    Ref<OBManagedObject> _clientForIdentifier_createIfNeeded_inContext(const std::string& identifier, bool create,
                                                                      OBManagedObjectContext* context);
    Ref<OBManagedObject> _uniqueEntity(std::string_view entity, std::string_view key, const std::string& value, bool create,
                                       OBManagedObjectContext* context);
    void _reloadDaemonClientInContext(OBManagedObjectContext* context);
    void _reloadActiveEnvironmentInContext(OBManagedObjectContext* context);
    void _reloadPushStateInContext(OBManagedObjectContext* context);
    // Every stored environment's token counts as posted for no account, so the next post sends it again.
    void _forgetPostedAccountsInContext(OBManagedObjectContext* context);
    void _postTokensInContext_force(OBManagedObjectContext* context, bool force);
    void _postTokenForEnvironment(OBManagedObject* environment);
    void _tokenPostDidEnd(PostPushNotificationTokenOperation* operation);
    void _fireRegisterBlocksAfterOperation(PostPushNotificationTokenOperation* operation);
    void _postNotificationsAvailableForClient_inContext(OBManagedObject* client, OBManagedObjectContext* context);
    void _trimNotificationsOfClient_inContext(OBManagedObject* client, OBManagedObjectContext* context);
    void _deviceNameChanged();
    void _handleMessage_connection_usingBlock(VSWyreMessage* message, VSWyreChannel* connection,
                                              std::function<void(PushNotificationController&, WyreClient*, OBManagedObjectContext*)> block);

    std::map<std::string, Ref<PSPushConnection>> _connections;
    Ref<OBDispatchQueue> _dispatchQueue;
    Ref<OBDispatchQueue> _notificationQueue;
    Ref<VIOperationQueue> _operationQueue;
    int64_t _pushEnabledState = -1;
    std::vector<Ref<PostPushNotificationTokenOperation>> _tokenOperations;
    // Environments whose post under way predates a forgetting of the posted accounts: posted again at its end.
    std::set<std::string> _stalePosts;
    std::vector<Ref<PushNotificationRegisterBlock>> _registerBlocks;
    Ref<PSDevicePropertyObserver> _deviceNameChangedToken;
    double _lastRegisterAttemptTime = 0;
    bool _loadingDefaultBag = false;
    std::vector<Ref<OBObject>> _observations;
};
