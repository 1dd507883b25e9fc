#pragma once
// The daemon's side of one application that buys inside itself (one per
// application and environment). It turns the application's requests into
// changes of its stored payments, runs their store work on the in-app
// operation queue and tells the application what changed (messages 20000 to
// 20006 on its callback connection). Every field lives on the client's own
// serial queue; "waiting" calls must not be made from that queue.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

class BuyMicroPaymentOperation;
class FinishMicroPaymentOperation;
class LoadCompletedMicroPaymentsOperation;
class LoadMicroPaymentQueuePaymentsOperation;
class LoadMicroPaymentQueuesOperation;
class MicroPayment;
class MicroPaymentClient;
class MicroPaymentClientMergeResults;
class MicroPaymentQueueResponse;
class OBDispatchQueue;
class OBError;
class OBManagedObjectContext;
class OBManagedObjectID;
class OBRegistry;
class PaywickClientIdentity;
class VKDownloadChangeset;
class VKPaymentQueueClient;
class VKPaymentTransaction;
class VSWyreChannel;
class VSWyreMessage;
class WyreClient;

inline constexpr std::string_view PaywickClientPaymentOptionSupportsDeferredPayment = "PaywickClientPaymentOptionSupportsDeferredPayment";
inline constexpr std::string_view PaywickClientRefreshDidFinishNotification = "PaywickClientRefreshDidFinishNotification";
inline constexpr std::string_view PaywickClientKeepAliveAssertion = "com.orivane.vendord.PaywickClient";

// Messages to the application.
enum PaywickClientMessage : int64_t {
    PaywickClientMessagePaymentsAdded = 20000,
    PaywickClientMessageQueueChanged = 20001,
    PaywickClientMessagePaymentsUpdated = 20002,
    PaywickClientMessagePaymentsRemoved = 20004,
    PaywickClientMessageRestoreCompleted = 20005,
    PaywickClientMessageDownloadChangesets = 20006,
};

enum PaywickClientState : int64_t {
    PaywickClientStateNotRefreshed = 0,
    PaywickClientStateRefreshing = 1,
    PaywickClientStateRefreshed = 2,
    PaywickClientStateRefreshFailed = 3,
};

class PaywickClient : public OBObject {
public:
    using CompletionBlock = std::function<void(bool success, const Ref<OBError>& error)>;

    static Ref<PaywickClient> make();
    static Ref<PaywickClient> initWithMicroPaymentClientID(OBManagedObjectID* clientID);
    static Ref<PaywickClient> initWithWyreClient(WyreClient* client);
    ~PaywickClient() override;

    // Waiting.
    bool addPaymentTransaction_withOptions(const VKPaymentTransaction* transaction, const OBDictionary& options);
    bool finishPaymentWithMessage(VSWyreMessage* message);
    bool removePaymentWithObjectID(OBManagedObjectID* paymentID);
    std::vector<Ref<VKPaymentTransaction>> openTransactions();
    Ref<OBManagedObjectID> firstReadyPaymentID();
    // Payments whose queue check failed wait for this (a usable network again).
    void retryUncheckedPayments();
    void setWyreClient(WyreClient* client);
    void createMicroPaymentClientIfNecessary();
    bool isEqualToWyreConnection_paymentQueueClient(VSWyreChannel* connection, const VKPaymentQueueClient* client);
    std::optional<std::string> clientIdentifier();
    bool isSandboxed();
    int64_t clientState();
    Ref<OBManagedObjectID> microPaymentClientID();
    Ref<WyreClient> wyreClient();

    // Queued (the daemon kept alive until each has run, but for the plain sends).
    void startPaymentWithObjectID_withCompletionBlock(OBManagedObjectID* paymentID, CompletionBlock block);
    void updatePaymentWithObjectID_purchaseResponse(OBManagedObjectID* paymentID, MicroPaymentQueueResponse* response);
    void sendPaymentsUpdatedWithObjectIDs(std::vector<Ref<OBManagedObjectID>> paymentIDs);
    void refreshFromServerWithReason(int64_t reason) { refreshFromServerWithReason_accountIdentifier(reason, OBValue()); }
    void refreshFromServerWithReason_accountIdentifier(int64_t reason, OBValue accountIdentifier);
    void restoreCompletedTransactionsWithApplicationUsername(std::optional<std::string> username);
    void startDownloadsWithIDs(std::vector<int64_t> identifiers);
    void pauseDownloadsWithIDs(std::vector<int64_t> identifiers);
    void resumeDownloadsWithIDs(std::vector<int64_t> identifiers);
    void cancelDownloadsWithIDs(std::vector<int64_t> identifiers);
    void sendDownloadChangesets(std::vector<Ref<VKDownloadChangeset>> changesets);
    void setPaymentQueueClient(const VKPaymentQueueClient* client);

