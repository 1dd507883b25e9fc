#pragma once
// A view whose own empty area lets touches through to the views behind it,
// while its subviews stay touchable; a delegate may decide hit by hit instead.

#include "app/mediacore/views/VXPassthroughViewDelegate.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/ui/UXView.h"

class VXPassthroughView : public UXView {
public:
    VXPassthroughView() = default;

    bool acceptsHits() const noexcept { return _acceptsHits; }
    void setAcceptsHits(bool on) { _acceptsHits = on; }
    VXPassthroughViewDelegate* delegate() const { return _delegate.lock().view; }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }

    static void obRegister(OBRegistry&);

private:
    UXView* impl_hitTest(GFPoint point, UXEvent* event);

    bool _acceptsHits = false;
    OBWeakDelegate<VXPassthroughViewDelegate> _delegate;
};
