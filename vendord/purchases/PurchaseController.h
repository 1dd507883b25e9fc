#pragma once
// The daemon's purchase queue: clients queue purchases (messages 101 to 107),
// each kept as a row of the downloads database's purchase table and shown at
// once as a placeholder download; the queue buys them one at a time, across
// all clients, in queue order, stores each result and tells the client on its
// own output connection, also after a reconnect or a restart.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "vendord/downloads/database/PurchaseDownloadsTransaction.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class DaemonPurchaseResponse;
class DownloadsChangeset;
class DownloadsDatabase;
class OBNotification;
class OBRegistry;
class PurchaseManagerClient;
class StoreDownloadQueueResponse;
class VIOperationQueue;
class VSPurchase;
class VSPurchaseResponse;
class VSSQLiteDatabase;
class VSWyreChannel;
class VSWyreMessage;
class VSWyreServer;

inline constexpr std::string_view PurchaseControllerKeepAliveAssertion = "com.orivane.vendord.PurchaseController";

class PurchaseController : public OBObject {
public:
    static PurchaseController* sharedController();
    static void observeWyreServer(VSWyreServer* server);
    ~PurchaseController() override;
    void start();

    static void addPurchasesWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);     // 101
    static void cancelPurchasesWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);  // 102
    static void getPurchasesWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);     // 103
    static void finishPurchasesWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);  // 104
    static void insertPurchasesWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);  // 105
    static void movePurchasesWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);    // 106
    static void connectClientWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);    // 107

    // In-process purchases, without a client.
    void addPurchases(std::vector<Ref<VSPurchase>> purchases);
    // The downloads database cancelled these downloads: their purchases end (error 140).
    void cancelPurchasesForDownloadsWithIdentifiers(const std::set<int64_t>& downloadIDs);

    // For tests: the connected clients, read on the controller's queue.
    size_t clientCountForTesting();

    static void obRegister(OBRegistry&);

