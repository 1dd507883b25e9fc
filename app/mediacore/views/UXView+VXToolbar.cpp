/*
 * Registers a do-nothing hook on the base view class, so the helper can send it to any view
 * without asking first; a null view is skipped.
 */
#include "app/mediacore/views/UXView+VXToolbar.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXView.h"

OB_REGISTERS_FN(vxRegisterViewToolbarHook);

namespace {
constexpr std::string_view kHook = "VXToolbarUpdateForMiniBarState:";
void nothing(OBObject*, OBSel, bool) {}
}  // namespace

void vxRegisterViewToolbarHook(OBRegistry& r) { r.extend<UXView>().function(kHook, &nothing); }

void VXToolbarUpdateForMiniBarState(UXView* view, bool miniBar) {
    static const OBSel hook = obSel(kHook);
    if (view) obSend<void>(view, hook, miniBar);
}
