/*
 * Takes media social posts from clients, uploads their files, sends each post when it is ready and
 * reports changes to observing clients. Posts and uploads are database rows; byte counts,
 * observers and the helper coordinators live in memory. One serial dispatch queue guards that
 * state, so the private methods expect to run on it. A post passes from _addPost through the
 * session callbacks to the post operation queue, perhaps through polling, and ends in
 * _finishPostWithPostIdentifier_response. Failures lead to a delayed retry, a sign-in or a dialog.
 */
#include "vendord/uploads/DirectUploadController.h"

#include "platform/core/OBDate.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUUID.h"
#include "platform/dispatch/OBClock.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSVDirectUpload.h"
#include "platform/frameworks/tradewell/VSVMediaSocialPost.h"
#include "platform/frameworks/tradewell/VSWyreChannel.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreEndpoint.h"
#include "platform/frameworks/tradewell/VSWyreEntitlements.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"
#include "platform/frameworks/tradewell/VSWyreServer.h"
#include "platform/system/PSApplicationRecord.h"
#include "platform/system/PSBackgroundTaskAgent.h"
#include "vendord/frame/BackgroundTaskRequest.h"
#include "vendord/frame/Daemon.h"
#include "vendord/frame/URLConnectionRequestOperation.h"
#include "vendord/installs/bulletins/MediaSocialBulletin.h"
#include "vendord/uploads/DirectUploadDatabaseSchema.h"
#include "vendord/uploads/DirectUploadEntity.h"
#include "vendord/uploads/DirectUploadResponse.h"
#include "vendord/uploads/MediaSocialBulletinCoordinator.h"
#include "vendord/uploads/MediaSocialPostEntity.h"
#include "vendord/uploads/MediaSocialPostOperation.h"

#include <filesystem>
#include <sys/stat.h>

OB_REGISTERS(DirectUploadController);

namespace fs = std::filesystem;

namespace {

constexpr const char* kClassName = "DirectUploadController";
constexpr const char* kKeepAlive = "DirectUploadController";
constexpr int64_t kRetriedFailures = 3;  // the third counted failure asks the user
// Both are added to the current time by _scheduleDelayedRetry. At a clock reading of 1000 the
// window opens at 1180 and closes at 1540, because the end counts the delay and the window
// together.
constexpr double kRetryDelay = 180, kRetryWindow = 360;

using K = std::string_view;

Ref<VSSQLitePredicate> equal(std::string property, int64_t value) {
    return VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong(std::move(property), value);
}

Ref<VSSQLitePredicate> compare(std::string property, int64_t value, VSSQLiteComparisonType type) {
    return VSSQLiteComparisonPredicate::predicateWithProperty_value_comparisonType(std::move(property), OBValue(value), type);
}

Ref<VSSQLitePredicate> allOf(std::vector<Ref<VSSQLitePredicate>> predicates) {
    return VSSQLiteCompoundPredicate::predicateMatchingAllPredicates(std::move(predicates));
}

// One identifier becomes a plain equality, several become a containment test. Callers check that
// the list is not empty before they come here.
Ref<VSSQLitePredicate> identifiersPredicate(const std::vector<int64_t>& identifiers) {
    if (identifiers.size() == 1) return equal("pid", identifiers.front());
    OBArray values(identifiers.begin(), identifiers.end());
    return VSSQLiteContainsPredicate::containsPredicateWithProperty_values("pid", std::move(values));
}

// Oldest first, with pid deciding between rows of the same creation time so that the order is
// stable. A null predicate is used by callers that want every upload.
Ref<VSSQLiteQuery> orderedUploads(VSSQLiteDatabase* database, Ref<VSSQLitePredicate> predicate) {
    return DirectUploadEntity::queryWithDatabase_predicate(database, std::move(predicate), {"creation_time", "pid"});
}

// The order here is also the sending order, since ready posts are put on the operation queue as
// this query lists them.
Ref<VSSQLiteQuery> orderedPosts(VSSQLiteDatabase* database, Ref<VSSQLitePredicate> predicate) {
    return MediaSocialPostEntity::queryWithDatabase_predicate(database, std::move(predicate), {"creation_time", "pid"});
}

// A copy of a client's file in the daemon's uploads folder, which it then owns; none when the
// file is not a regular one strictly inside the client's data container, or too large.
std::optional<std::string> takeClientFile(const OBValue& assetURL, const std::string& container, std::vector<std::string>& taken) {
    // A value that is not a string, not a file URL or has no path ends the attempt before the file
    // system is touched.
    Ref<OBURL> url = assetURL.isString() ? OBURL::URLWithString(assetURL.string()) : nullptr;
    std::optional<std::string> devicePath = url && url->isFileURL() ? url->filePath() : std::nullopt;
    if (!devicePath) return std::nullopt;
    // The URL names a path as the client sees it; from here on only the translated host path is
    // examined and copied.
    std::optional<std::string> hostPath = URLConnectionRequestOperation::bodyFilePathForClient(*devicePath, container);
    struct stat info;
    // The order of the tests matters: stat needs a host path, and info holds nothing meaningful
    // until stat has succeeded. A file of exactly kMaximumFileBytes is still accepted.
    if (!hostPath || ::stat(hostPath->c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        uint64_t(info.st_size) > DirectUploadController::kMaximumFileBytes)
        return std::nullopt;
    // The extension is the one part of the client's file name that survives. ".jpeg" is kept,
    // while ".jp%g" is cleared for its percent sign and anything over 16 characters, dot included,
    // is cleared for its length. The copy is still made, just without an extension.
    std::string extension = fs::path(*hostPath).extension().string();
    if (extension.size() > 16 || extension.find_first_not_of(".abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") != std::string::npos)
        extension.clear();
    // The result is not checked here: if the folder could not be made, the copy below fails and
    // the file is refused.
    std::error_code error;
    fs::create_directories(DirectUploadDatabaseSchema::assetsFolderPath(), error);
    // A fresh UUID names the copy, so two clients sharing files of the same name do not collide,
    // and copy_options::none makes an existing target an error instead of overwriting it.
    std::string copy = DirectUploadDatabaseSchema::assetsFolderPath() + "/" + OBUUID::make()->UUIDString() + extension;
    if (!fs::copy_file(*hostPath, copy, fs::copy_options::none, error)) return std::nullopt;
    // Recorded only after the copy succeeded, so a later refusal of the post removes exactly the
    // files made for it.
    taken.push_back(copy);
    return OBURL::fileURLWithPath(copy)->absoluteString();
}

// The attachment with its file (and its children's) taken into the uploads folder; none to refuse.
std::optional<OBValue> takeAttachment(const OBValue& attachment, const std::string& container, std::vector<std::string>& taken,
                                      size_t& count) {
    namespace I = VSVMediaSocialItemKey;
    // The count is shared by the whole tree of a post, not kept per level: one attachment with two
    // children uses up three of the allowed number. It also bounds the recursion, since each
    // nested call raises it first.
    if (!attachment.isDictionary() || ++count > DirectUploadController::kMaximumAttachments) return std::nullopt;
    std::optional<std::string> copy = takeClientFile(attachment[I::AssetURL], container, taken);
    if (!copy) return std::nullopt;
    // A changed copy of the attachment, not to be confused with taken, the list of copied paths.
    // Keys not set below keep the client's values.
    OBValue taken_ = attachment;
    taken_.set(std::string(I::AssetURL), OBValue(*copy));
    // The file is now the daemon's own copy, so it is marked for deletion once uploaded, whatever
    // the client asked for.
    taken_.set(std::string(I::DeleteAfterUpload), OBValue(true));
    const OBValue& children = attachment[I::ChildAttachments];
    if (children.isDictionary()) {
        OBDictionary takenChildren;
        for (const auto& [relationship, child] : children.dictionary()) {
            std::optional<OBValue> childTaken = takeAttachment(child, container, taken, count);
            // One refused child refuses the whole attachment. Its files copied so far stay in
            // taken for the caller to unlink.
            if (!childTaken) return std::nullopt;
            takenChildren.set(relationship, *childTaken);
        }
        taken_.set(std::string(I::ChildAttachments), OBValue(std::move(takenChildren)));
    }
    return taken_;
}

}  // namespace

// --- Making and starting -------------------------------------------------------------------------

DirectUploadController* DirectUploadController::sharedController() {
    // The extra reference is leaked on purpose, so the controller is never destroyed and static
    // handlers can use the raw pointer at any time.
    static DirectUploadController* controller = adopt(new DirectUploadController()).leak();
    return controller;
}

DirectUploadController::DirectUploadController()
    : _dispatchQueue(obDispatchQueueCreate("com.orivane.vendord.DirectUploadController", OBDispatchQueueSerial)),
      _postOperationQueue(VIOperationQueue::make("com.orivane.vendord.DirectUploadController.post")) {
    // Posts are sent one at a time, in the order they were added.
    _postOperationQueue->setMaxConcurrentOperationCount(1);
    // The observer block is stored by the notification centre, so it holds the controller weakly
    // and does not keep it alive.
    Weak<DirectUploadController> weak(this);
    _disconnectObservation = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        WyreClientDisconnectNotification, nullptr, nullptr, [weak](OBNotification* n) {
            Ref<WyreClient> client = obCast<WyreClient>(n->object());
            Ref<DirectUploadController> self = weak.lock();
            if (!self || !client) return;
            // The notification can come on another thread. The hop to the queue keeps _clients
            // single-threaded, and the captured client stays alive until it has been looked up.
            obDispatchAsync(self->_dispatchQueue.get(), [self, client] { self->_clientDisconnected(client.get()); });
        });
}