private:
    using HandlerBlock = std::function<void(PurchaseManagerClient* client, VSWyreMessage* reply)>;
    // The block sends the reply (a null one sends nothing) when it is done, perhaps later on the queue.
    using LaterHandlerBlock = std::function<void(PurchaseManagerClient* client, Ref<VSWyreMessage> reply, std::function<void()> send)>;
    using PurchaseList = std::vector<Ref<VSPurchase>>;
    PurchaseController();

    void _handleMessage_connection_usingReplyBlock(VSWyreMessage* message, VSWyreChannel* connection, HandlerBlock block,
                                                   bool refusesWithError = true);
    void _handleMessage_connection_replyingLater(VSWyreMessage* message, VSWyreChannel* connection, LaterHandlerBlock block,
                                                 bool refusesWithError, bool joinsGroupedWrites);
    // A step that does not join the grouped writes first commits those waiting, so it sees them.
    void _dispatchAsync(std::function<void()> block, bool joinsGroupedWrites = false);
    Ref<PurchaseManagerClient> _clientForMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    Ref<PurchaseManagerClient> _clientForUniqueIdentifier(int64_t identifier);
    void _registerPurchaseManager(PurchaseManagerClient* client, const std::string& managerIdentifier);
    void _dropGoneClients();

    static PurchaseList _newPurchasesFromEncodedArray(const OBValue& encoded);
    static std::vector<int64_t> _newPurchaseIdentifiersFromEncodedArray(const OBValue& encoded);
    // The identifiers among these whose rows the client may change: its own, or any for the private entitlement.
    std::vector<int64_t> _identifiersOwnedByClient(const std::vector<int64_t>& identifiers, PurchaseManagerClient* client,
                                                   VSSQLiteDatabase* database);

    void _addPurchases_forClient_insertingAfter(PurchaseList purchases, PurchaseManagerClient* client, const int64_t* afterID);
    // One add (101) or insert (105): its purchases' stored forms made ahead, then its rows written, then its answers.
    struct AddWork {
        PurchaseList purchases;
        Ref<PurchaseManagerClient> client;
        std::optional<int64_t> afterID;
        PurchaseDownloadsTransaction::Encodings encodings;
        std::map<int64_t, PurchaseList> existing;  // by the download each purchase already has
        PurchaseList fresh;
        bool stored = false;
    };
    AddWork _newAddWork(PurchaseList purchases, PurchaseManagerClient* client, const int64_t* afterID);
    bool _writeAdd(AddWork& work, PurchaseDownloadsTransaction* transaction);
    void _finishAdd(AddWork& work);
    void _cancelPurchases_forClient(const std::vector<int64_t>& identifiers, PurchaseManagerClient* client);
    void _finishPurchases_forClient(const std::vector<int64_t>& identifiers, PurchaseManagerClient* client);
    void _movePurchases_afterPurchaseID_forClient(const std::vector<int64_t>& identifiers, int64_t afterID, PurchaseManagerClient* client);
    OBArray _copyEncodedPurchasesForClient(PurchaseManagerClient* client);
    void _connectClient_withOutputConnection(PurchaseManagerClient* client, VSWyreChannel* connection);
    std::vector<Ref<VSPurchaseResponse>> _newResponsesToPurchasesForClient_inDatabase(PurchaseManagerClient* client, VSSQLiteDatabase* database);

    // A new batch (message 101): the space its downloads need, then its sign-in, then the driver.
    void _beginPurchaseBatch_forClient(PurchaseList purchases, Ref<PurchaseManagerClient> client);
    void _cancelPurchasesForLackOfDiskSpace_client(const PurchaseList& purchases, PurchaseManagerClient* client);
    static void _showNotEnoughDiskSpaceDialogForPurchases(const PurchaseList& purchases);
    static void _showPurchasesFailedDialogWithFirstTitle_count(const std::string& title, int64_t count);
    // One sign-in for a batch when every purchase would ask for the password; the batch waits meanwhile.
    void _authenticateForPurchases_client(const PurchaseList& purchases, PurchaseManagerClient* client);
    void _finishAuthenticationRequestForBatchIdentifier_client_withAccountID_error(int64_t batchID, PurchaseManagerClient* client,
                                                                                    const OBValue& accountID, OBError* error);
    VIOperationQueue* _authenticationOperationQueue();
    // The next purchase to buy, marked in flight in the transaction that took it.
    struct NextPurchase {
        Ref<VSPurchase> purchase;
        int64_t clientID = 0, bagType = 0;
        std::string header;
        // Whether the commit that marked it in flight waited for the disk; if not, the mark is synced
        // before its buy can leave, so a crash of the machine cannot make it bought twice.
        bool markWaitedForDisk = true;
    };
    void _enqueueNextPurchase();
    NextPurchase _takeNextPurchaseInTransaction(PurchaseDownloadsTransaction* transaction);
    void _startPurchase(const NextPurchase& next);
    // "cancelPurchasesForDownloadsWithIdentifiers:" as the runtime sends it: an array of download ids.
    void _cancelPurchasesForDownloadIDsValue(const OBValue& ids);
    void _finishPurchaseRequestForClientUniqueID_withResponse(int64_t clientID, Ref<DaemonPurchaseResponse> response);
    void _groupPurchaseResultForClientUniqueID_withResponse(int64_t clientID, Ref<DaemonPurchaseResponse> response);
    void _announcePurchaseResult_client_canceledInFlight(int64_t identifier, DaemonPurchaseResponse* response, PurchaseManagerClient* client,
                                                         bool canceledInFlight);

    // Writes that wait for the next commit on the controller's queue: each in the group's transaction,
    // its answers after the commit, or all of it again alone when the group could not be committed.
    struct GroupedWrite {
        std::function<bool(PurchaseDownloadsTransaction* transaction)> write;
        std::function<void()> after;
        std::function<void()> alone;
        int64_t finishedPurchase = 0;  // the purchase whose result it stores, if any
        bool needsDisk = true;         // false for the result of a buy that never reached the store
    };
    // A commit of the purchase queue, waiting for the disk or not.
    static Ref<DownloadsChangeset> _modifyPurchases(bool waitsForDisk, const std::function<bool(PurchaseDownloadsTransaction*)>& block);
    void _groupWrite(GroupedWrite write);
    void _groupAddOfPurchases_forClient(PurchaseList purchases, PurchaseManagerClient* client, std::function<void()> reply);
    void _commitGroupedWrites();
    // False when the purchase's downloads could not all be written (`makesDownloads` false: its placeholder ends instead).
    // The store's queues, asked again after a purchase whose answer said to.
    void _checkStoreDownloadQueuesForPurchase_response(VSPurchase* purchase, StoreDownloadQueueResponse* response);
    bool _storePurchaseResult(PurchaseDownloadsTransaction* transaction, DaemonPurchaseResponse* response, PurchaseManagerClient* client,
                              bool canceledInFlight, bool makesDownloads);
    bool _cancelPurchasesWithBatchIdentifier_client_response(int64_t batchID, PurchaseManagerClient* client, VSPurchaseResponse* response);
    void _garbageCollectInflightPurchases();
    void _clientDisconnectNotification(OBNotification* notification);
    VIOperationQueue* purchaseOperationQueue();

    Ref<OBDispatchQueue> _dispatchQueue;
    std::vector<Ref<PurchaseManagerClient>> _clients;
    std::set<int64_t> _purchasingIdentifiers;
    std::set<int64_t> _inflightCanceledIdentifiers;
    Ref<VIOperationQueue> _purchaseOperationQueue;
    Ref<VIOperationQueue> _authenticationQueue;
    // Batches the driver leaves alone: their space check or their sign-in is under way.
    std::set<int64_t> _authenticatingBatchIdentifiers;
    DownloadsDatabase* _garbageCollectedDatabase = nullptr;
    // The batch number the next add expects, so its purchases' stored forms are made before the
    // database's queue is taken (-1: none known; a wrong guess only encodes them again there).
    int64_t _expectedBatchIdentifier = -1;
    Ref<OBObject> _disconnectObservation;
    std::vector<GroupedWrite> _groupedWrites;
    bool _groupCommitScheduled = false;
    // The batches the group being committed adds: the driver does not take them in that commit.
    std::set<int64_t> _batchesAddedInGroup;
};
