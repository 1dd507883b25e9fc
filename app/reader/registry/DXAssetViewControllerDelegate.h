#pragma once
// How a reader view controller talks back to its container. In the runtime the protocol is "DXAssetViewControllerDelegate";
// an adopter registers the optional messages it answers under their names.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class OBError;
class OBURL;

class DXAssetViewControllerDelegate {
public:
    virtual ~DXAssetViewControllerDelegate() = default;

    virtual void assetViewController_willOpen(OBObject* controller, bool animated) = 0;  // "assetViewController:willOpen:"
    virtual void assetViewController_willClose(OBObject* controller, bool animated) = 0;  // "assetViewController:willClose:"
    virtual bool assetViewController_requestOpenURL(OBObject* controller, OBURL* url) = 0;  // "assetViewController:requestOpenURL:"
    virtual bool assetViewController_requestClose(OBObject* controller, bool animated) = 0;  // "assetViewController:requestClose:"
    virtual bool assetViewController_requestClose_withErrorBlock(OBObject* controller, bool animated, std::function<void(Ref<OBError>)> errorBlock) = 0;  // "assetViewController:requestClose:withErrorBlock:"
    virtual bool assetViewController_requestJumpToStore(OBObject* controller, bool animated) = 0;  // "assetViewController:requestJumpToStore:"
    virtual bool assetViewControllerRequestToBuy(OBObject* controller) = 0;  // "assetViewControllerRequestToBuy:"
    virtual void assetViewController_handleFamilyChangeError(OBObject* controller, OBError* error) = 0;  // "assetViewController:handleFamilyChangeError:"
    virtual void assetViewControllerSignificantReadingLocationChange(OBObject* controller) = 0;  // "assetViewControllerSignificantReadingLocationChange:"
    virtual Ref<OBObject> assetViewControllerMinifiedBarButtonItem(OBObject* controller) = 0;  // "assetViewControllerMinifiedBarButtonItem:"
    virtual Ref<OBObject> assetViewControllerBuyButtonItem_isSample_isPreorder_storeID(OBObject* controller, bool isSample, bool isPreorder, const std::string& storeID) = 0;  // "assetViewControllerBuyButtonItem:isSample:isPreorder:storeID:"
    virtual Ref<OBObject> assetViewController_buyButtonFromBarButtonItem(OBObject* controller, OBObject* item) = 0;  // "assetViewController:buyButtonFromBarButtonItem:"
    virtual Ref<OBObject> assetViewControllerProductProfile(OBObject* controller) = 0;  // "assetViewControllerProductProfile:"

    // --- Optional (asked of the runtime before they are sent) --------------------------
    virtual void assetViewController_fadeStatusBar(OBObject*, bool) {}  // "assetViewController:fadeStatusBar:"
    virtual void assetViewController_statusBarOpacity(OBObject*, double) {}  // "assetViewController:statusBarOpacity:"

    static DXAssetViewControllerDelegate* of(OBObject* object) { return dynamic_cast<DXAssetViewControllerDelegate*>(object); }
};