void DirectUploadController::observeWyreServer(VSWyreServer* server) {
    // The handlers are class methods found by selector, so each string here must match a name
    // given in obRegister.
    OBObject* cls = obClassNamed(kClassName);
    server->addObserver_selector_forMessage(cls, obSel("cancelUploadsWithMessage:connection:"), 161);
    server->addObserver_selector_forMessage(cls, obSel("getUploadsWithMessage:connection:"), 162);
    server->addObserver_selector_forMessage(cls, obSel("pauseUploadsWithMessage:connection:"), 163);
    server->addObserver_selector_forMessage(cls, obSel("registerObserverWithMessage:connection:"), 164);
    server->addObserver_selector_forMessage(cls, obSel("resumeUploadsWithMessage:connection:"), 165);
}

// Registers for the retry job once, however often it is called, but queues a recovery pass on each
// call. The job's observer is in place before recovery begins, which may itself lead to a retry
// being scheduled.
void DirectUploadController::start() {
    Weak<DirectUploadController> weak(this);
    if (!_backgroundTaskObserver)
        _backgroundTaskObserver = Daemon::daemon()->addObserverForBackgroundTaskWithIdentifierPrefix_withBlock(
            std::string(DirectUploadRetryJobIdentifier), [weak](const std::string&, const OBValue& job) {
                Ref<DirectUploadController> self = weak.lock();
                if (!self) return;
                // The job's status is judged on the controller's queue, because handling it
                // touches the coordinators and the database.
                obDispatchAsync(self->_dispatchQueue.get(), [self, job] { self->_handleRetryJob(job); });
            });
    Ref<DirectUploadController> self(this);
    obDispatchAsync(_dispatchQueue.get(), [self] { self->_recoverAtStart(); });
}

// Must not be called from the controller's own queue: a serial queue cannot run the block while it
// is waiting for it.
void DirectUploadController::syncForTesting(const std::function<void()>& block) { obDispatchSync(_dispatchQueue.get(), block); }

// Operations are cancelled and waited for before the state is cleared. A result they have already
// dispatched runs ahead of the block below, because the queue is serial, so it still finds the old
// state. The database file is left in place; only the handle is dropped.
void DirectUploadController::resetForTesting() {
    _postOperationQueue->cancelAllOperations();
    _postOperationQueue->waitUntilAllOperationsAreFinished();
    syncForTesting([this] {
        if (_sessionController) {
            // The delegate goes first, so that tearing down the sessions cannot call back into a
            // controller that is being reset.
            _sessionController->setDelegate(nullptr);
            _sessionController->invalidURLSessions();
        }
        _sessionController = nullptr;
        _authenticationCoordinator = nullptr;
        _errorCoordinator = nullptr;
        _pollingCoordinator = nullptr;
        _clients.clear();
        _progressDictionary.clear();
        _databaseHandle = nullptr;
    });
}

// --- The database ---------------------------------------------------------------------------------

VSSQLiteDatabase* DirectUploadController::_database() {
    // Opened on first use and then kept. A failed open is not remembered, so the next call tries
    // again.
    if (_databaseHandle) return _databaseHandle.get();
    std::error_code error;
    fs::create_directories(fs::path(DirectUploadDatabaseSchema::databasePath()).parent_path(), error);
    _databaseHandle = VSSQLiteDatabase::initWithDatabasePath(DirectUploadDatabaseSchema::databasePath());
    if (!_databaseHandle) return nullptr;
    auto setup = [](VSSQLiteDatabase* database) {
        database->performTransactionWithBlock([&] {
            DirectUploadDatabaseSchema().createSchemaInDatabase(database);
            return true;
        });
    };
    // The setup is handed to the database and also run directly, so the schema exists before the
    // first caller gets the handle.
    _databaseHandle->setSetupBlock(setup);
    setup(_databaseHandle.get());
    return _databaseHandle.get();
}

// Used where an absent database simply means there is nothing to do, so that a query or a cancel
// does not create an empty file.
VSSQLiteDatabase* DirectUploadController::_databaseIfExists() {
    if (_databaseHandle || fs::exists(DirectUploadDatabaseSchema::databasePath())) return _database();
    return nullptr;
}

// Returns false without running the block when there is no database. Callers that collect results
// in captured variables then see their initial values, so those must already mean "nothing
// happened".
bool DirectUploadController::transaction(const std::function<bool(VSSQLiteDatabase*)>& block, bool createIfNeeded) {
    VSSQLiteDatabase* database = createIfNeeded ? _database() : _databaseIfExists();
    if (!database) return false;
    return database->performTransactionWithBlock([&] { return block(database); });
}

// --- Posts in -------------------------------------------------------------------------------------

Ref<OBError> DirectUploadController::addMediaSocialPostWithDescription_client(const OBValue& description, WyreClient* client) {
    namespace P = VSVMediaSocialPostKey;
    // Undoes the copies made so far and builds the error that is returned, so each refusal below
    // leaves no files behind. With an empty list it only logs and returns the error.
    auto refuse = [](std::vector<std::string>& taken, const char* why) {
        for (const std::string& path : taken) ::unlink(path.c_str());
        VSDebugLog(1, "%@: Refusing a media social post: %@", std::string(kClassName), std::string(why));
        return VSError(VSErrorInvalidArgument, why);
    };
    // The checks and file copies run on the caller's thread, before anything is queued, so the
    // caller learns of a refusal as the return value.
    std::vector<std::string> taken;
    if (!description.isDictionary()) return refuse(taken, "The post is not a dictionary.");
    if (description[P::Text].isString() && description[P::Text].string().size() > kMaximumTextBytes) return refuse(taken, "The text is too long.");
    std::string clientIdentifier = client ? client->clientIdentifier() : std::string();
    Ref<PSApplicationRecord> record = clientIdentifier.empty() ? nullptr : PSApplicationRecord::recordForBundleIdentifier(clientIdentifier);
    std::string container = record ? record->dataContainerPath() : std::string();
    OBValue post = description;
    const OBValue& attachments = description[P::Attachments];
    // A missing attachment list is fine and makes a text-only post; a value that is present but
    // not an array refuses it.
    if (!attachments.isNull()) {
        if (!attachments.isArray() || attachments.array().size() > kMaximumAttachments) return refuse(taken, "Too many attachments.");
        OBArray takenAttachments;
        // Kept across the loop so that the limit covers all attachments and their children
        // together. The size check above only looks at the top level.
        size_t count = 0;
        for (const OBValue& attachment : attachments.array()) {
            std::optional<OBValue> one = takeAttachment(attachment, container, taken, count);
            if (!one) return refuse(taken, "An attachment's file is not the client's to share.");
            takenAttachments.push_back(std::move(*one));
        }
        // From here on the post names the daemon's copies, so the client may change or delete its
        // own files.
        post.set(std::string(P::Attachments), OBValue(std::move(takenAttachments)));
    }
    Ref<DirectUploadController> self(this);
    // Taken before the block is queued and released at its end, so the daemon is kept alive while
    // the post is waiting to be stored.
    Daemon::daemon()->takeKeepAliveAssertion(kKeepAlive);
    obDispatchAsync(_dispatchQueue.get(), [self, post, clientIdentifier] {
        self->_addPost(post, clientIdentifier);
        Daemon::daemon()->releaseKeepAliveAssertion(kKeepAlive);
    });
    return nullptr;
}

