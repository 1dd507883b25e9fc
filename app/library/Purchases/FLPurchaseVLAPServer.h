#pragma once
// The object that talks to the store's purchase-history service: the service
// parameters from the store's URL bag ("purchase-vlap"), the session (server
// information, then login), the two gates that keep it quiet (a reconnect time
// and an expired client), every request's sending with its retries and
// back-off, and the polite fetch of the purchase history into the cache store.
//
// Setups and fetches run on the queue the caller gives (the client's worker
// queue); requests start and answers are classified on "VLAP_Server_Backoff_Queue";
// the cache is written only on "VLAP_Server_Update_Queue".

#include "app/library/Purchases/FLPurchaseVLAPBackoff.h"
#include "platform/core/OBData.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBValue.h"
#include "platform/dispatch/OBDispatchQueue.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

class FLTolanoArtworkImageCache;
class OBError;
class OBManagedObject;
class OBManagedObjectContext;
class OBNotification;
class OBRegistry;
class VSURLConnectionResponse;
class VSURLRequestProperties;

// The bag key of the service's parameters, and the prefix that wins over a plain key.
inline constexpr std::string_view FLPurchaseVLAPBagKey = "purchase-vlap";
inline constexpr std::string_view FLPurchaseVLAPBagKeyPrefix = "Folians-";
// The service's "come back later" status, with its interval in seconds.
inline constexpr int64_t FLPurchaseVLAPStatusReconnect = 952;
inline constexpr std::string_view FLPurchaseVLAPReconnectIntervalKey = "com.orivane.melodex.reconnect-interval";
inline constexpr std::string_view FLPurchaseVLAPStatusKey = "vlmp.status";
// The body type of tagged requests and answers.
inline constexpr std::string_view FLPurchaseVLAPTaggedContentType = "application/x-vlmp-tagged";
// The error domain of a failed write of a fetch.
inline constexpr std::string_view FLTolanoUpdatingErrorDomain = "com.orivane.folians.tolano.updating";

class FLPurchaseVLAPServer : public OBObject {
public:
    using Completion = std::function<void(bool success)>;
    using ValueCompletion = std::function<void(const OBValue& value)>;
    using IntervalCompletion = std::function<void(double seconds)>;
    using URLCompletion = std::function<void(const Ref<OBURL>& url)>;
    // The response (or none), the transport's error (or none), and whether to send the same request again.
    using ResponseBlock = std::function<void(VSURLConnectionResponse* response, OBError* error, bool retry)>;
    // Where the parameters come from: the store's bag value under "purchase-vlap" (any type, or
    // null); `fresh` asks for a newly loaded bag.
    using BagLoader = std::function<void(bool fresh, ValueCompletion completion)>;

    // The process's server; none where the platform has no purchase history.
    static FLPurchaseVLAPServer* sharedVLAPServer();
    // A server of its own (the shared one is one of these); none where the platform has no
    // purchase history.
    static Ref<FLPurchaseVLAPServer> make();
    ~FLPurchaseVLAPServer() override;

    // The parameters ------------------------------------------------------------------------
    // Each completion is called once, on whatever queue the bag answers.
    void serverParametersWithCompletionHandler(ValueCompletion completion);
    void valueForVLAPBagKey_completion(const std::string& key, ValueCompletion completion);
    void timeIntervalFromVLAPBagKey_completion(const std::string& key, IntervalCompletion completion);
    void appRefreshesOnLaunchWithCompletionHandler(Completion completion);
    // Seconds between polls: at least a minute and at most a day when the bag names one, else 0.
    void pollingFrequencyWithCompletionHandler(IntervalCompletion completion);
    void databaseIDWithCompletionHandler(ValueCompletion completion);
    // Seconds between forced full refreshes: at most a day when the bag names one, else 0.
    void forcedRefreshFrequencyWithCompletionHandler(IntervalCompletion completion);
    // The base of every request: "base-url" when it is an http or https address.
    void URLWithRetry_completion(bool retry, URLCompletion completion);
    void URLWithCompletionHandler(URLCompletion completion);
    // Drops the bag, so the next parameters come from a new one.
    void invalidateBag();
    // Tools and tests: where the bag comes from (the store's URL bag otherwise).
    void setBagLoader(BagLoader loader);
    // The artwork cache the server keeps in step: the shared one unless another is set (tests).
    void setArtworkImageCache(FLTolanoArtworkImageCache* cache);
    Ref<FLTolanoArtworkImageCache> artworkImageCache() const;

