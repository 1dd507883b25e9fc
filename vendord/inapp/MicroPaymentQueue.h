#pragma once
// The daemon's in-app payment queue, one for the process: it takes the in-app
// messages of the daemon's server, keeps one client per application and
// environment (loaded from the stored client records at the first use), and
// starts one ready payment at a time for the whole daemon. Hosted-content
// downloads report their progress, end and failure back here. Every state
// change runs on the queue's serial queue.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <optional>
#include <vector>

class MicroPaymentDownload;
class MicroPaymentQueueResponse;
class OBDispatchQueue;
class OBError;
class OBManagedObjectContext;
class OBManagedObjectID;
class OBNotification;
class OBRegistry;
class PaywickClient;
class VKPaymentQueueClient;
class VSWyreChannel;
class VSWyreMessage;
class VSWyreServer;

inline constexpr std::string_view MicroPaymentQueueKeepAliveAssertion = "com.orivane.vendord.MicroPaymentQueue";
inline constexpr std::string_view MicroPaymentQueueAliveDefault = "MicroPaymentQueueAlive";
inline constexpr std::string_view MicroPaymentQueueCleanupClientsDefault = "MicroPaymentQueueCleanupClients";

class MicroPaymentQueue : public OBObject {
public:
    static MicroPaymentQueue* paymentQueue();

    void observeWyreServer(VSWyreServer* server);
    // At the daemon's start: resumes a payment unless the daemon was idle at its last change.
    void start();
    void startFirstReadyPayment();
    void checkQueueForClientWithIdentifier_URLBagContext(std::string identifier, const OBValue& bagContext);
    void updateWithPurchaseResponse(MicroPaymentQueueResponse* response);
    void failDownloadsWithIdentifiers(std::vector<int64_t> identifiers);
    void finishDownloadsWithIdentifiers(std::vector<int64_t> identifiers);
    void notifyClientsOfExternalPropertyChanges_ofDownloadID(const OBDictionary& properties, int64_t downloadID);

    // Waits until what was queued before has run.
    void waitUntilIdle() const;
    // For tests, each with a device of its own: forgets the clients and the active payment, and reads the
    // stored alive flag again, as a new daemon does.
    void resetForTesting();

    // Message handlers.
    void addPaymentWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    void finishPaymentWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    void restoreCompletedTransactionsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    void _cancelRequestWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    void _requestProductsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    void registerClientWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    void getTransactionsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    void cancelDownloadsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    void pauseDownloadsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    void resumeDownloadsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    void startDownloadsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    void checkQueueForClientWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    void updateDeferredPaymentWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);

    // The two above as the runtime sends them: an array of download identifiers.
    void _failDownloadsWithIDsValue(const OBValue& identifiers);
    void _finishDownloadsWithIDsValue(const OBValue& identifiers);

    static std::vector<int64_t> _copyDownloadsIDsFromMessage_key(const VSWyreMessage* message, std::string_view key);

    static void obRegister(OBRegistry&);

private:
    MicroPaymentQueue();
    void _dispatchAsync(std::function<void()> block);
    OBManagedObjectContext* _beginManagedContextSession();
    std::vector<Ref<PaywickClient>>& _clients();
    void _loadClients();
    Ref<PaywickClient> _clientForConnection_paymentQueueClient(VSWyreChannel* connection, const VKPaymentQueueClient* client);
    Ref<PaywickClient> _clientForObjectID(OBManagedObjectID* clientID);
    Ref<PaywickClient> _clientForMessage_connection_key(VSWyreMessage* message, VSWyreChannel* connection, std::string_view key);
    void _startFirstReadyPayment();
    void _setActivePaymentID(Ref<OBManagedObjectID> paymentID);
    void _finishPaymentOperationForPaymentID_result_error(Ref<OBManagedObjectID> paymentID, bool success);
    void _networkTypeChanged();
    void _clientDisconnectNotification(OBNotification* notification);
    void _mergePurchaseResponse(const Ref<MicroPaymentQueueResponse>& response);
    // The download records of the identifiers, grouped by their payment's client in first-seen order;
    // identifiers without a record go to `withoutRecord`, grouped ones to `grouped` (either may be none).
    using DownloadGroups = std::vector<std::pair<Ref<PaywickClient>, std::vector<Ref<MicroPaymentDownload>>>>;
    DownloadGroups _groupDownloadsByClient(const std::vector<int64_t>& identifiers, OBManagedObjectContext* context,
                                           std::vector<int64_t>* withoutRecord, std::vector<int64_t>* grouped);
    Ref<PaywickClient> _clientOfDownload(MicroPaymentDownload* record);
    void _onDownloadsOfMessage(VSWyreMessage* message, VSWyreChannel* connection,
                               void (PaywickClient::*action)(std::vector<int64_t>));

    Ref<OBDispatchQueue> _dispatchQueue;
    int64_t _aliveState = -1;
    std::optional<std::vector<Ref<PaywickClient>>> _clientList;
    Ref<OBManagedObjectID> _activePaymentID;
    bool _observingNetworkChanges = false;
    Ref<OBObject> _networkObserver;
    std::vector<Ref<OBObject>> _observers;
};
