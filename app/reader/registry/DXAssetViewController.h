#pragma once
// The reader view controller a helper hands out; its container drives it. In the runtime the protocol is "DXAssetViewController";
// an adopter registers the optional messages it answers under their names.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class OBError;
class OBURL;

class DXAssetViewController {
public:
    virtual ~DXAssetViewController() = default;

    virtual void open(bool animated) = 0;  // "open:"
    virtual void openToLocation_animated(OBObject* location, bool animated) = 0;  // "openToLocation:animated:"
    virtual void close(bool animated) = 0;  // "close:"
    virtual void saveState() = 0;  // "saveState"
    virtual void assetViewControllerUpdateToolbars() = 0;  // "assetViewControllerUpdateToolbars"
    virtual int64_t assetViewControllerWhitePointAdaptivityStyle() = 0;  // "assetViewControllerWhitePointAdaptivityStyle"
    virtual std::string assetBookType() = 0;  // "assetBookType"
    virtual Ref<OBObject> asset() = 0;  // "asset"
    virtual Ref<OBObject> assetViewControllerDelegate() = 0;  // "assetViewControllerDelegate"
    virtual void setAssetViewControllerDelegate(OBObject* delegate) = 0;  // "setAssetViewControllerDelegate:"
    virtual Ref<OBObject> contentOpenAnimator() = 0;  // "contentOpenAnimator"
    virtual void setContentOpenAnimator(Ref<OBObject> animator) = 0;  // "setContentOpenAnimator:"

    // --- Optional (asked of the runtime before they are sent) --------------------------
    virtual void assetViewControllerDidOpenAnimated(bool) {}  // "assetViewControllerDidOpenAnimated:"
    virtual void assetViewControllerDidCloseAnimated(bool) {}  // "assetViewControllerDidCloseAnimated:"
    virtual void assetViewControllerPrepareForClose() {}  // "assetViewControllerPrepareForClose"
    virtual void assetViewControllerPrepareForReload() {}  // "assetViewControllerPrepareForReload"
    virtual bool allowsFullScreen() { return false; }  // "allowsFullScreen"
    virtual bool opensAsync() { return false; }  // "opensAsync"
    virtual Ref<OBObject> theme() { return {}; }  // "theme"

    static DXAssetViewController* of(OBObject* object) { return dynamic_cast<DXAssetViewController*>(object); }
};