// Inserts the post with its items, destinations and uploads in one transaction, gathering
// transfers and observer records as it goes. Both are acted on after the transaction has returned.
// If the post row cannot be made, the block gives false, the lists stay empty and nothing is
// started or announced.
void DirectUploadController::_addPost(const OBValue& description, const std::string& clientIdentifier) {
    namespace P = VSVMediaSocialPostKey;
    OBDictionary uploadProperties;
    if (!clientIdentifier.empty()) uploadProperties.set("source_app", OBValue(clientIdentifier));
    std::vector<Ref<DirectUploadRequest>> requests;
    std::vector<int64_t> identifiers;
    std::vector<Ref<VSVDirectUpload>> added;
    OBArray all;
    transaction([&](VSSQLiteDatabase* database) {
        OBDictionary values = MediaSocialPostEntity::newEntityValuesWithMediaSocialPost(description);
        // Set here on top of the description's values, because this column decides the order in
        // which posts are sent.
        values.set("creation_time", OBValue(OBDate::now().timeIntervalSinceReferenceDate()));
        const OBValue& source = description[P::SourceApplication];
        // An application named by the post itself wins over the sending client's identifier. The
        // uploads, in contrast, carry the client's identifier as their source either way.
        if (source.isString() && !source.string().empty()) values.set("source_app", source);
        else if (!clientIdentifier.empty()) values.set("source_app", OBValue(clientIdentifier));
        Ref<MediaSocialPostEntity> post = MediaSocialPostEntity::initWithPropertyValues_inDatabase(values, database);
        if (!post) return false;
        auto array = [&](K key) { return description[key].isArray() ? description[key].array() : OBArray(); };
        post->insertEntitiesForContentItems(array(P::ContentItems));
        post->insertEntitiesForExternalDestinations(array(P::ExternalDestinations));
        for (const Ref<DirectUploadEntity>& upload : post->insertEntitiesForAttachments_withProperties(array(P::Attachments), uploadProperties)) {
            // The account is taken from the description at this point; requests made later for a
            // resumed upload pass a null account instead.
            requests.push_back(DirectUploadRequest::initWithEntity_accountIdentifier(upload.get(), description[P::AccountIdentifier]));
            identifiers.push_back(upload->persistentID());
        }
        VSDebugLog(2, "%@: Inserted media social post: %@, with %@ uploads", std::string(kClassName), post->persistentID(),
                   int64_t(identifiers.size()));
        // The records are needed only for the observers' message, so the two queries are skipped
        // when no observer is registered.
        if (!identifiers.empty() && !_clients.empty()) {
            for (int64_t pid : orderedUploads(database, nullptr)->copyEntityIdentifiers()) all.emplace_back(pid);
            _enumerateVSVDirectUploadsWithQuery(orderedUploads(database, identifiersPredicate(identifiers)).get(),
                                                [&](VSVDirectUpload* upload) { added.push_back(Ref<VSVDirectUpload>(upload)); });
        }
        // A post without uploads has no transfer to wait for and may be sent at once. With
        // uploads, uploadDidFinish makes this call when a file is done.
        if (identifiers.empty()) _enqueueNextReadyMediaSocialPostOperationWithDatabase(database);
        return true;
    });
    if (!requests.empty()) sessionController()->addUploadTasksWithRequests(requests);
    if (!added.empty()) {
        // "1" lists the identifiers of all stored uploads in order, while "2" describes only the
        // new ones. With uploads 4 and 5 stored and 6 just added, "1" is 4, 5, 6 and "2" holds the
        // record of 6.
        OBValue message = VSWyreCreateMessageDictionary(1013);
        message.set("1", OBValue(std::move(all)));
        OBArray encodings;
        for (const auto& upload : added) encodings.push_back(upload->copyWyreEncoding());
        message.set("2", OBValue(std::move(encodings)));
        _sendToObservers(message);
    }
}

// --- Sending posts ----------------------------------------------------------------------------------

void DirectUploadController::_enqueueNextReadyMediaSocialPostOperationWithDatabase(VSSQLiteDatabase* database) {
    // Queued posts are still rows in the database and could be picked a second time, so nothing is
    // added until the queue is empty. Posts that become ready meanwhile wait for a later call.
    if (_postOperationQueue->operationCount() > 0) return;
    Weak<DirectUploadController> weak(this);
    for (int64_t pid : orderedPosts(database, nullptr)->copyEntityIdentifiers()) {
        Ref<MediaSocialPostEntity> post = MediaSocialPostEntity::initWithPersistentID_inDatabase(pid, database);
        // A post that is not ready is passed over and does not hold back younger ones. Despite the
        // method's name, every ready post is added in this one pass.
        if (!post->isReadyToSend()) continue;
        Ref<MediaSocialPostOperation> operation = MediaSocialPostOperation::initWithPostEntity(post.get());
        // The block captures the pid and not the entity, because the row may be deleted before the
        // operation ends; the handler looks it up again.
        operation->setResultBlock([weak, pid](MediaSocialPostResponse* response) {
            Ref<DirectUploadController> self = weak.lock();
            if (!self) return;
            Ref<MediaSocialPostResponse> held(response);
            obDispatchAsync(self->_dispatchQueue.get(), [self, pid, held] { self->_operationDidFinishForPostIdentifier_response(pid, held); });
        });
        _postOperationQueue->addOperation(operation.get());
    }
}

