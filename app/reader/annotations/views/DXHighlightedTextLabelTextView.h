#pragma once
// The view a highlighted-text label draws in: it redraws when its size
// changes and hands each drawing pass to its delegate.

#include "app/reader/annotations/views/DXHighlightedTextLabelTextViewDelegate.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/ui/UXView.h"

class DXHighlightedTextLabelTextView : public UXView {
public:
    DXHighlightedTextLabelTextView() = default;

    OBObject* delegate() const { return _delegate.object().get(); }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }

    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);
    void impl_setFrame(GFRect frame);
    void impl_drawRect(GFRect rect);

    OBWeakDelegate<DXHighlightedTextLabelTextViewDelegate> _delegate;
};
