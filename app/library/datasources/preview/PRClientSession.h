#pragma once
// The device's end of the author-preview link: answers the host's messages,
// reads "HostManifest.plist" and writes "ClientAssetIDs.plist" and
// "ClientManifest.plist" in the proofing folder, pairs the host's per-file
// reports with the files asked for, and passes on the desktop sync's transfer
// progress on the main thread, as the host's messages. The host manifest is
// outside input: at most 16 MiB, of a known container version, every file
// inside the proofing folder, or it is refused.

#include "PRClientSessionDelegate.h"
#include "PRDNCSession.h"

#include "platform/core/OBWeakDelegate.h"
#include "platform/frameworks/syncferry/YFConnection.h"

#include <string_view>
#include <utility>
#include <vector>

class OBRegistry;

inline constexpr std::string_view kPRProofingFolderPath = "/var/mobile/Media/Books/Proofing";
inline constexpr std::string_view kPRHostManifestFileName = "HostManifest.plist";
inline constexpr std::string_view kPRClientAssetIDsFileName = "ClientAssetIDs.plist";
inline constexpr std::string_view kPRClientManifestFileName = "ClientManifest.plist";

inline constexpr std::string_view kPRMessagePing = "com.orivane.Proofing.ping";
inline constexpr std::string_view kPRMessageSyncWillStart = "com.orivane.Proofing.syncWillStart";
inline constexpr std::string_view kPRMessageSyncDidStop = "com.orivane.Proofing.syncDidStop";
inline constexpr std::string_view kPRMessageHostManifestReady = "com.orivane.Proofing.hostManifestReady";
inline constexpr std::string_view kPRMessageAssetTransferred = "com.orivane.Proofing.assetTransferred";
inline constexpr std::string_view kPRMessageCancelSyncing = "com.orivane.Proofing.cancelSyncing";
inline constexpr std::string_view kPRMessageRestartSyncing = "com.orivane.Proofing.restartSyncing";

class PRClientSession : public OBObject, public YFConnectionDelegate {
public:
    static constexpr uint64_t kMaximumHostManifestBytes = 16u << 20;

    static Ref<PRClientSession> make() { return adopt(new PRClientSession()); }
    ~PRClientSession() override;

    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }
    Ref<OBObject> delegate() const { return _delegate.object(); }
    bool sessionStarted() const { return _dncSession != nullptr; }
    PRDNCSession* dncSession() const { return _dncSession.get(); }
    const std::vector<std::pair<std::string, std::string>>* clientAssetIDs() const {
        return _clientAssetIDs ? &*_clientAssetIDs : nullptr;
    }
    YFConnection* connection() const { return _connection.get(); }
    uint64_t currentlySyncingAssetIndex() const { return _currentlySyncingAssetIndex; }

    // 0, or -1 in the wrong state.
    int32_t startSession();
    int32_t stopSession();
    int32_t cancelSyncing();
    int32_t restartSyncing();

    void startListeningForProgress();
    void stopListeningForProgress();
    void connection_updatedAssets(YFConnection* connection, const std::vector<Ref<YFAsset>>& assets) override;

    // The proofing folder (host path).
    static std::string proofingFolder();
    static uint64_t clientVersion() { return 1; }
    static uint64_t minHostVersion() { return 1; }

    static void obRegister(OBRegistry&);

private:
    PRClientSession() = default;
    void handleSyncWillStart(PRDNCMessage* message);
    void handleSyncDidStop(PRDNCMessage* message);
    void handleHostManifestReady(PRDNCMessage* message);
    void handleAssetTransferred(PRDNCMessage* message);
    Ref<PRManifestContainer> readHostManifest();
    void tellProgress(const std::vector<Ref<YFAsset>>& assets);

    OBWeakDelegate<PRClientSessionDelegate> _delegate;
    uint64_t _currentlySyncingAssetIndex = 0;
    Ref<PRDNCSession> _dncSession;
    std::optional<std::vector<std::pair<std::string, std::string>>> _clientAssetIDs;
    Ref<YFConnection> _connection;
};
