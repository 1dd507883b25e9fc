#pragma once
// Opens a request's URL in the application that handles it (or the target it
// names), through the platform's application launcher. Succeeds when the
// application was opened; the launcher's error otherwise.

#include "platform/frameworks/storefw/VIOperation.h"

class VIOpenURLRequest;

// The scheme of the system's own settings pages.
inline constexpr std::string_view kVIOpenURLSettingsScheme = "prefs";

class VIOpenURLOperation : public VIOperation {
public:
    static Ref<VIOpenURLOperation> initWithOpenURLRequest(VIOpenURLRequest* request);
    VIOpenURLRequest* openURLRequest() const noexcept { return _request.get(); }
    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    VIOpenURLOperation();
    ~VIOpenURLOperation() override;
    Ref<VIOpenURLRequest> _request;
};
