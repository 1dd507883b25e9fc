/*
 * Describes the messages a reader view controller sends to its container. Each passes the
 * controller first, so one delegate can tell several readers apart. Requests to open a URL, close,
 * buy or jump to the store return a bool, while notices return nothing.
 */
#include "DXAssetViewControllerDelegate.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"

OB_REGISTERS_FN(obRegisterDXAssetViewControllerDelegateProtocol);

void obRegisterDXAssetViewControllerDelegateProtocol(OBRegistry& r) {
    // The error block is passed by value, so an adopter can keep it and call it after the request
    // has returned. Both status bar messages are optional and do nothing by default.
    r.protocol("DXAssetViewControllerDelegate")
        .required<void(OBObject*, bool)>("assetViewController:willOpen:")
        .required<void(OBObject*, bool)>("assetViewController:willClose:")
        .required<bool(OBObject*, OBURL*)>("assetViewController:requestOpenURL:")
        .required<bool(OBObject*, bool)>("assetViewController:requestClose:")
        .required<bool(OBObject*, bool, std::function<void(Ref<OBError>)>)>("assetViewController:requestClose:withErrorBlock:")
        .required<bool(OBObject*, bool)>("assetViewController:requestJumpToStore:")
        .required<bool(OBObject*)>("assetViewControllerRequestToBuy:")
        .required<void(OBObject*, OBError*)>("assetViewController:handleFamilyChangeError:")
        .required<void(OBObject*)>("assetViewControllerSignificantReadingLocationChange:")
        .required<Ref<OBObject>(OBObject*)>("assetViewControllerMinifiedBarButtonItem:")
        .required<Ref<OBObject>(OBObject*, bool, bool, const std::string&)>("assetViewControllerBuyButtonItem:isSample:isPreorder:storeID:")
        .required<Ref<OBObject>(OBObject*, OBObject*)>("assetViewController:buyButtonFromBarButtonItem:")
        .required<Ref<OBObject>(OBObject*)>("assetViewControllerProductProfile:")
        .optional<void(OBObject*, bool)>("assetViewController:fadeStatusBar:")
        .optional<void(OBObject*, double)>("assetViewController:statusBarOpacity:");
}
