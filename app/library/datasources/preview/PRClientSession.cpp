/*
 * Runs the device's side of a proofing sync as a set of handlers for messages from the host. A
 * manifest message makes the session read the host's plist, ask the delegate which files it wants,
 * remember that list in order and write it out for the host. Later transfer reports carry only
 * success or failure, so a running index pairs them with the remembered list. Download progress
 * arrives separately through a YFConnection that lives from the sync's start message to its stop
 * message. The session must be started before it can cancel or restart a sync.
 */
#include "PRClientSession.h"

#include "PRManifestContainer.h"

#include "platform/core/OBData.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"

#include <sys/stat.h>

OB_REGISTERS(PRClientSession);

namespace {

std::string fileInFolder(std::string_view name) { return PRClientSession::proofingFolder() + "/" + std::string(name); }

bool writeBinaryPlist(const OBValue& plist, std::string_view name, const char* failure) {
    std::optional<OBData> data =
        OBPropertyListSerialization::dataWithPropertyList_format_options_error(plist, OBPropertyListBinaryFormat_v1_0, 0, nullptr);
    // A plist that can't be converted is logged with the caller's text and leaves the file
    // untouched; the caller then answers the host with a refusal.
    if (!data) {
        OBLog::logWithSubsystem_category("FLLibrary", "proofing")->error("%@", std::string(failure));
        return false;
    }
    data->writeToFile_atomically(fileInFolder(name), true);
    return true;
}

}  // namespace

// Detaches from the progress connection first, so that a connection someone else still holds is
// not left with this session as its delegate.
PRClientSession::~PRClientSession() {
    stopListeningForProgress();
    _dncSession = nullptr;
    _clientAssetIDs.reset();
}

std::string PRClientSession::proofingFolder() { return OBDeviceRoot::hostPath(kPRProofingFolderPath); }

int32_t PRClientSession::startSession() {
    if (_dncSession) return -1;
    // Set before the delegate is told, so sessionStarted() is already true inside
    // sessionClientDidConnect.
    _dncSession = PRDNCSession::make();
    if (auto d = _delegate.lock()) d->sessionClientDidConnect(this);
    // The handlers hold the session weakly. A strong reference would form a cycle, as the session
    // owns the PRDNCSession that keeps them.
    Weak<PRClientSession> weak(this);
    // Wraps a member function as a handler: the lock keeps the session alive for the length of the
    // call, and a message that comes after its end is dropped.
    auto on = [weak](void (PRClientSession::*handle)(PRDNCMessage*)) {
        return [weak, handle](PRDNCMessage* message) {
            if (Ref<PRClientSession> self = weak.lock(); self && message) (self.get()->*handle)(message);
        };
    };
    // Ping has its own handler because it is answered with "PONG" whether or not a delegate is
    // set.
    _dncSession->setHandlerForMessageName_handler(std::string(kPRMessagePing), [weak](PRDNCMessage* message) {
        Ref<PRClientSession> self = weak.lock();
        if (!self || !message) return;
        if (auto d = self->_delegate.lock()) d->sessionPinged(self.get());
        message->sendReply("PONG");
    });
    _dncSession->setHandlerForMessageName_handler(std::string(kPRMessageSyncWillStart), on(&PRClientSession::handleSyncWillStart));
    _dncSession->setHandlerForMessageName_acceptedParams_handler(std::string(kPRMessageSyncDidStop),
                                                                 {"SUCCESS", "FAILED", "CANCELLED"},
                                                                 on(&PRClientSession::handleSyncDidStop));
    _dncSession->setHandlerForMessageName_handler(std::string(kPRMessageHostManifestReady),
                                                  on(&PRClientSession::handleHostManifestReady));
    _dncSession->setHandlerForMessageName_acceptedParams_handler(std::string(kPRMessageAssetTransferred), {"YES", "NO"},
                                                                 on(&PRClientSession::handleAssetTransferred));
    return 0;
}

int32_t PRClientSession::stopSession() {
    if (!_dncSession) return -1;
    // The delegate hears of the disconnect while the session still counts as started; the handlers
    // and the remembered ids go afterwards.
    if (auto d = _delegate.lock()) d->sessionClientDidDisconnect(this);
    _dncSession->clearAllHandlers();
    _dncSession = nullptr;
    _clientAssetIDs.reset();
    return 0;
}

