/*
 * Turns a sync error into a two-button alert and the user's answer into a resolution. Texts start
 * as localisation keys in userInfo and are looked up when the alert is built. A button leads to
 * answer(), which tells the engine first, then the completion, then cleans up.
 */
#include "app/library/cloudsync/VXAlertCloudSyncErrorHandle.h"

#include "app/library/cloudsync/VXCloudSyncController.h"
#include "app/library/cloudsync/VXCloudSyncError.h"
#include "app/reader/registry/engine/DXAssetEngine.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/ui/UXAlertAction.h"
#include "platform/ui/UXAlertController.h"

OB_REGISTERS(VXAlertCloudSyncErrorHandle);

// These are defaults in userInfo, so they can be replaced before the error is resolved. No message
// is set here: until someone supplies one, the alert's message is empty.
Ref<VXAlertCloudSyncErrorHandle> VXAlertCloudSyncErrorHandle::make() {
    Ref<VXAlertCloudSyncErrorHandle> h = adopt(new VXAlertCloudSyncErrorHandle());
    h->userInfo().set(std::string(kVXCloudSyncErrorHandleUserInfoKey_Title), OBValue("Bookmark_Sync_Title"));
    h->userInfo().set(std::string(kVXCloudSyncErrorHandleUserInfoKey_Cancel), OBValue("Bookmark_Sync_Button_DontSync"));
    h->userInfo().set(std::string(kVXCloudSyncErrorHandleUserInfoKey_Accept), OBValue("Bookmark_Sync_Button_Sync"));
    return h;
}

// A missing entry, or one that is not a string, gives empty text.
std::string VXAlertCloudSyncErrorHandle::text(std::string_view key) const {
    const OBValue& k = const_cast<VXAlertCloudSyncErrorHandle*>(this)->userInfo()[key];
    return k.isString() ? OBBundle::localizedStringForClass(obClassOf<VXAlertCloudSyncErrorHandle>(), k.string()) : std::string();
}

// Only an account mismatch changes the message. With both accounts known it serves as a format,
// filled with the previous account and then the current one: "%@, now %@" with "ann" and "bob"
// gives "ann, now bob". With either unknown the alternative text is used, if there is one.
std::string VXAlertCloudSyncErrorHandle::_message() {
    std::string message = text(kVXCloudSyncErrorHandleUserInfoKey_Message);
    VXCloudSyncError* e = error();
    if (!e || e->code() != VXCloudSyncErrorStoreAccountMismatch) return message;
    OBValue previous = e->previousStoreAccountKey(), current = e->currentStoreAccountKey();
    if (previous.isString() && current.isString()) return obStringWithFormat(message, previous.string(), current.string());
    std::string alternative = text(kVXCloudSyncErrorHandlerUserInfoKey_AltMessage);
    return alternative.empty() ? message : alternative;
}

void VXAlertCloudSyncErrorHandle::impl_resolveError() {
    // The alert's buttons hold the handle weakly: the handler owns it.
    Weak<VXAlertCloudSyncErrorHandle> weak(this);
    // Makes one handler per button, differing only in the answer it carries. If the handle has
    // gone by the time of the tap, the tap does nothing.
    auto reply = [weak](bool accepted) {
        return [weak, accepted](UXAlertAction*) {
            if (Ref<VXAlertCloudSyncErrorHandle> self = weak.lock()) self->answer(accepted);
        };
    };
    _alert = UXAlertController::alertControllerWithTitle_message_preferredStyle(_title(), _message(), UXAlertControllerStyleAlert);
    _alert->addAction(UXAlertAction::actionWithTitle_style_handler(_cancelButtonTitle(), UXAlertActionStyleCancel,
                                                                   reply(false)).get());
    _alert->addAction(UXAlertAction::actionWithTitle_style_handler(_acceptButtonTitle(), UXAlertActionStyleDefault,
                                                                   reply(true)).get());
    Ref<OBObject> appInfo = DXAssetEngine::appInfoMgr();
    Ref<OBObject> main = appInfo ? obSend<Ref<OBObject>>(appInfo, OB_SEL("mainViewController")) : nullptr;
    if (auto* presenter = dynamic_cast<UXViewController*>(main.get())) presenter->presentViewController_animated_completion(_alert.get(), true, {});
}

// The extra reference keeps this object alive to the last line, even if the completion or
// cleanup() makes its owner let go.
void VXAlertCloudSyncErrorHandle::answer(bool accepted) {
    Ref<VXAlertCloudSyncErrorHandle> keep(this);
    _alert = nullptr;
    // The engine needs both a controller and an error to act on. Without either, the completion
    // still hears the user's answer.
    if (VXCloudSyncController* c = controller()) {
        if (VXCloudSyncError* e = error())
            c->resolveError_resolution(e, accepted ? VXCloudSyncResolutionRetry : VXCloudSyncResolutionCancel);
    }
    complete(accepted);
    cleanup();
}

void VXAlertCloudSyncErrorHandle::obRegister(OBRegistry& r) {
    using C = VXAlertCloudSyncErrorHandle;
    r.def<C, VXCloudSyncErrorHandle>("VXAlertCloudSyncErrorHandle")
        .factory([] { return Ref<OBObject>(VXAlertCloudSyncErrorHandle::make()); })
        .dispatched("resolveError", &C::impl_resolveError)
        .exposed("_title", &C::_title)
        .exposed("_message", &C::_message);
}
