#pragma once
// The library screen's delete sheets: an alert controller that tells its
// delegate when its view has gone, however it was dismissed, so the screen
// drops its reference.

#include "platform/ui/UXAlertController.h"

class FLLibraryAlertController : public UXAlertController {
public:
    FLLibraryAlertController() = default;
    static Ref<FLLibraryAlertController> alertControllerWithTitle_message_preferredStyle(std::string title, std::string message,
                                                                                        UXAlertControllerStyle style);
    // Held weakly; told "dismissedLibraryAlertController" when it answers it.
    OBObject* delegate() const { return _delegate.lock().get(); }
    void setDelegate(OBObject* delegate) { _delegate = Weak<OBObject>(delegate); }
    static void obRegister(OBRegistry&);

private:
    void impl_viewDidDisappear(bool animated);
    Weak<OBObject> _delegate;
};