int32_t PRClientSession::cancelSyncing() {
    if (!_dncSession) return -1;
    _dncSession->sendMessage(PRDNCMessage::initWithName(std::string(kPRMessageCancelSyncing)).get());
    return 0;
}

int32_t PRClientSession::restartSyncing() {
    if (!_dncSession) return -1;
    _dncSession->sendMessage(PRDNCMessage::initWithName(std::string(kPRMessageRestartSyncing)).get());
    return 0;
}

// --- The host's messages ---------------------------------------------------------------------------------

void PRClientSession::handleSyncWillStart(PRDNCMessage* message) {
    // Rewinds the pairing, so the first transfer report of this sync belongs to entry 0 of the
    // client's list.
    _currentlySyncingAssetIndex = 0;
    auto d = _delegate.lock();
    // With no delegate the answer is no.
    message->sendBoolReply(d && d->sessionSyncWillStart(this));
    startListeningForProgress();
}

void PRClientSession::handleSyncDidStop(PRDNCMessage* message) {
    const std::string reason = message->param().value_or("");
    // Anything but the two known words, a missing parameter included, counts as a failure.
    const int32_t code = reason == "SUCCESS" ? 0 : reason == "CANCELLED" ? 1 : -1;
    // Told before the ids are dropped, so the delegate can still read clientAssetIDs() here.
    // Transfer reports that come after the reset are ignored.
    if (auto d = _delegate.lock()) d->sessionSyncDidStop_reason(this, code);
    _clientAssetIDs.reset();
    stopListeningForProgress();
}

Ref<PRManifestContainer> PRClientSession::readHostManifest() {
    // A missing file, a refused one and a plist whose root is not a dictionary all come back as
    // null, which the caller answers with a refusal. The size limit is inclusive: 16,777,216 bytes
    // pass and one more does not.
    const std::string path = fileInFolder(kPRHostManifestFileName);
    struct stat st {};
    // A regular file of bounded size, never read through a link.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || uint64_t(st.st_size) > kMaximumHostManifestBytes)
        return nullptr;
    OBValue plist = OBPropertyListSerialization::propertyListWithContentsOfFile(path, 0, nullptr, nullptr);
    return plist.isDictionary() ? PRManifestContainer::initWithDictionary(plist.dictionary()) : nullptr;
}

void PRClientSession::handleHostManifestReady(PRDNCMessage* message) {
    // A counted reference, because the stayAlive closure below captures the message and the
    // delegate may keep that closure beyond this call.
    Ref<PRDNCMessage> reply(message);
    Ref<PRManifestContainer> host = readHostManifest();
    if (!host) return reply->sendBoolReply(false);
    // The version is checked before the paths, and only this refusal is reported to the delegate.
    // With a minimum of 1, a container of version 0 is turned away here.
    if (host->containerVersion() < minHostVersion()) {
        if (_delegate.respondsToSelector(OB_SEL("session:hostManifestDidSyncWithUnsupportedVersion:")))
            _delegate.lock()->session_hostManifestDidSyncWithUnsupportedVersion(this, host->containerVersion());
        return reply->sendBoolReply(false);
    }
    // Checked before the delegate sees the manifest, so it is not handed one with paths that leave
    // the folder.
    if (!host->assetsStayInsideFolder(proofingFolder())) return reply->sendBoolReply(false);
    auto d = _delegate.lock();
    Ref<PRManifestContainer> client =
        d ? d->session_clientManifestGivenHostManifest_stayAlive(this, host.get(), [reply] { reply->sendStillAlive(); })
          : nullptr;
    // From here on, a still-alive goes out between the steps, so that the host keeps waiting while
    // the files are written; the final yes or no comes last.
    reply->sendStillAlive();
    if (!client || !client->manifest()) return reply->sendBoolReply(false);

    // The same list is built twice in manifest order: in memory for handleAssetTransferred, and as
    // an array of [assetID, path] pairs for the host. That shared order is what lets a bare report
    // be matched to a file.
    std::vector<std::pair<std::string, std::string>> ids;
    OBArray pairs;
    for (const Ref<PRAsset>& asset : *client->manifest()) {
        ids.emplace_back(asset->assetID(), asset->path());
        pairs.push_back(OBValue(OBArray{OBValue(asset->assetID()), OBValue(asset->path())}));
    }
    _clientAssetIDs = std::move(ids);
    reply->sendStillAlive();
    if (!writeBinaryPlist(OBValue(std::move(pairs)), kPRClientAssetIDsFileName, "Error converting clientAssetsArrayPList"))
        return reply->sendBoolReply(false);
    reply->sendStillAlive();
    if (!writeBinaryPlist(OBValue(client->dictionaryRep()), kPRClientManifestFileName, "Error converting clientManifestPList"))
        return reply->sendBoolReply(false);
    reply->sendBoolReply(true);
}

