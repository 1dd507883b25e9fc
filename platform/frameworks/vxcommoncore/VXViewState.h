#pragma once
// What a view looked like before an animation lifted or changed it, to be put
// back afterwards. The flags say which parts are saved; restore brings back
// exactly those. The view and its superview are held weakly: a state whose view
// has gone restores nothing, and one whose superview has gone leaves the view
// where it is.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>

class OBRegistry;
class UXView;

enum VXViewStateFlags : uint64_t {
    // the superview, the place among its siblings and the frame there
    VXViewStateSuperview = 1,
    // the autoresizing mask and the frame
    VXViewStateAutoresizing = 8,
    VXViewStateFrame = 16,
    VXViewStateHidden = 32,
};

class VXViewState : public OBObject {
public:
    // "saveStateForView:flags:"
    static Ref<VXViewState> saveStateForView_flags(UXView* view, uint64_t flags);

    uint64_t flags() const noexcept { return _flags; }
    void restore();

    static void obRegister(OBRegistry&);

private:
    VXViewState() = default;
    void restorePlace(UXView* view);

    Weak<UXView> _view;
    uint64_t _flags = 0;
    Weak<UXView> _superview;
    int64_t _index = 0;
    GFRect _frame{};
    uint64_t _autoresizingMask = 0;
    bool _hidden = false;
};
