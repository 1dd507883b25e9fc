#pragma once
// The daemon's one owner of media-social posts and their direct uploads: it
// stores a post with one upload per attachment, has the session controller
// transfer them, sends the post once every upload is in, polls a post the
// service is still processing, retries failures on a background-task job,
// asks for a sign-in or the user's answer when retries are used up, and tells
// registered observers of added, changed and removed uploads (1013-1015).
// Clients list (162), pause (163), resume (165) and cancel (161) uploads.
// All state lives on one serial queue shared with the session controller and
// the coordinators, so their callbacks need no lock.

#include "platform/core/OBObject.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/tradewell/VSSQLiteDatabase.h"
#include "platform/frameworks/tradewell/VSSQLitePredicate.h"
#include "platform/frameworks/tradewell/VSSQLiteQuery.h"
#include "vendord/frame/WyreClient.h"
#include "vendord/uploads/DirectUploadSessionController.h"
#include "vendord/uploads/MediaSocialAuthenticationCoordinator.h"
#include "vendord/uploads/MediaSocialErrorCoordinator.h"
#include "vendord/uploads/MediaSocialStatusPollingCoordinator.h"

#include <map>
#include <vector>

class DirectUploadEntity;
class OBRegistry;
class VIOperationQueue;
class VSVDirectUpload;
class VSWyreChannel;
class VSWyreMessage;
class VSWyreServer;

inline constexpr std::string_view DirectUploadRetryJobIdentifier = "com.orivane.vendord.DirectUploadController.retry";

class DirectUploadController : public OBObject,
                               public DirectUploadSessionDelegate,
                               public MediaSocialAuthenticationDelegate,
                               public MediaSocialErrorDelegate,
                               public MediaSocialStatusPollingDelegate {
public:
    // What a post may hold: past these it is refused (123) and nothing is stored.
    static constexpr size_t kMaximumTextBytes = 64 << 10;
    static constexpr size_t kMaximumAttachments = 32;
    static constexpr uint64_t kMaximumFileBytes = uint64_t(4) << 30;

    static DirectUploadController* sharedController();
    static void observeWyreServer(VSWyreServer* server);
    void start();
    // Checks and takes the post's files (copied into the daemon's uploads folder), then stores and
    // starts the post on the queue; the error (123) when the post cannot be taken.
    Ref<OBError> addMediaSocialPostWithDescription_client(const OBValue& description, WyreClient* client);

    static void cancelUploadsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);    // 161
    static void getUploadsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);       // 162
    static void pauseUploadsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);     // 163
    static void registerObserverWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);  // 164
    static void resumeUploadsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);    // 165

    OBDispatchQueue* dispatchQueue() const noexcept { return _dispatchQueue.get(); }
    // The queue's view, for tests: waits for work queued before it.
    void syncForTesting(const std::function<void()>& block);
    // Forgets the database, the sessions, the coordinators and the observers (a test's device root goes).
    void resetForTesting();

    // Delegates' events, on the queue.
    void uploadSessionController_uploadDidBeginTransferWithDatabaseID(DirectUploadSessionController*, int64_t) override;
    void uploadSessionController_uploadProgressDidChange(DirectUploadSessionController*, const std::vector<DirectUploadProgress>&) override;
    void uploadSessionController_uploadDidFinishWithDatabaseID_response(DirectUploadSessionController*, int64_t, DirectUploadResponse*) override;
    void uploadSessionController_uploadDidFailWithDatabaseID_error(DirectUploadSessionController*, int64_t, OBError*) override;
    void uploadSessionController_taskDidStopWithDatabaseID(DirectUploadSessionController*, int64_t) override;
    void authenticationCoordinator_didFinishAuthenticationWithResponse(MediaSocialAuthenticationCoordinator*,
                                                                       MediaSocialAuthenticationResponse*) override;
    void mediaSocialErrorCoordinator_didFinishWithResult(MediaSocialErrorCoordinator*, int64_t result) override;
    // The retry job's wake: its window retries the failures not yet counted out; any other wake schedules it again.
    void _handleRetryJob(const OBValue& job);

    void pollingCoordinator_didPollWithResponses(MediaSocialStatusPollingCoordinator*,
                                                 const std::vector<Ref<MediaSocialPostResponse>>&) override;

    static void obRegister(OBRegistry&);

