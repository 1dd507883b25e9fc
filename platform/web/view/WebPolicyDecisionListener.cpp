/*
 * Passes one policy answer to the callback given at creation; later answers find no callback and
 * do nothing.
 */
#include "platform/web/view/WebPolicyDecisionListener.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(WebPolicyDecisionListener);

Ref<WebPolicyDecisionListener> WebPolicyDecisionListener::make(std::function<void(WebPolicyAction)> decided) {
    return adopt(new WebPolicyDecisionListener(std::move(decided)));
}

void WebPolicyDecisionListener::decide(WebPolicyAction action) {
    // The member is emptied before the call, so a second answer given from inside the callback is
    // ignored and isDecided() is already true there.
    auto decided = std::move(_decided);
    _decided = nullptr;
    if (decided) decided(action);
}

void WebPolicyDecisionListener::obRegister(OBRegistry& r) {
    r.def<WebPolicyDecisionListener, OBObject>("WebPolicyDecisionListener")
        .exposed("use", &WebPolicyDecisionListener::use)
        .exposed("ignore", &WebPolicyDecisionListener::ignore)
        .exposed("download", &WebPolicyDecisionListener::download);
}
