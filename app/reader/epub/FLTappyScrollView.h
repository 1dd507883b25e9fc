#pragma once
// The adornment scroll view of a chapter in the scroll layouts: it carries page
// labels and note stickies above the web view. A touch that hits no adornment
// goes through to its target view (the web view below).
#include "platform/ui/UXScrollView.h"

class FLTappyScrollView : public UXScrollView {
public:
    static Ref<FLTappyScrollView> makeWithFrame(GFRect frame) { return UXView::makeWithFrame<FLTappyScrollView>(frame); }
    UXView* targetView() const noexcept { return _targetView.get(); }
    void setTargetView(UXView* view) { _targetView = Ref(view); }

    static void obRegister(OBRegistry&);

protected:
    friend class UXView;
    FLTappyScrollView() = default;

private:
    UXView* impl_hitTest(GFPoint point, UXEvent* event);

    Ref<UXView> _targetView;
};