    // Waits until what was queued on the client before has run.
    void waitUntilIdle();
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    PaywickClient();
    enum class DownloadAction { Start, Pause, Resume, Cancel };

    void _dispatchAsync(std::function<void()> block);
    template <typename T>
    T _sync(const std::function<T()>& body);

    PaywickClientIdentity* _clientIdentity();
    void _reloadClientProperties();
    Ref<MicroPaymentClient> _storedClient(OBManagedObjectContext* context);
    Ref<MicroPayment> _payment(OBManagedObjectContext* context, OBManagedObjectID* paymentID);
    std::vector<Ref<MicroPayment>> _sortedPayments(OBManagedObjectContext* context);
    bool _isPaymentRestricted();
    void _showPaymentsRestrictedAlert();

    void _sendBuyRequestForPayment(MicroPayment* payment, CompletionBlock block);
    // A payment left purchasing (its buy's answer never came) is looked for among the account's pending
    // transactions before it is bought again.
    void _checkQueueBeforeBuyingPayment(MicroPayment* payment, CompletionBlock block);
    void _completeQueueCheck_forPaymentID_withBlock(LoadMicroPaymentQueuePaymentsOperation* operation, Ref<OBManagedObjectID> paymentID,
                                                     CompletionBlock block);
    void _completeBuyRequest_forPaymentID_withBlock(BuyMicroPaymentOperation* operation, Ref<OBManagedObjectID> paymentID,
                                                     CompletionBlock block);
    void _sendFinishRequestForPayment(MicroPayment* payment, CompletionBlock block);
    void _completeFinishRequest_forPaymentID_withBlock(FinishMicroPaymentOperation* operation, Ref<OBManagedObjectID> paymentID,
                                                        CompletionBlock block);
    void _handleMergeResults(MicroPaymentClientMergeResults* results);
    void _refreshFromServerWithReason_accountIdentifier(int64_t reason, const OBValue& accountIdentifier);
    std::vector<OBValue> _copyAccountIDsForRefreshReason(const OBValue& accountIdentifier);
    void _finishLoadQueueOperation(LoadMicroPaymentQueuesOperation* operation);
    void _setClientState(int64_t state);
    void _networkTypeChangedNotification();
    void _mergeBatchResponse_forRestoreOperation(MicroPaymentQueueResponse* response);
    void _finishRestoreOperation(LoadCompletedMicroPaymentsOperation* operation);
    void _changeDownloads(DownloadAction action, const std::vector<int64_t>& identifiers);
    void _cancelDownloadsForDownloadIDs(const std::vector<int64_t>& identifiers);
    void _cancelDownloadsForPayments(const std::vector<Ref<MicroPayment>>& payments);

    // Messages; each needs a connected application.
    bool _canReceiveMessages();
    void _sendMessage(int64_t number, std::optional<OBValue> payload);
    void _sendMessage_forPayments(int64_t number, const std::vector<Ref<MicroPayment>>& payments);
    void _sendMergeResults(MicroPaymentClientMergeResults* results);
    void _sendPaymentsRemoved(const std::vector<std::string>& identifiers);
    void _sendRestoreCompletedWithError(const OBError* error);
    void _sendDownloadChangesets(const std::vector<Ref<VKDownloadChangeset>>& changesets);

    Ref<OBDispatchQueue> _dispatchQueue;
    Ref<OBDispatchQueue> _externalQueue;
    Ref<OBManagedObjectID> _clientID;
    Ref<WyreClient> _wyreClient;
    Ref<LoadCompletedMicroPaymentsOperation> _restoreOperation;
    Ref<LoadMicroPaymentQueuesOperation> _loadQueueOperation;
    Ref<PaywickClientIdentity> _identity;
    std::vector<Ref<OBManagedObjectID>> _transientFailedIDs;
    std::vector<Ref<OBManagedObjectID>> _uncheckedPaymentIDs;
    int64_t _state = PaywickClientStateNotRefreshed;
    // Counts the ends of this client's buys and finishes; a queue load remembers it when it begins.
    uint64_t _paymentChanges = 0;
    uint64_t _paymentChangesAtLoad = 0;
    Ref<OBObject> _networkObserver;
};
