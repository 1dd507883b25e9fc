#pragma once
// Mirrors the store's preorders of each account in the downloads database's
// "preorder" table, serves clients their list (messages 33 register, 34 get,
// 35 cancel, 36 check), records cancels for the store ("canceled_preorder",
// sent by CancelPreordersOperation) and tells clients that follow a kind when
// its preorders changed (1007). Checks run only on message 36, one store
// operation at a time.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/tradewell/VSItem.h"
#include "platform/frameworks/tradewell/VSItemImageCollection.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

class CheckPreorderQueueOperation;
class LoadPreorderQueueOperation;
class OBDispatchQueue;
class OBOperation;
class OBRegistry;
class PreorderQueueClient;
class VIOperationQueue;

class VSWyreChannel;
class VSWyreMessage;
class VSWyreServer;

inline constexpr int64_t StorePreorderQueueChangedMessage = 1007;

class StorePreorderQueue : public OBObject {
public:
    static StorePreorderQueue* sharedPreorderQueue();
    // A queue of its own, for tests: the shared one lives for the process.
    static Ref<StorePreorderQueue> make();
    ~StorePreorderQueue() override;

    static void observeWyreServer(VSWyreServer* server);
    static void registerManagerWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    static void getPreordersWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    static void cancelPreordersWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);
    static void checkQueueWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);

    // On the queue: nothing while a check still runs; else sends pending cancels, then counts the
    // preorders of every account with rows and of the active account, loading those that changed.
    void checkPreorderQueue();
    void addPreordersWithItems_accountID(const std::vector<Ref<VSItem>>& items, std::optional<int64_t> accountID);
    void removePreordersWithPreorderIdentifiers(const std::vector<int64_t>& preorderIDs);
    // The rows as clients get them (message 34) for the kinds, by release date.
    static OBArray copyEncodedPreordersForKinds(const std::set<std::string>& kinds);
    // Cancels the rows (message 35): one write recording a cancel per row; false, with nothing
    // changed, when a row is missing or the list is empty.
    bool cancelPreordersWithIdentifiers(const std::vector<int64_t>& rowIDs);

    OBDispatchQueue* dispatchQueue() const noexcept { return _dispatchQueue.get(); }
    std::vector<Ref<PreorderQueueClient>> clients();
    // Waits until the checks and loads started so far, and their follow-ups, have ended.
    void waitUntilIdle();

    static void obRegister(OBRegistry&);

private:
    StorePreorderQueue();
    using ClientBlock = std::function<void(PreorderQueueClient* client)>;
    static void _handleMessage(VSWyreMessage* message, VSWyreChannel* connection, bool replies, std::function<void(PreorderQueueClient*, VSWyreMessage*)> block);
    Ref<PreorderQueueClient> _clientForConnection(VSWyreChannel* connection);
    void _clientDisconnected(OBObject* client);
    void _addOperation(Ref<OBOperation> operation);
    void _operationEnded();
    template <class Operation>
    void _addOperation_finished(Ref<Operation> operation, void (StorePreorderQueue::*finished)(Operation*));
    void _checkFinished(CheckPreorderQueueOperation* operation);
    void _loadFinished(LoadPreorderQueueOperation* operation);
    void _sendChangeNotificationForKinds(std::set<std::string> kinds);

    Ref<OBDispatchQueue> _dispatchQueue;
    Ref<VIOperationQueue> _operationQueue;
    std::vector<Ref<PreorderQueueClient>> _clients;  // on the queue, in order of first contact
    Ref<OBObject> _disconnectObserver;
    std::mutex _pendingLock;
    std::condition_variable _pendingChanged;
    int _pendingOperations = 0;
};
