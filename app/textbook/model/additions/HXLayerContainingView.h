#pragma once
// A view whose layer hosts plain sublayers drawn at the screen's scale.

#include "platform/ui/UXView.h"

class OBRegistry;
class UXLayer;

class HXLayerContainingView : public UXView {
public:
    static Ref<HXLayerContainingView> make(GFRect frame = GFRectZero) { return makeWithFrame<HXLayerContainingView>(frame); }

    void addSublayer(UXLayer* layer);     // "addSublayer:": at the screen's scale
    // "removeSublayer:": only a sublayer of this view's layer; any other is reported and left.
    void removeSublayer(UXLayer* layer);
    bool allowLayerDelegate() const noexcept { return _allowLayerDelegate; }  // "allowLayerDelegate"
    void setAllowLayerDelegate(bool allow) { _allowLayerDelegate = allow; }

    static void obRegister(OBRegistry&);

protected:
    friend class UXView;
    HXLayerContainingView() = default;

private:
    bool _allowLayerDelegate = false;
};
