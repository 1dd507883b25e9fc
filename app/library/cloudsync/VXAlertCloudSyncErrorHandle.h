#pragma once
// A handle that asks the user, in an alert on the app's main view controller,
// whether to sync: accepting retries the error on the engine, cancelling
// cancels it. Texts are localisation keys of the main bundle's strings.

#include "app/library/cloudsync/VXCloudSyncErrorHandle.h"

#include <string>

class UXAlertController;

class VXAlertCloudSyncErrorHandle : public VXCloudSyncErrorHandle {
public:
    // "init": the default title, cancel and accept texts.
    static Ref<VXAlertCloudSyncErrorHandle> make();

    // The texts as shown; the message of an account mismatch names both accounts.
    std::string _title() const { return text(kVXCloudSyncErrorHandleUserInfoKey_Title); }
    std::string _message();
    std::string _acceptButtonTitle() const { return text(kVXCloudSyncErrorHandleUserInfoKey_Accept); }
    std::string _cancelButtonTitle() const { return text(kVXCloudSyncErrorHandleUserInfoKey_Cancel); }
    // The alert it showed last, while it is up (for tests and drivers).
    UXAlertController* alertController() const noexcept { return _alert.get(); }

    static void obRegister(OBRegistry&);

protected:
    void impl_resolveError() override;

private:
    VXAlertCloudSyncErrorHandle() = default;
    std::string text(std::string_view key) const;
    void answer(bool accepted);

    Ref<UXAlertController> _alert;
};