// Sorts an operation's result into three paths: failure, which keeps the post for a retry or a
// dialog; processing, which starts polling; and everything else, which ends the post.
void DirectUploadController::_operationDidFinishForPostIdentifier_response(int64_t pid, const Ref<MediaSocialPostResponse>& response) {
    bool retry = false;
    Ref<MediaSocialStatusPollRequest> poll;
    switch (response->result) {
        case MediaSocialPostResultFailed:
        case MediaSocialPostResultRecoverableError:
        case MediaSocialPostResultUnrecoverableError:
            transaction([&](VSSQLiteDatabase* database) {
                Ref<MediaSocialPostEntity> post = MediaSocialPostEntity::initWithPersistentID_inDatabase(pid, database);
                // The post may have been cancelled while it was being sent. Then there is nothing
                // to mark, and retry stays false.
                if (!post->existsInDatabase()) return true;
                if (response->result == MediaSocialPostResultFailed) {
                    // Only this result is counted. Counts 1 and 2 schedule a retry; a stored count
                    // of 2 becomes 3, reaches kRetriedFailures and brings up the dialog.
                    int64_t count = post->valueForProperty("failure_count").longLongValue() + 1;
                    post->setValuesWithDictionary({{"failure_count", OBValue(count)}, {"is_failed", OBValue(int64_t(1))}});
                    VSDebugLog(1, "%@: Failure count for post: %@ is now: %@, after error: %@", std::string(kClassName), pid, count,
                               OBValue(response->error));
                    if (count >= kRetriedFailures) errorCoordinator()->addDialogForPost(post.get());
                    else retry = true;
                } else {
                    // The two explicit error results go straight to a dialog and leave
                    // failure_count alone. A post whose count is 0 is therefore not picked up by
                    // _retryFailedEntities, which asks for a count above 0.
                    post->setValue_forProperty(OBValue(int64_t(1)), "is_failed");
                    bool canRetry = response->result == MediaSocialPostResultRecoverableError;
                    VSDebugLog(1, canRetry ? "%@: Failed to process post: %@ is now due to a recoverable error: %@"
                                           : "%@: Failed to process post: %@ is now due to unrecoverable error: %@",
                               std::string(kClassName), pid, response->status);
                    errorCoordinator()->addDialogForPost_errorMessage_canRetry(post.get(), response->serviceErrorMessage, canRetry);
                }
                return true;
            });
            // Scheduled once the transaction has returned, so the new count and flag are stored
            // before the job exists.
            if (retry) _scheduleDelayedRetry();
            return;
        case MediaSocialPostResultProcessing:
            transaction([&](VSSQLiteDatabase* database) {
                Ref<MediaSocialPostEntity> post = MediaSocialPostEntity::initWithPersistentID_inDatabase(pid, database);
                if (!post->existsInDatabase()) return true;
                // The polling data is stored on the row so that _recoverAtStart can take up
                // polling again after a restart. A duration of zero or less is replaced by the
                // default.
                post->setValuesWithDictionary({{"poll_interval", OBValue(response->pollingInterval)},
                                               {"poll_duration", OBValue(response->pollDuration > 0 ? response->pollDuration
                                                                                                    : MediaSocialPostDefaultPollDuration)},
                                               {"activity_id", OBValue(response->activityIdentifier)}});
                poll = post->statusPollRequest();
                return true;
            });
            // Without an activity identifier there is nothing to ask about, so no polling starts
            // and the coordinator is not created.
            if (poll && !poll->activityIdentifier.empty()) pollingCoordinator()->addPollRequest(poll.get());
            return;
        default: _finishPostWithPostIdentifier_response(pid, response.get());
    }
}

// Must run inside a transaction on the queue. It notes the post's uploads in removed before
// deleting, since they are read through the post, and forgets their byte counts. The caller sends
// the removal message later from that list.
void DirectUploadController::_deletePost(VSSQLiteDatabase* database, int64_t pid, std::vector<int64_t>& removed) {
    Ref<MediaSocialPostEntity> post = MediaSocialPostEntity::initWithPersistentID_inDatabase(pid, database);
    for (const OBValue& upload : post->allUploadPersistentIdentifiers()) {
        removed.push_back(upload.longLongValue());
        _progressDictionary.erase(upload.longLongValue());
    }
    post->deleteFromDatabase();
}

// Ends a post for good, whether it succeeded or its polling ran out: the row goes, the next ready
// posts are queued and observers hear that its uploads are gone. A post already deleted gives no
// bulletin and no identifiers, but the queue is still looked at.
void DirectUploadController::_finishPostWithPostIdentifier_response(int64_t pid, const MediaSocialPostResponse* response) {
    bool timedOut = response->result == MediaSocialPostResultPollingTimedOut;
    VSDebugLog(2, timedOut ? "%@: Post failed due to polling timeout, removing from database: %@"
                           : "%@: Post succeeded, removing from database: %@",
               std::string(kClassName), pid);
    Ref<MediaSocialBulletin> bulletin;
    std::vector<int64_t> removed;
    transaction([&](VSSQLiteDatabase* database) {
        Ref<MediaSocialPostEntity> post = MediaSocialPostEntity::initWithPersistentID_inDatabase(pid, database);
        if (post->existsInDatabase()) {
            // Built before the deletion because it is made from the row.
            bulletin = post->bulletin();
            _deletePost(database, pid, removed);
        }
        _enqueueNextReadyMediaSocialPostOperationWithDatabase(database);
        return true;
    });
    // The user is told only of success; a post that timed out disappears without a bulletin.
    if (bulletin && !timedOut) {
        bulletin->setLaunchURL(response->activityURL);
        MediaSocialBulletinCoordinator::init()->updateWithBulletin(bulletin);
    }
    _sendRemoveUploadsMessageWithUploadIdentifiers(removed);
}

void DirectUploadController::pollingCoordinator_didPollWithResponses(MediaSocialStatusPollingCoordinator* coordinator,
                                                                     const std::vector<Ref<MediaSocialPostResponse>>& responses) {
    // Finished posts are set aside and handled after the loop's transaction, as each of them opens
    // a transaction of its own. The others just get their new interval and duration stored.
    std::vector<Ref<MediaSocialPostResponse>> finished;
    transaction([&](VSSQLiteDatabase* database) {
        for (const auto& response : responses) {
            if (response->result == MediaSocialPostResultDone || response->result == MediaSocialPostResultPollingTimedOut) {
                finished.push_back(response);
                continue;
            }
            MediaSocialPostEntity::initWithPersistentID_inDatabase(response->postIdentifier, database)
                ->updateWithPollingInterval_pollDuration(response->pollingInterval, response->pollDuration);
        }
        return true;
    });
    for (const auto& response : finished) _finishPostWithPostIdentifier_response(response->postIdentifier, response.get());
    // The identity test keeps a coordinator that has already been replaced from clearing its
    // successor. The current one is dropped when it has no requests left, and the accessor makes a
    // new one when needed.
    if (coordinator == _pollingCoordinator.get() && coordinator->numberOfPollRequests() == 0) {
        _pollingCoordinator->setDelegate(nullptr);
        _pollingCoordinator = nullptr;
    }
}

// --- Transfers ----------------------------------------------------------------------------------

DirectUploadSessionController* DirectUploadController::sessionController() {
    // Made on first use and given the controller's own queue. Methods that must not create one
    // test _sessionController directly.
    if (!_sessionController) {
        _sessionController = DirectUploadSessionController::initWithDispatchQueue(_dispatchQueue.get());
        _sessionController->setDelegate(this);
    }
    return _sessionController.get();
}

void DirectUploadController::_cleanupSessionController() {
    // Drops the sessions only when no task is left, so it can be called after each finish, failure
    // or stop. The next transfer gets a new session controller.
    if (!_sessionController || _sessionController->numberOfTasks() != 0) return;
    _sessionController->setDelegate(nullptr);
    _sessionController->invalidURLSessions();
    _sessionController = nullptr;
}

// Builds the short record sent to observers from the identifier, the state and the last known byte
// counts. It does not read the database, so the caller must pass the state it has stored; without
// a progress entry the counts are not set.
Ref<VSVDirectUpload> DirectUploadController::_newVSVDirectUploadWithProgress_state(int64_t upload, int64_t state) const {
    Ref<VSVDirectUpload> record = VSVDirectUpload::init();
    auto progress = _progressDictionary.find(upload);
    if (progress != _progressDictionary.end()) {
        record->setCountOfBytesExpectedToSend(progress->second.countOfBytesExpectedToSend);
        record->setCountOfBytesSent(progress->second.countOfBytesSent);
    }
    record->setPersistentIdentifier(upload);
    record->setState(state);
    return record;
}

void DirectUploadController::uploadSessionController_uploadDidBeginTransferWithDatabaseID(DirectUploadSessionController*, int64_t upload) {
    transaction([&](VSSQLiteDatabase* database) {
        auto entity = DirectUploadEntity::initWithPersistentID_inDatabase(upload, database);
        // The upload may have been deleted between the start of the transfer and this call, so the
        // row is checked first.
        if (entity->existsInDatabase()) entity->setValue_forProperty(OBValue(int64_t(VSVDirectUploadStateTransferring)), "state");
        return true;
    });
    _sendChangeUploadsMessageWithUploads({_newVSVDirectUploadWithProgress_state(upload, VSVDirectUploadStateTransferring)});
}

