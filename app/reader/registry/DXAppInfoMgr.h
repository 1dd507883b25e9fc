#pragma once
// Application facts for plug-ins; the application object adopts it. In the runtime the protocol is "DXAppInfoMgr";
// an adopter registers the optional messages it answers under their names.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class OBError;
class OBURL;

class DXAppInfoMgr {
public:
    virtual ~DXAppInfoMgr() = default;

    virtual std::string osBuildVersion() = 0;  // "osBuildVersion"
    virtual bool isRunningInStoreDemoMode() = 0;  // "isRunningInStoreDemoMode"
    virtual Ref<OBObject> mainViewController() = 0;  // "mainViewController"
    virtual bool isLaunching() = 0;  // "isLaunching"
    virtual void setIsLaunching(bool launching) = 0;  // "setIsLaunching:"

    // --- Optional (asked of the runtime before they are sent) --------------------------
    virtual bool isConnectedToInternet() { return false; }  // "isConnectedToInternet"

    static DXAppInfoMgr* of(OBObject* object) { return dynamic_cast<DXAppInfoMgr*>(object); }
};
