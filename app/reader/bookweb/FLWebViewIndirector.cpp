/*
 * Creates the handles and registers their class with the runtime.
 */
#include "FLWebViewIndirector.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(FLWebViewIndirector);

// Takes no reference on the view, so clear() must run before the view is gone.
Ref<FLWebViewIndirector> FLWebViewIndirector::makeWithObject(FLWebView* view) { return adopt(new FLWebViewIndirector(view)); }

void FLWebViewIndirector::obRegister(OBRegistry& r) {
    r.def<FLWebViewIndirector, OBObject>("FLWebViewIndirector").factory({});
}
