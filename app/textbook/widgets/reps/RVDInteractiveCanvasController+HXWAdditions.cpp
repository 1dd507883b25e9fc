#include "app/textbook/widgets/reps/RVDInteractiveCanvasController+HXWAdditions.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"

OB_REGISTERS_FN(obRegisterRVDInteractiveCanvasControllerHXWAdditions);

namespace {
OBObject* delegateConforming(const RVDInteractiveCanvasController* icc, const char* protocol) {
    OBObject* d = icc ? icc->delegate() : nullptr;
    return d && obConformsToProtocol(d, protocol) ? d : nullptr;
}
}  // namespace

OBObject* hxw_widgetHost(const RVDInteractiveCanvasController* icc) { return delegateConforming(icc, "HXWWidgetHost"); }
OBObject* hxw_avTransportDelegate(const RVDInteractiveCanvasController* icc) {
    return delegateConforming(icc, "HXWAVTransportControllerDelegate");
}
OBObject* hxw_scrollableCanvasHost(const RVDInteractiveCanvasController* icc) {
    return delegateConforming(icc, "HXWScrollableCanvasHosting");
}

void obRegisterRVDInteractiveCanvasControllerHXWAdditions(OBRegistry& r) {
    r.extend("RVDInteractiveCanvasController")
        .function("widgetHost", +[](OBObject* self, OBSel) {
            return hxw_widgetHost(dynamic_cast<RVDInteractiveCanvasController*>(self));
        })
        .function("avTransportDelegate", +[](OBObject* self, OBSel) {
            return hxw_avTransportDelegate(dynamic_cast<RVDInteractiveCanvasController*>(self));
        })
        .function("scrollableCanvasHost", +[](OBObject* self, OBSel) {
            return hxw_scrollableCanvasHost(dynamic_cast<RVDInteractiveCanvasController*>(self));
        });
}