void DirectUploadController::uploadSessionController_uploadProgressDidChange(DirectUploadSessionController*,
                                                                             const std::vector<DirectUploadProgress>& progress) {
    std::vector<Ref<VSVDirectUpload>> changed;
    for (const DirectUploadProgress& p : progress) {
        // Progress is kept in memory only and replaces the previous entry, so the many progress
        // calls cost no database writes.
        _progressDictionary[p.uploadDatabaseIdentifier] = p;
        changed.push_back(_newVSVDirectUploadWithProgress_state(p.uploadDatabaseIdentifier, VSVDirectUploadStateTransferring));
    }
    _sendChangeUploadsMessageWithUploads(changed);
}

void DirectUploadController::uploadSessionController_uploadDidFinishWithDatabaseID_response(DirectUploadSessionController*, int64_t upload,
                                                                                            DirectUploadResponse* response) {
    transaction([&](VSSQLiteDatabase* database) {
        auto entity = DirectUploadEntity::initWithPersistentID_inDatabase(upload, database);
        if (entity->existsInDatabase()) {
            // A missing response is stored as an empty token and type. The row is updated first,
            // because the post's readiness is examined on the next line.
            entity->setProcessingWithAssetToken_tokenType(response ? response->assetToken() : "", response ? response->assetTokenType() : "");
            _enqueueNextReadyMediaSocialPostOperationWithDatabase(database);
        }
        return true;
    });
    int64_t sent = response ? response->countOfBytesSent() : 0;
    // Expected and sent are both set to the final count, so 5000 bytes read as 5000 of 5000. An
    // upload without an entry gets none, which avoids bringing back one that was erased by a
    // cancel.
    if (_progressDictionary.count(upload)) _progressDictionary[upload] = {upload, sent, sent};
    _sendChangeUploadsMessageWithUploads({_newVSVDirectUploadWithProgress_state(upload, VSVDirectUploadStateProcessing)});
    _cleanupSessionController();
}

void DirectUploadController::uploadSessionController_uploadDidFailWithDatabaseID_error(DirectUploadSessionController*, int64_t upload,
                                                                                       OBError* error) {
    // The error decides what follows: a needed sign-in goes to the authentication coordinator, the
    // third counted failure to a dialog, and earlier ones to a delayed retry. The steps outside
    // the database wait until the transaction is over.
    bool authentication = error && error->domain() == VSErrorDomain && error->code() == VSErrorAuthenticationNeeded;
    bool retry = false;
    OBValue account;
    transaction([&](VSSQLiteDatabase* database) {
        auto entity = DirectUploadEntity::initWithPersistentID_inDatabase(upload, database);
        if (!entity->existsInDatabase()) return true;
        int64_t count = entity->setFailedWithError(error);
        VSDebugLog(1, "%@: Failure count is now: %@ for upload: %@", std::string(kClassName), count, upload);
        if (authentication) {
            // The account belongs to the post, not the upload. If there is no post or no numeric
            // account, no sign-in is started and no retry is scheduled.
            if (auto post = entity->postEntity()) account = post->valueForProperty("account_id");
        } else if (count >= kRetriedFailures) {
            errorCoordinator()->addDialogForUpload(entity.get());
        } else {
            retry = true;
        }
        return true;
    });
    if (authentication && account.isNumber()) {
        if (!_authenticationCoordinator) {
            _authenticationCoordinator = MediaSocialAuthenticationCoordinator::initWithDispatchQueue(_dispatchQueue.get());
            _authenticationCoordinator->setDelegate(this);
        }
        _authenticationCoordinator->authenticateForUploadWithIdentifier_accountIdentifier(upload, account.longLongValue());
    } else if (retry) {
        _scheduleDelayedRetry();
    }
    Ref<VSVDirectUpload> record = _newVSVDirectUploadWithProgress_state(upload, VSVDirectUploadStateFailed);
    // Only this record carries the error; the other change messages send just state and byte
    // counts.
    record->setError(Ref<OBError>(error));
    _sendChangeUploadsMessageWithUploads({record});
    _cleanupSessionController();
}

void DirectUploadController::uploadSessionController_taskDidStopWithDatabaseID(DirectUploadSessionController*, int64_t) {
    _cleanupSessionController();
}

// --- Sign-in and dialogs ----------------------------------------------------------------------------

void DirectUploadController::authenticationCoordinator_didFinishAuthenticationWithResponse(MediaSocialAuthenticationCoordinator* coordinator,
                                                                                           MediaSocialAuthenticationResponse* response) {
    int64_t account = response->accountIdentifier;
    VSAuthenticateResponse* result = response->authenticateResponse.get();
    // Stays 0 when the response holds no signed-in account, and is then compared with the account
    // that was asked for.
    int64_t signedIn = result && result->authenticatedAccount() ? result->authenticatedAccount()->uniqueIdentifier() : 0;
    bool retry = false;
    transaction([&](VSSQLiteDatabase* database) {
        // The uploads are found through their posts: first the posts of this account, then their
        // failed uploads whose error was the missing sign-in. Uploads that failed for another
        // reason are left alone.
        auto posts = MediaSocialPostEntity::queryWithDatabase_predicate(database, equal("account_id", account))->copyEntityIdentifiers();
        OBArray postValues(posts.begin(), posts.end());
        auto predicate = allOf({equal("error_code", VSErrorAuthenticationNeeded), equal("state", VSVDirectUploadStateFailed),
                                VSSQLiteContainsPredicate::containsPredicateWithProperty_values("post_id", std::move(postValues))});
        // The same account signed in, so its uploads start again with their count reset. Signing
        // in with a different account falls to the branches below.
        if (signedIn == account) {
            VSDebugLog(2, "%@: Resuming uploads after authentication", std::string(kClassName));
            _resumeUploadsWithPredicate_clientIdentifier_resetFailureCount(predicate, "", true);
        } else if (result && result->authenticateResponseType() == 1) {
            VSDebugLog(1, "%@: Canceling uploads after canceled authentication", std::string(kClassName));
            _cancelUploadsWithPredicate_clientIdentifier(predicate, "");
        } else {
            // Neither signed in nor cancelled counts as one more failure for each upload. Those
            // that reach the limit are gathered, so the user sees one dialog for all of them; the
            // rest share one retry job.
            std::vector<int64_t> gathered;
            for (int64_t pid : orderedUploads(database, predicate)->copyEntityIdentifiers()) {
                int64_t count = DirectUploadEntity::initWithPersistentID_inDatabase(pid, database)->setFailedWithError(result ? result->error() : nullptr);
                if (count >= kRetriedFailures) gathered.push_back(pid);
                else retry = true;
            }
            if (gathered.size() == 1)
                errorCoordinator()->addDialogForUpload(DirectUploadEntity::initWithPersistentID_inDatabase(gathered[0], database).get());
            else if (gathered.size() > 1)
                errorCoordinator()->addDialogForUploadIdentifiers(gathered);
        }
        return true;
    });
    // The coordinator may still be waiting for other accounts, so it is let go only when it is
    // finished and is still the current one.
    if (coordinator->isFinished() && coordinator == _authenticationCoordinator.get()) {
        _authenticationCoordinator->setDelegate(nullptr);
        _authenticationCoordinator = nullptr;
    }
    if (retry) _scheduleDelayedRetry();
}

MediaSocialErrorCoordinator* DirectUploadController::errorCoordinator() {
    // Failures that come up while a coordinator exists go to the same one. It is let go when it
    // reports a result or when a retry pass begins.
    if (!_errorCoordinator) {
        _errorCoordinator = MediaSocialErrorCoordinator::initWithDispatchQueue(_dispatchQueue.get());
        _errorCoordinator->setDelegate(this);
    }
    return _errorCoordinator.get();
}

MediaSocialStatusPollingCoordinator* DirectUploadController::pollingCoordinator() {
    if (!_pollingCoordinator) {
        _pollingCoordinator = MediaSocialStatusPollingCoordinator::initWithDispatchQueue(_dispatchQueue.get());
        _pollingCoordinator->setDelegate(this);
    }
    return _pollingCoordinator.get();
}

