#pragma once
// A view that lets touches through where it has nothing of its own: its
// subviews stay touchable, and a delegate may decide hit by hit instead. The
// table of contents, the overlay panel and the web widget's stage stand on it.

#include "platform/draw/GFGeometry.h"
#include "platform/ui/UXView.h"

class OBRegistry;
class RVWPassThroughView;
class UXEvent;

class RVWPassThroughViewDelegate {
public:
    virtual ~RVWPassThroughViewDelegate() = default;
    // "passthroughView:shouldAcceptHitAtPoint:onView:withEvent:"
    virtual bool passthroughView_shouldAcceptHitAtPoint_onView_withEvent(RVWPassThroughView* view, GFPoint point,
                                                                        UXView* hit, UXEvent* event) = 0;
};

class RVWPassThroughView : public UXView {
public:
    static Ref<RVWPassThroughView> make(GFRect frame = GFRectZero) { return makeWithFrame<RVWPassThroughView>(frame); }

    bool acceptsHits() const noexcept { return mAcceptsHits; }
    void setAcceptsHits(bool accepts) { mAcceptsHits = accepts; }
    OBObject* delegate() const { return mDelegate.lock().get(); }  // not held
    void setDelegate(OBObject* delegate) { mDelegate = Weak<OBObject>(delegate); }

    static void obRegister(OBRegistry&);

protected:
    friend class UXView;
    RVWPassThroughView() = default;
    UXView* impl_hitTest(GFPoint point, UXEvent* event);

private:
    Weak<OBObject> mDelegate;
    bool mAcceptsHits = false;
};
