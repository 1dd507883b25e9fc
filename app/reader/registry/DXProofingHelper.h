#pragma once
// A plug-in's side of one proofing sync. In the runtime the protocol is "DXProofingHelper";
// an adopter registers the optional messages it answers under their names.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class OBError;
class OBURL;

class DXProofingHelper {
public:
    virtual ~DXProofingHelper() = default;

    virtual bool syncWillStartWithDestRootPath(const std::string& path) = 0;  // "syncWillStartWithDestRootPath:"
    virtual void syncDidStopWithReason(int32_t reason) = 0;  // "syncDidStopWithReason:"
    // The relative paths to request (an array), or null to transfer nothing.
    virtual OBValue clientManifestGivenHostManifestContainer_stayAlive(OBObject* hostManifest, std::function<void()> stayAlive) = 0;  // "clientManifestGivenHostManifestContainer:stayAlive:"
    virtual void assetDidSync_withPath_progress(OBObject* asset, const std::string& path, float progress) = 0;  // "assetDidSync:withPath:progress:"
    virtual void assetFailedSync_withPath_progress(OBObject* asset, const std::string& path, float progress) = 0;  // "assetFailedSync:withPath:progress:"
    virtual Ref<OBObject> delegate() = 0;  // "delegate"
    virtual void setDelegate(OBObject* delegate) = 0;  // "setDelegate:"

    // --- Optional (asked of the runtime before they are sent) --------------------------
    virtual void assetDidChangeDownloadProgress_withPath_downloadProgress(OBObject*, const std::string&, float) {}  // "assetDidChangeDownloadProgress:withPath:downloadProgress:"
    virtual OBDictionary bookOpenOptions() { return {}; }  // "bookOpenOptions"
    virtual bool wantsAutoOpenAfterSync() { return false; }  // "wantsAutoOpenAfterSync"

    static DXProofingHelper* of(OBObject* object) { return dynamic_cast<DXProofingHelper*>(object); }
};
