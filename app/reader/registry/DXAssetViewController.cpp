/*
 * Describes to the runtime how a container opens, closes and saves a reader view controller, and
 * how it attaches a delegate and an opening animator.
 */
#include "DXAssetViewController.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"

OB_REGISTERS_FN(obRegisterDXAssetViewControllerProtocol);

void obRegisterDXAssetViewControllerProtocol(OBRegistry& r) {
    // The delegate is set through a plain pointer, the animator through a counted reference.
    // Optional messages have C++ defaults that do nothing or return false or null, so an adopter
    // has to register those it overrides for a sender's check to find them.
    r.protocol("DXAssetViewController")
        .required<void(bool)>("open:")
        .required<void(OBObject*, bool)>("openToLocation:animated:")
        .required<void(bool)>("close:")
        .required<void()>("saveState")
        .required<void()>("assetViewControllerUpdateToolbars")
        .required<int64_t()>("assetViewControllerWhitePointAdaptivityStyle")
        .required<std::string()>("assetBookType")
        .required<Ref<OBObject>()>("asset")
        .required<Ref<OBObject>()>("assetViewControllerDelegate")
        .required<void(OBObject*)>("setAssetViewControllerDelegate:")
        .required<Ref<OBObject>()>("contentOpenAnimator")
        .required<void(Ref<OBObject>)>("setContentOpenAnimator:")
        .optional<void(bool)>("assetViewControllerDidOpenAnimated:")
        .optional<void(bool)>("assetViewControllerDidCloseAnimated:")
        .optional<void()>("assetViewControllerPrepareForClose")
        .optional<void()>("assetViewControllerPrepareForReload")
        .optional<bool()>("allowsFullScreen")
        .optional<bool()>("opensAsync")
        .optional<Ref<OBObject>()>("theme");
}