private:
    DirectUploadController();
    using Reply = std::function<void(VSWyreMessage* reply, WyreClient* client)>;
    static void _handleMessage_connection_usingReplyBlock(VSWyreMessage* message, VSWyreChannel* connection, Reply block);
    static bool _isConnectionEntitled(VSWyreChannel* connection);
    static std::vector<int64_t> _copyPersistentIdentifiersArrayWithWyreArray(const OBValue& array);
    static Ref<VSSQLitePredicate> selection(std::initializer_list<int64_t> states, const OBValue& listed);

    VSSQLiteDatabase* _database();
    VSSQLiteDatabase* _databaseIfExists();
    bool transaction(const std::function<bool(VSSQLiteDatabase*)>& block, bool createIfNeeded = true);
    void _addPost(const OBValue& description, const std::string& clientIdentifier);
    void _enqueueNextReadyMediaSocialPostOperationWithDatabase(VSSQLiteDatabase* database);
    void _operationDidFinishForPostIdentifier_response(int64_t post, const Ref<MediaSocialPostResponse>& response);
    void _finishPostWithPostIdentifier_response(int64_t post, const MediaSocialPostResponse* response);
    void _deletePost(VSSQLiteDatabase* database, int64_t post, std::vector<int64_t>& removed);
    void _cancelUploadsWithPredicate_clientIdentifier(Ref<VSSQLitePredicate> predicate, const std::string& client);
    void _pauseUploadsWithPredicate_clientIdentifier(Ref<VSSQLitePredicate> predicate, const std::string& client);
    void _resumeUploadsWithPredicate_clientIdentifier_resetFailureCount(Ref<VSSQLitePredicate> predicate, const std::string& client,
                                                                      bool reset);
    void _recoverAtStart();
    void _retryFailedEntities();
    void _scheduleDelayedRetry();
    void _cleanupSessionController();
    DirectUploadSessionController* sessionController();
    MediaSocialErrorCoordinator* errorCoordinator();
    MediaSocialStatusPollingCoordinator* pollingCoordinator();
    void _registerClient(Ref<WyreClient> client);
    void _clientDisconnected(WyreClient* client);

    // Observers' messages.
    void _sendToObservers(const OBValue& message);
    void _sendChangeUploadsMessageWithUploads(const std::vector<Ref<VSVDirectUpload>>& uploads);
    void _sendRemoveUploadsMessageWithUploadIdentifiers(const std::vector<int64_t>& identifiers);
    Ref<VSVDirectUpload> _newVSVDirectUploadWithProgress_state(int64_t upload, int64_t state) const;
    void _enumerateVSVDirectUploadsWithQuery(VSSQLiteQuery* query, const std::function<void(VSVDirectUpload*)>& block);

    Ref<OBDispatchQueue> _dispatchQueue;
    Ref<OBObject> _backgroundTaskObserver;
    Ref<OBObject> _disconnectObservation;
    Ref<MediaSocialAuthenticationCoordinator> _authenticationCoordinator;
    Ref<MediaSocialErrorCoordinator> _errorCoordinator;
    Ref<MediaSocialStatusPollingCoordinator> _pollingCoordinator;
    Ref<DirectUploadSessionController> _sessionController;
    std::vector<Ref<WyreClient>> _clients;
    std::map<int64_t, DirectUploadProgress> _progressDictionary;
    Ref<VSSQLiteDatabase> _databaseHandle;
    Ref<VIOperationQueue> _postOperationQueue;
};
