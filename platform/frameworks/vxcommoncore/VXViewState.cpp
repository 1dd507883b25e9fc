/*
 * Remembers a view's place, frame, autoresizing mask and visibility, and puts back the parts
 * chosen by the flags. Everything is saved whatever the flags are; they matter only in restore.
 * The view and its superview are held weakly, so a saved state keeps neither alive.
 */
#include "platform/frameworks/vxcommoncore/VXViewState.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXView.h"

#include <algorithm>

OB_REGISTERS(VXViewState);

namespace {

int64_t indexInSuperview(UXView* view) {
    UXView* superview = view->superview();
    if (!superview) return 0;
    const auto& siblings = superview->subviews();
    auto it = std::find_if(siblings.begin(), siblings.end(), [view](const Ref<UXView>& v) { return v.get() == view; });
    return it - siblings.begin();
}

}  // namespace

Ref<VXViewState> VXViewState::saveStateForView_flags(UXView* view, uint64_t flags) {
    Ref<VXViewState> state = adopt(new VXViewState());
    // A state without a view is still a valid object; its restore does nothing.
    if (!view) return state;
    state->_view = view;
    state->_flags = flags;
    state->_superview = view->superview();
    state->_index = indexInSuperview(view);
    state->_frame = view->frame();
    state->_autoresizingMask = view->autoresizingMask();
    state->_hidden = view->isHidden();
    return state;
}

// Takes the view out before counting, so the index is held to the siblings that remain. With a
// saved index of 3 and two other subviews left, it goes in at 2, the end. If the old superview is
// gone, the view stays where it is.
void VXViewState::restorePlace(UXView* view) {
    Ref<UXView> superview = _superview.lock();
    if (!superview) return;
    if (view->superview() == superview.get()) view->removeFromSuperview();
    int64_t count = static_cast<int64_t>(superview->subviews().size());
    superview->insertSubview_atIndex(view, std::min(_index, count));
}

void VXViewState::restore() {
    Ref<UXView> view = _view.lock();
    if (!view) return;
    if (_flags & VXViewStateSuperview) restorePlace(view.get());
    if (_flags & VXViewStateAutoresizing) view->setAutoresizingMask(_autoresizingMask);
    // A restored place or mask brings the frame back too, even without the frame flag, and it is
    // set after both so that the saved frame has the last word.
    if (_flags & (VXViewStateSuperview | VXViewStateAutoresizing | VXViewStateFrame)) view->setFrame(_frame);
    if (_flags & VXViewStateHidden) view->setHidden(_hidden);
}

void VXViewState::obRegister(OBRegistry& r) {
    r.def<VXViewState, OBObject>("VXViewState")
        .classMethod("saveStateForView:flags:", &VXViewState::saveStateForView_flags)
        .exposed("restore", &VXViewState::restore);
}