void DirectUploadController::mediaSocialErrorCoordinator_didFinishWithResult(MediaSocialErrorCoordinator* coordinator, int64_t result) {
    // Copied first, as the coordinator may be released at the end of this method.
    std::vector<int64_t> posts = coordinator->postIdentifiers(), uploads = coordinator->uploadIdentifiers();
    if (result == MediaSocialErrorResultDelete) {
        std::vector<int64_t> removed;
        transaction([&](VSSQLiteDatabase* database) {
            for (int64_t pid : posts) {
                VSDebugLog(2, "%@: Deleting post after error dialog: %@", std::string(kClassName), pid);
                _deletePost(database, pid, removed);
            }
            for (int64_t upload : uploads) {
                auto entity = DirectUploadEntity::initWithPersistentID_inDatabase(upload, database);
                // Deleting an upload that belongs to a post deletes the whole post, since the post
                // could not be sent without it. Only an upload without a post is removed alone.
                int64_t post = entity->valueForProperty("post_id").longLongValue();
                if (post) {
                    _deletePost(database, post, removed);
                } else if (entity->existsInDatabase()) {
                    VSDebugLog(2, "%@: Deleting upload after error dialog: %@", std::string(kClassName), upload);
                    entity->deleteFromDatabase();
                    removed.push_back(upload);
                }
            }
            // Deleting may have cleared the way for other posts, so the ready ones are queued in
            // the same transaction.
            _enqueueNextReadyMediaSocialPostOperationWithDatabase(database);
            return true;
        });
        _sendRemoveUploadsMessageWithUploadIdentifiers(removed);
    } else {
        transaction([&](VSSQLiteDatabase* database) {
            for (int64_t pid : posts) {
                VSDebugLog(2, "%@: Retry post after error dialog: %@", std::string(kClassName), pid);
                // The count must go back to 0 along with the flag. If it stayed at 3, the next
                // failure would make it 4 and bring up the dialog again without any silent retry.
                MediaSocialPostEntity::initWithPersistentID_inDatabase(pid, database)
                    ->setValuesWithDictionary({{"is_failed", OBValue(int64_t(0))}, {"failure_count", OBValue(int64_t(0))}});
            }
            if (!posts.empty()) _enqueueNextReadyMediaSocialPostOperationWithDatabase(database);
            if (!uploads.empty()) {
                VSDebugLog(2, "%@: Retrying %@ uploads after error dialog", std::string(kClassName), int64_t(uploads.size()));
                // Uploads have their count reset too, through the last argument, and their
                // transfers are started by that call.
                _resumeUploadsWithPredicate_clientIdentifier_resetFailureCount(identifiersPredicate(uploads), "", true);
            }
            return true;
        });
    }
    if (coordinator == _errorCoordinator.get()) {
        _errorCoordinator->setDelegate(nullptr);
        _errorCoordinator = nullptr;
    }
}

// --- Retrying and recovering -------------------------------------------------------------------------

void DirectUploadController::_scheduleDelayedRetry() {
    // Both ends of the window are absolute times, worked out when the failure is handled. The job
    // asks for a network and allows cellular, and its fixed identifier is the prefix that start()
    // observes.
    double now = OBClock::shared().now();
    Ref<BackgroundTaskRequest> request = BackgroundTaskRequest::initWithBackgroundTaskAgentJob(
        {{std::string(PSBackgroundTaskAgentJobCellularAllowed), OBValue(true)},
         {std::string(PSBackgroundTaskAgentJobNetworkRequired), OBValue(true)},
         {std::string(PSBackgroundTaskAgentJobWindowStart), OBValue(now + kRetryDelay)},
         {std::string(PSBackgroundTaskAgentJobWindowEnd), OBValue(now + kRetryDelay + kRetryWindow)}});
    request->setRequestIdentifier(std::string(DirectUploadRetryJobIdentifier));
    Daemon::daemon()->addBackgroundTaskWithRequest(request.get());
}

void DirectUploadController::_handleRetryJob(const OBValue& job) {
    // A job that comes back with any other status has not met its conditions, so a new window is
    // scheduled and nothing is retried yet.
    if (job[PSBackgroundTaskAgentJobStatusKey].longLongValue() == PSBackgroundTaskAgentJobSatisfied) _retryFailedEntities();
    else _scheduleDelayedRetry();
}

void DirectUploadController::_retryFailedEntities() {
    if (_errorCoordinator) {
        _errorCoordinator->dismissAllDialogs();
        _errorCoordinator->setDelegate(nullptr);
        _errorCoordinator = nullptr;
    }
    transaction(
        [&](VSSQLiteDatabase* database) {
            // Matches counts strictly between 0 and 3, so 1 and 2. At 0 no failure was counted,
            // and at 3 the decision belongs to the user.
            auto retriable = [](const char* flag, int64_t value) {
                return allOf({equal(flag, value), compare("failure_count", 0, VSSQLiteComparisonTypeGreaterThan),
                              compare("failure_count", kRetriedFailures, VSSQLiteComparisonTypeLessThan)});
            };
            // The count is kept, so an upload that fails again moves on from 1 to 2 or from 2 to 3
            // and in the end reaches the dialog.
            _resumeUploadsWithPredicate_clientIdentifier_resetFailureCount(retriable("state", VSVDirectUploadStateFailed), "", false);
            bool marked = false;
            for (int64_t pid : orderedPosts(database, retriable("is_failed", 1))->copyEntityIdentifiers()) {
                VSDebugLog(2, "%@: Retrying failed media social post: %@", std::string(kClassName), pid);
                // Only the flag is cleared, and the count stays for the same reason as with the
                // uploads above.
                MediaSocialPostEntity::initWithPersistentID_inDatabase(pid, database)->setValue_forProperty(OBValue(int64_t(0)), "is_failed");
                marked = true;
            }
            if (marked) _enqueueNextReadyMediaSocialPostOperationWithDatabase(database);
            return true;
        },
        false);
}

// Brings the stored rows back in line after a restart. Processing uploads are kept or removed
// depending on their post, interrupted transfers start again and ready posts are queued. Without a
// database file nothing is done.
void DirectUploadController::_recoverAtStart() {
    std::vector<int64_t> removed;
    std::vector<Ref<MediaSocialStatusPollRequest>> polls;
    transaction(
        [&](VSSQLiteDatabase* database) {
            for (int64_t pid : orderedUploads(database, equal("state", VSVDirectUploadStateProcessing))->copyEntityIdentifiers()) {
                auto upload = DirectUploadEntity::initWithPersistentID_inDatabase(pid, database);
                Ref<MediaSocialPostEntity> post = upload->postEntity();
                // An upload is worth keeping only while its post exists and is within its polling
                // time. If the post also has an activity, polling is resumed.
                if (post && post->existsInDatabase() && !post->isOverPollDuration()) {
                    VSDebugLog(2, "%@: Keeping pending upload with pid: %@.", std::string(kClassName), pid);
                    if (post->hasActiivtyID()) polls.push_back(post->statusPollRequest());
                    continue;
                }
                VSDebugLog(2, "%@: Removing pending upload with pid: %@.", std::string(kClassName), pid);
                // The post goes along with the upload, since its time for an answer has run out.
                if (post && post->existsInDatabase()) post->deleteFromDatabase();
                upload->deleteFromDatabase();
                removed.push_back(pid);
            }
            // Transfers that were waiting or under way start again from the first byte.
            _resumeUploadsWithPredicate_clientIdentifier_resetFailureCount(
                VSSQLiteContainsPredicate::containsPredicateWithProperty_values(
                    "state", {OBValue(int64_t(VSVDirectUploadStateWaiting)), OBValue(int64_t(VSVDirectUploadStateTransferring))}),
                "", false);
            _enqueueNextReadyMediaSocialPostOperationWithDatabase(database);
            return true;
        },
        false);
    if (!removed.empty()) {
        VSDebugLog(2, "%@: %@ pending upload(s) removed.", std::string(kClassName), int64_t(removed.size()));
        _sendRemoveUploadsMessageWithUploadIdentifiers(removed);
    }
    // Started after the transaction, when the rows the polls refer to are settled.
    for (const auto& poll : polls) {
        VSDebugLog(2, "%@: Adding poll request pid: %@.", std::string(kClassName), poll->postIdentifier);
        pollingCoordinator()->addPollRequest(poll.get());
    }
}