    // The session -----------------------------------------------------------------------------
    void setupWithReason_queue_completion(int32_t reason, OBDispatchQueue* queue, Completion completion);
    void resetWithQueue(OBDispatchQueue* queue);
    void _configureWithReason_completion(int32_t reason, Completion completion);
    void _loginWithReason_completion(int32_t reason, Completion completion);
    void _sendSetupConfigurationHandlersWithSuccess(bool success);

    bool isServerSetup() const noexcept { return _isServerSetup.load(); }
    bool isServerSetupPending() const noexcept { return _isServerSetupPending.load(); }
    std::optional<int32_t> sessionID() const;
    OBValue bagDatabaseID() const;
    void setBagDatabaseID(OBValue identifier);

    // The gates -------------------------------------------------------------------------------
    bool _canMakeVLAPRequest();
    // Never in the past and at most a day ahead: the interval comes from the service.
    void setVLAPReconnectToTimeIntervalSinceNow(double seconds);
    std::optional<OBDate> VLAPReconnectAt() const;
    void handleClientExpired();
    bool clientExpired() const noexcept { return _clientExpired.load(); }
    // Whether the process has shown the expired-client alert.
    static bool hasShownClientExpiredAlert();
    void storeChanged(OBNotification* notification);

    // Sending ---------------------------------------------------------------------------------
    // Sends the request on the back-off queue and classifies its answer; the block is called
    // exactly once (see the README for the rules).
    void startRequest_responseBlock(VSURLRequestProperties* properties, ResponseBlock block);
    FLPurchaseVLAPBackoff* backoff() const noexcept { return _backoff.get(); }
    OBDispatchQueue* backoffQueue() const noexcept { return _backoffQueue.get(); }
    OBDispatchQueue* updateItemsQueue() const noexcept { return _updateItemsQueue.get(); }

    // Polling and fetching ----------------------------------------------------------------------
    using RevisionCompletion = std::function<void(bool success, uint64_t latestRevision)>;
    using AnswerCompletion = std::function<void(bool success, const OBValue& answer)>;
    // The polite flow: parameters, the polite decision, setup, poll, database, items, write. Every
    // step and the completion run on the queue.
    void fetchAllItemsPolitely_reason_queue_completion(bool politely, int32_t reason, OBDispatchQueue* queue,
                                                       Completion completion);
    void _pollLatestRevisionWithReason_completion(int32_t reason, RevisionCompletion completion);
    // The completion gets the database's listing entry (an item record).
    void _fetchDatabaseWithReason_localServerRevision_latestVersion_completionHandler(int32_t reason, const OBValue& localRevision,
                                                                                      uint64_t latestRevision,
                                                                                      AnswerCompletion completion);
    // Token pairs: {"tokenCode", "clientID"}. The completion gets the decoded answer.
    void _fetchItemsWithLocalVersion_serverVersion_reason_tokenPairs_completionHandler(const OBValue& localRevision,
                                                                                        uint64_t latestRevision, int32_t reason,
                                                                                        const OBArray& tokenPairs,
                                                                                        AnswerCompletion completion);
    // The account's revision in the cache, 0 when signed out or when the account has none.
    OBValue _localServerDatabaseRevisionInMoc(OBManagedObjectContext* context);
    // Writes one fetch into the cache store, on the update queue (the caller waits).
    bool _updatePersistentServerRevision_database_items_error(uint64_t revision, const OBValue& database, const OBValue& items,
                                                              Ref<OBError>* outError);
    bool _saveInMoc_error(OBManagedObjectContext* context, Ref<OBError>* outError);
    void contextDidSave(OBNotification* notification);
    // The artwork addresses of the visible items without artwork (all of them when the cache is ignored).
    void updateItemImageURLsIgnoringCache(bool ignoreCache);
    // When the last revision poll of this process ended; none before the first.
    std::optional<OBDate> lastPolledAt() const;

