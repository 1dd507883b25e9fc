#pragma once
// What the author-preview client session tells the proofing source. The last
// two operations are optional: the session asks the runtime whether the
// delegate answers "session:hostManifestDidSyncWithUnsupportedVersion:" and
// "session:assetDidChangeDownloadProgress:withPath:progress:" before sending them.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/OBObject.h"

class PRClientSession;
class PRManifestContainer;

class PRClientSessionDelegate {
public:
    virtual ~PRClientSessionDelegate() = default;
    virtual void sessionClientDidConnect(PRClientSession* session) = 0;
    virtual void sessionClientDidDisconnect(PRClientSession* session) = 0;
    virtual void sessionPinged(PRClientSession* session) = 0;
    virtual bool sessionSyncWillStart(PRClientSession* session) = 0;
    // 0 success, 1 cancelled, -1 failed.
    virtual void sessionSyncDidStop_reason(PRClientSession* session, int32_t reason) = 0;
    // The files the device wants, or none to refuse; stayAlive keeps the host waiting during long work.
    virtual Ref<PRManifestContainer> session_clientManifestGivenHostManifest_stayAlive(PRClientSession* session,
                                                                                       PRManifestContainer* host,
                                                                                       std::function<void()> stayAlive) = 0;
    virtual void session_assetDidSync_withPath(PRClientSession* session, const std::string& assetID, const std::string& path) = 0;
    virtual void session_assetFailedSync_withPath_errorCode(PRClientSession* session, const std::string& assetID,
                                                            const std::string& path, int32_t code) = 0;
    virtual void session_hostManifestDidSyncWithUnsupportedVersion(PRClientSession*, uint64_t) {}
    virtual void session_assetDidChangeDownloadProgress_withPath_progress(PRClientSession*, const std::string&,
                                                                         const std::string&, double) {}
};