// --- Cancel, pause, resume -------------------------------------------------------------------------

void DirectUploadController::_cancelUploadsWithPredicate_clientIdentifier(Ref<VSSQLitePredicate> predicate, const std::string& client) {
    // Deletes the matching uploads with their posts, then stops the transfers and tells the
    // observers. The client string is used only in the log lines.
    std::vector<int64_t> removed;
    VSSQLiteDatabase* database = _databaseIfExists();
    if (!database) return;
    database->performTransactionWithBlock([&] {
        for (int64_t pid : orderedUploads(database, predicate)->copyEntityIdentifiers()) {
            // Deleting a post also lists its other uploads, which the query has already returned.
            // If uploads 7 and 8 belong to one post, handling 7 records both and 8 is skipped
            // here.
            if (std::find(removed.begin(), removed.end(), pid) != removed.end()) continue;
            auto upload = DirectUploadEntity::initWithPersistentID_inDatabase(pid, database);
            if (int64_t post = upload->valueForProperty("post_id").longLongValue()) {
                VSDebugLog(2, "%@: Deleting post: %@, for client: %@", std::string(kClassName), post, client);
                _deletePost(database, post, removed);
            } else {
                VSDebugLog(2, "%@: Deleting upload: %@, for client: %@", std::string(kClassName), pid, client);
                upload->deleteFromDatabase();
                removed.push_back(pid);
                _progressDictionary.erase(pid);
            }
        }
        return true;
    });
    // Transfers are stopped only if a session controller exists; the accessor would create one
    // just to cancel nothing.
    if (_sessionController && !removed.empty()) _sessionController->cancelUploadTasksWithDatabaseIdentifiers(removed);
    _sendRemoveUploadsMessageWithUploadIdentifiers(removed);
    _cleanupSessionController();
}

void DirectUploadController::_pauseUploadsWithPredicate_clientIdentifier(Ref<VSSQLitePredicate> predicate, const std::string& client) {
    // The rows are marked first and the running tasks paused afterwards. Observers get a message
    // even when no session controller exists, because the stored state has changed.
    std::vector<int64_t> paused;
    std::vector<Ref<VSVDirectUpload>> changed;
    VSSQLiteDatabase* database = _databaseIfExists();
    if (!database) return;
    database->performTransactionWithBlock([&] {
        for (int64_t pid : orderedUploads(database, predicate)->copyEntityIdentifiers()) {
            DirectUploadEntity::initWithPersistentID_inDatabase(pid, database)->setValue_forProperty(OBValue(int64_t(VSVDirectUploadStatePaused)), "state");
            VSDebugLog(2, "%@: Pausing upload: %@, for client: %@", std::string(kClassName), pid, client);
            paused.push_back(pid);
            changed.push_back(_newVSVDirectUploadWithProgress_state(pid, VSVDirectUploadStatePaused));
        }
        return true;
    });
    if (_sessionController && !paused.empty()) _sessionController->pauseUploadTasksWithDatabaseIdentifiers(paused);
    _sendChangeUploadsMessageWithUploads(changed);
}

// Puts the matching uploads back to waiting and starts new transfers for them. Client requests,
// sign-in, dialogs, the retry job and recovery all come through here. With reset the failure count
// starts from 0; without it, earlier failures still count towards the limit. An empty client only
// changes the log text.
void DirectUploadController::_resumeUploadsWithPredicate_clientIdentifier_resetFailureCount(Ref<VSSQLitePredicate> predicate,
                                                                                            const std::string& client, bool reset) {
    std::vector<Ref<DirectUploadRequest>> requests;
    std::vector<Ref<VSVDirectUpload>> changed;
    VSSQLiteDatabase* database = _databaseIfExists();
    if (!database) return;
    database->performTransactionWithBlock([&] {
        for (int64_t pid : orderedUploads(database, predicate)->copyEntityIdentifiers()) {
            auto upload = DirectUploadEntity::initWithPersistentID_inDatabase(pid, database);
            upload->resetStatusProperties();
            if (reset) upload->setValue_forProperty(OBValue(int64_t(0)), "failure_count");
            // The request is built after the row has been reset, so it is made from the fresh
            // values.
            requests.push_back(DirectUploadRequest::initWithEntity_accountIdentifier(upload.get(), OBValue()));
            if (client.empty()) VSDebugLog(2, "%@: Reset upload: %@", std::string(kClassName), pid);
            else VSDebugLog(2, "%@: Reset upload: %@, for client: %@", std::string(kClassName), pid, client);
            changed.push_back(_newVSVDirectUploadWithProgress_state(pid, VSVDirectUploadStateWaiting));
        }
        return true;
    });
    // When nothing matched, no session controller is created and no message is sent.
    if (!requests.empty()) sessionController()->addUploadTasksWithRequests(requests);
    _sendChangeUploadsMessageWithUploads(changed);
}

// --- Client messages -----------------------------------------------------------------------------------

bool DirectUploadController::_isConnectionEntitled(VSWyreChannel* connection) {
    // Either entitlement is enough; the messages to this controller go through this one test.
    return VSWyreConnectionHasEntitlement(connection, kVSMelodexStorePrivateEntitlement) ||
           VSWyreConnectionHasEntitlement(connection, kVSMelodexStoreEntitlementUploads);
}

// Elements that are not integers are dropped, so 4, "x", 9 gives 4 and 9. Anything but an array
// gives an empty list.
std::vector<int64_t> DirectUploadController::_copyPersistentIdentifiersArrayWithWyreArray(const OBValue& array) {
    std::vector<int64_t> identifiers;
    if (!array.isArray()) return identifiers;
    for (const OBValue& element : array.array())
        if (element.isInteger()) identifiers.push_back(element.longLongValue());
    return identifiers;
}

// Combines the states a command may act on with the identifiers the client listed, so a listed
// upload in another state is left alone.
Ref<VSSQLitePredicate> DirectUploadController::selection(std::initializer_list<int64_t> states, const OBValue& listed) {
    OBArray values;
    for (int64_t state : states) values.emplace_back(state);
    std::vector<Ref<VSSQLitePredicate>> all{VSSQLiteContainsPredicate::containsPredicateWithProperty_values("state", std::move(values))};
    // Without an array the command applies to every upload in the given states. An empty array
    // still adds the pid condition, so it is not taken as a request for all.
    if (listed.isArray()) {
        std::vector<int64_t> identifiers = _copyPersistentIdentifiersArrayWithWyreArray(listed);
        OBArray ids(identifiers.begin(), identifiers.end());
        all.push_back(VSSQLiteContainsPredicate::containsPredicateWithProperty_values("pid", std::move(ids)));
    }
    return allOf(std::move(all));
}

// Common path of the cancel, get, pause and resume messages: check the entitlement, hop to the
// queue, run the block and send the reply. The reply given to the block can be null, and blocks
// must test it; the command itself is still carried out.
void DirectUploadController::_handleMessage_connection_usingReplyBlock(VSWyreMessage* message, VSWyreChannel* connection, Reply block) {
    if (!_isConnectionEntitled(connection)) {
        Ref<VSWyreMessage> reply = message->createReply();
        if (!reply) return VSDebugLog(1, "%@: No reply to send Wyre access denied message", std::string(kClassName));
        VSWyreDictionarySetObject(reply.get(), "1", OBValue(VSError(VSErrorNotEntitled)));
        connection->sendMessage(reply.get());
        return;
    }
    DirectUploadController* self = sharedController();
    // The work runs after this method has returned, so the message, the channel and the client are
    // held by references captured in the block.
    Ref<VSWyreMessage> request(message);
    Ref<VSWyreChannel> channel(connection);
    Ref<WyreClient> client = WyreClient::initWithInputConnection(connection);
    // Held until the reply has been sent, so the daemon is kept alive while the command waits its
    // turn on the queue.
    Daemon::daemon()->takeKeepAliveAssertion(kKeepAlive);
    obDispatchAsync(self->_dispatchQueue.get(), [request, channel, client, block] {
        Ref<VSWyreMessage> reply = request->createReply();
        block(reply.get(), client.get());
        if (reply) channel->sendMessage(reply.get());
        Daemon::daemon()->releaseKeepAliveAssertion(kKeepAlive);
    });
}