void PRClientSession::handleAssetTransferred(PRDNCMessage* message) {
    // Reports past the end of what the device asked for name nothing: they are dropped.
    if (!_clientAssetIDs || _currentlySyncingAssetIndex >= _clientAssetIDs->size()) return;
    // Copies the pair, so the strings stay valid even if the delegate's callback leads to the list
    // being reset. The index moves on with or without a delegate: with two entries, the first
    // report takes entry 0, the second entry 1, and the third finds the index at 2 and is dropped.
    const auto [assetID, path] = (*_clientAssetIDs)[_currentlySyncingAssetIndex++];
    auto d = _delegate.lock();
    if (!d) return;
    if (message->paramAsBool()) d->session_assetDidSync_withPath(this, assetID, path);
    else d->session_assetFailedSync_withPath_errorCode(this, assetID, path, -1);
}

// --- The desktop sync's progress ---------------------------------------------------------------------------

void PRClientSession::startListeningForProgress() {
    // Detaches any earlier connection first, so a second start message leaves just one connection
    // reporting here.
    stopListeningForProgress();
    _connection = YFConnection::make();
    _connection->setDelegate(this);
    _connection->registerForAssetProgressForDataclass("Proofing");
}

void PRClientSession::stopListeningForProgress() {
    // Cleared before the reference is dropped, since a queued block may briefly hold the
    // connection alive.
    if (_connection) _connection->setDelegate(nullptr);
    _connection = nullptr;
}

// Heard on the connection's queue; told on the main thread, where the delegate hears the host's messages and keeps
// the sync's state, while that connection still listens (not after the sync stopped).
void PRClientSession::connection_updatedAssets(YFConnection* connection, const std::vector<Ref<YFAsset>>& assets) {
    // Weak references keep a queued report from prolonging either object's life; the asset list is
    // copied into the block because the argument is a reference.
    Weak<PRClientSession> weak(this);
    Weak<YFConnection> from(connection);
    obDispatchAsync(obDispatchGetMainQueue(), [weak, from, assets] {
        Ref<PRClientSession> self = weak.lock();
        Ref<YFConnection> heard = from.lock();
        // If a new sync has replaced the connection since the report was queued, the two differ
        // and the old report is dropped.
        if (self && heard && heard == self->_connection) self->tellProgress(assets);
    });
}

void PRClientSession::tellProgress(const std::vector<Ref<YFAsset>>& assets) {
    // The operation is optional, so the runtime is asked before the assets are walked.
    if (!_delegate.respondsToSelector(OB_SEL("session:assetDidChangeDownloadProgress:withPath:progress:"))) return;
    auto d = _delegate.lock();
    if (!d) return;
    for (const Ref<YFAsset>& asset : assets)
        d->session_assetDidChangeDownloadProgress_withPath_progress(this, asset->identifier(), asset->prettyName(),
                                                                   double(asset->downloadProgress()));
}

void PRClientSession::obRegister(OBRegistry& r) {
    r.def<PRClientSession, OBObject>("PRClientSession")
        .adopts("YFConnectionDelegate")
        .exposed("connection:updatedAssets:", &PRClientSession::connection_updatedAssets)
        .exposed("sessionStarted", &PRClientSession::sessionStarted)
        .exposed("startSession", &PRClientSession::startSession)
        .exposed("stopSession", &PRClientSession::stopSession)
        .classMethod("clientVersion", &PRClientSession::clientVersion)
        .classMethod("minHostVersion", &PRClientSession::minHostVersion);
    // The two messages the session asks the delegate about before sending them.
    r.protocol("PRClientSessionDelegate")
        .optional<void(PRClientSession*, uint64_t)>("session:hostManifestDidSyncWithUnsupportedVersion:")
        .optional<void(PRClientSession*, const std::string&, const std::string&, double)>(
            "session:assetDidChangeDownloadProgress:withPath:progress:");
}