    // The request bodies (the current time in seconds since 1970 given).
    static OBData itemsRequestBody(uint32_t now, uint32_t sessionID, uint32_t latest, uint32_t local, const OBArray& tokenPairs);
    static OBData artworkRequestBody(uint32_t now, uint32_t sessionID, const std::vector<uint64_t>& cloudIDs);

    static void obRegister(OBRegistry&);

private:
    FLPurchaseVLAPServer();
    // The polite flow after the parameters were read.
    struct FetchPlan;
    void fetchWithPlan(std::shared_ptr<FetchPlan> plan);
    void fetchAfterPoll(std::shared_ptr<FetchPlan> plan, uint64_t latest);
    void fetchItemsAndWrite(std::shared_ptr<FetchPlan> plan, const OBValue& local, uint64_t latest, const OBValue& database);
    bool _updatePersistentServerRevision_moc_error(uint64_t revision, OBManagedObjectContext* context,
                                                   Ref<OBManagedObject>* server, Ref<OBError>* outError);
    bool _updatePersistentDatabase_server_moc_error(const OBValue& database, OBManagedObject* server, OBManagedObjectContext* context,
                                                    Ref<OBManagedObject>* record, Ref<OBError>* outError);
    bool _updatePersistentItems_moc_database_error(const OBValue& items, OBManagedObjectContext* context, OBManagedObject* database,
                                                   Ref<OBError>* outError);
    // A form or tagged POST under the base URL; the completion gets the decoded answer of status
    // 200, or fails (a 952 sets the reconnect time).
    void postForPath(const std::vector<std::string>& components, const std::string& query, int32_t reason, OBData body,
                     std::string_view contentType, std::function<void(const OBValue& answer)> completion);
    // The artwork answer written into the cache, on the update queue.
    void writeArtworkAnswer(const OBValue& answer);

    // The parameters' value for a key: the prefixed key first.
    static OBValue parameterValue(const OBValue& parameters, const std::string& key);
    // The answer of one request, classified on the back-off queue.
    void classify(VSURLConnectionResponse* response, OBError* error, const ResponseBlock& block);
    // An answer's status 952: the reconnect time from its interval.
    void noteReconnect(const OBValue& answer);
    // The request properties of path components (and a query) under the base URL, for the reason;
    // none when the gate is closed or there is no base.
    void requestForPath_reason(const std::vector<std::string>& components, const std::string& query, int32_t reason,
                               std::function<void(Ref<VSURLRequestProperties>)> completion);
    // One step's request, built and sent by `step`, sent again as the transport asks (at most
    // kMaximumSends times); `done` gets the answer to act on, or none.
    using Step = std::function<void(ResponseBlock block)>;
    static constexpr int kMaximumSends = 8;
    void sendStep(Step step, std::function<void(VSURLConnectionResponse* response)> done, int attempt = 1);

    Ref<FLPurchaseVLAPBackoff> _backoff;
    Ref<OBDispatchQueue> _updateItemsQueue;
    Ref<OBDispatchQueue> _backoffQueue;
    Ref<OBObject> _storeObservation;

    mutable std::mutex _lock;  // the fields below
    BagLoader _bagLoader;
    Ref<FLTolanoArtworkImageCache> _artworkImageCache;
    bool _hasBag = false;
    std::vector<Completion> _setupCompletionHandlers;
    std::optional<int32_t> _sessionID;
    OBValue _bagDatabaseID;
    std::optional<OBDate> _VLAPReconnectAt;
    std::optional<OBDate> _lastPolledAt;

    std::atomic<bool> _isServerSetup{false};
    std::atomic<bool> _isServerSetupPending{false};
    std::atomic<bool> _clientExpired{false};
};