void DirectUploadController::cancelUploadsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    // Read from the message now and captured by value, so the block does not depend on the message
    // for its list.
    OBValue listed = message->valueForKey("1");
    _handleMessage_connection_usingReplyBlock(message, connection, [listed](VSWyreMessage* reply, WyreClient* client) {
        // Covers the states that pause takes (0, 1) and those that resume takes (3, 4), and 6 in
        // addition.
        sharedController()->_cancelUploadsWithPredicate_clientIdentifier(selection({0, 1, 3, 4, 6}, listed), client->clientIdentifier());
        if (reply) reply->setValue("2", OBValue(true));
    });
}

void DirectUploadController::pauseUploadsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    OBValue listed = message->valueForKey("1");
    _handleMessage_connection_usingReplyBlock(message, connection, [listed](VSWyreMessage* reply, WyreClient* client) {
        sharedController()->_pauseUploadsWithPredicate_clientIdentifier(selection({0, 1}, listed), client->clientIdentifier());
        if (reply) reply->setValue("2", OBValue(true));
    });
}

void DirectUploadController::resumeUploadsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    OBValue listed = message->valueForKey("1");
    _handleMessage_connection_usingReplyBlock(message, connection, [listed](VSWyreMessage* reply, WyreClient* client) {
        // A client's resume resets the failure count, so the uploads get their full number of
        // silent retries again.
        sharedController()->_resumeUploadsWithPredicate_clientIdentifier_resetFailureCount(selection({3, 4}, listed), client->clientIdentifier(), true);
        if (reply) reply->setValue("2", OBValue(true));
    });
}

void DirectUploadController::getUploadsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    _handleMessage_connection_usingReplyBlock(message, connection, [](VSWyreMessage* reply, WyreClient*) {
        DirectUploadController* self = sharedController();
        OBArray uploads;
        self->transaction(
            [&](VSSQLiteDatabase* database) {
                self->_enumerateVSVDirectUploadsWithQuery(orderedUploads(database, nullptr).get(),
                                                          [&](VSVDirectUpload* upload) { uploads.push_back(upload->copyWyreEncoding()); });
                return true;
            },
            false);
        // With no uploads, or no database yet, the reply has no "2" at all, so a client must read
        // its absence as an empty list.
        if (reply && !uploads.empty()) VSWyreDictionarySetObject(reply, "2", OBValue(std::move(uploads)));
    });
}

// Sends no reply on any path: a connection that is not entitled or gives no usable endpoint is
// simply not registered. The client is added on the queue, so it never sees a message that was
// half sent before it joined.
void DirectUploadController::registerObserverWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection) {
    OBValue endpoint = VSWyreDictionaryCopyObjectWithClass(message, "2", "VSWyreEndpoint");
    if (!_isConnectionEntitled(connection)) return;
    if (endpoint.isNull()) return VSDebugLog(1, "%@: Invalid register message, no endpoint", std::string(kClassName));
    Ref<VSWyreChannel> output = VSWyreChannel::makeWithEndpoint(endpoint.objectAs<VSWyreEndpoint>().get());
    if (!output) return;
    Ref<WyreClient> client = WyreClient::initWithInputConnection(connection);
    // Observers are written to over a channel made from their endpoint, not over the connection
    // the request came in on.
    client->setOutputConnectionWithConnection(output.get());
    DirectUploadController* self = sharedController();
    obDispatchAsync(self->_dispatchQueue.get(), [self, client] { self->_registerClient(client); });
}

void DirectUploadController::_registerClient(Ref<WyreClient> client) {
    VSDebugLog(2, "%@: Registered observer client: %@", std::string(kClassName), client->description());
    _clients.push_back(client);
    // The new observer gets an empty message first, ahead of any change message, since both are
    // sent from the same queue.
    if (auto output = client->outputConnection()) output->sendMessage(OBValue(OBDictionary{}));
}

void DirectUploadController::_clientDisconnected(WyreClient* client) {
    // Compared by identity, so only the very object that was registered is found. Disconnects of
    // clients that never observed end at the next line.
    auto found = std::find_if(_clients.begin(), _clients.end(), [&](const Ref<WyreClient>& c) { return c.get() == client; });
    if (found == _clients.end()) return;
    VSDebugLog(3, "%@: Disconnect client: %@", std::string(kClassName), client->description());
    (*found)->setOutputConnectionWithConnection(nullptr);
    _clients.erase(found);
}

// --- Observers' messages ---------------------------------------------------------------------------------

void DirectUploadController::_sendToObservers(const OBValue& message) {
    // A client without an output connection is skipped and stays in the list until its disconnect
    // is handled.
    for (const Ref<WyreClient>& client : _clients)
        if (auto output = client->outputConnection()) output->sendMessage(message);
}

void DirectUploadController::_sendChangeUploadsMessageWithUploads(const std::vector<Ref<VSVDirectUpload>>& uploads) {
    // Callers may pass an empty list freely; no message is built for it, nor when nobody is
    // observing.
    if (uploads.empty() || _clients.empty()) return;
    OBValue message = VSWyreCreateMessageDictionary(1014);
    OBArray encodings;
    for (const auto& upload : uploads) encodings.push_back(upload->copyWyreEncoding());
    message.set("1", OBValue(std::move(encodings)));
    _sendToObservers(message);
}

void DirectUploadController::_sendRemoveUploadsMessageWithUploadIdentifiers(const std::vector<int64_t>& identifiers) {
    // The same rule as for changes: deleting a post without uploads sends nothing. The message
    // carries bare identifiers, as the rows are already gone.
    if (identifiers.empty() || _clients.empty()) return;
    OBValue message = VSWyreCreateMessageDictionary(1015);
    message.set("1", OBValue(OBArray(identifiers.begin(), identifiers.end())));
    _sendToObservers(message);
}

void DirectUploadController::_enumerateVSVDirectUploadsWithQuery(VSSQLiteQuery* query, const std::function<void(VSVDirectUpload*)>& block) {
    DirectUploadEntity::enumerateVSVDirectUploads(query, [&](VSVDirectUpload* upload, bool*) {
        // The byte counts held in memory are laid over each stored record before the caller sees
        // it, so a client asking for the list gets the same progress as the observers.
        auto progress = _progressDictionary.find(upload->persistentIdentifier());
        if (progress != _progressDictionary.end()) {
            upload->setCountOfBytesExpectedToSend(progress->second.countOfBytesExpectedToSend);
            upload->setCountOfBytesSent(progress->second.countOfBytesSent);
        }
        block(upload);
    });
}

void DirectUploadController::obRegister(OBRegistry& r) {
    using C = DirectUploadController;
    // The message handlers are registered as class methods because the server observer is the
    // class itself. Renaming a selector here means changing it in observeWyreServer too.
    r.def<C, OBObject>(kClassName)
        .classMethod("sharedController", &C::sharedController)
        .classMethod("observeWyreServer:", &C::observeWyreServer)
        .classMethod("cancelUploadsWithMessage:connection:", &C::cancelUploadsWithMessage_connection)
        .classMethod("getUploadsWithMessage:connection:", &C::getUploadsWithMessage_connection)
        .classMethod("pauseUploadsWithMessage:connection:", &C::pauseUploadsWithMessage_connection)
        .classMethod("registerObserverWithMessage:connection:", &C::registerObserverWithMessage_connection)
        .classMethod("resumeUploadsWithMessage:connection:", &C::resumeUploadsWithMessage_connection)
        .exposed("start", &C::start)
        .exposed("addMediaSocialPostWithDescription:client:", &C::addMediaSocialPostWithDescription_client);
}
